/*
 * Reads and converts the variant that Value holds. The scalar conversions branch on getType(),
 * which turns the variant's index into a Type, while the container accessors probe the variant
 * directly. Reading leaves the value as it is; the non-const asValueMap() may replace what is
 * stored.
 */
#include "base/Value.h"

#include <cstdio>
#include <cstdlib>

#include "base/FloatReader.h"

namespace eng {

namespace {
// Shared fallbacks, so the const accessors can return a reference when the value holds another
// kind.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
}  // namespace

// The case numbers follow the order of the alternatives in data_, so reordering those means
// changing these.
Value::Type Value::getType() const {
    switch (data_.index()) {
        case 1: return Type::BOOLEAN;
        case 2: return Type::INTEGER;
        case 3: return Type::FLOAT;
        case 4: return Type::STRING;
        case 5: return Type::VECTOR;
        case 6: return Type::MAP;
        default: return Type::NONE;
    }
}

bool Value::asBool() const {
    switch (getType()) {
        case Type::BOOLEAN: return std::get<bool>(data_);
        case Type::INTEGER: return std::get<int>(data_) != 0;
        case Type::FLOAT: return std::get<double>(data_) != 0.0;
        case Type::STRING: {
            const std::string& s = std::get<std::string>(data_);
            // Exact, case-sensitive matches: "False" and "0.0" count as true.
            return !(s.empty() || s == "0" || s == "false" || s == "NO");
        }
        default: return false;
    }
}

int Value::asInt() const {
    switch (getType()) {
        case Type::BOOLEAN: return std::get<bool>(data_) ? 1 : 0;
        case Type::INTEGER: return std::get<int>(data_);
        // Truncates towards zero: -2.7 gives -2.
        case Type::FLOAT: return static_cast<int>(std::get<double>(data_));
        // Reads leading digits only: "12abc" gives 12, "true" gives 0.
        case Type::STRING: return std::atoi(std::get<std::string>(data_).c_str());
        default: return 0;
    }
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::BOOLEAN: return std::get<bool>(data_) ? 1.0 : 0.0;
        case Type::INTEGER: return std::get<int>(data_);
        case Type::FLOAT: return std::get<double>(data_);
        case Type::STRING: return readDouble(std::get<std::string>(data_).c_str(), nullptr);
        default: return 0.0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

std::string Value::asString() const {
    switch (getType()) {
        case Type::BOOLEAN: return std::get<bool>(data_) ? "true" : "false";
        case Type::INTEGER: return std::to_string(std::get<int>(data_));
        case Type::FLOAT: {
            char buffer[64];
            // %g keeps six significant digits, so 1234567.0 becomes "1.23457e+06" and does not
            // read back exactly.
            std::snprintf(buffer, sizeof buffer, "%g", std::get<double>(data_));
            return buffer;
        }
        case Type::STRING: return std::get<std::string>(data_);
        default: return {};
    }
}

const ValueVector& Value::asValueVector() const {
    if (auto p = std::get_if<std::shared_ptr<ValueVector>>(&data_)) return **p;
    return kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    if (auto p = std::get_if<std::shared_ptr<ValueMap>>(&data_)) return **p;
    return kEmptyMap;
}

// Any other kind is discarded for a new empty map. Fetch the reference again after copying the
// Value, as the copy shares this map until the next call here separates them.
ValueMap& Value::asValueMap() {
    auto* p = std::get_if<std::shared_ptr<ValueMap>>(&data_);
    if (!p) {
        data_ = std::make_shared<ValueMap>();
        p = std::get_if<std::shared_ptr<ValueMap>>(&data_);
    } else if (p->use_count() > 1) {
        *p = std::make_shared<ValueMap>(**p);  // copy on write
    }
    return **p;
}

}  // namespace eng
