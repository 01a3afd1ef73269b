#pragma once
// Value: the variant read from property lists (none, bool, int, float, string,
// vector, map). Conversions between the simple kinds never fail: a value that
// cannot be converted gives 0, false or the empty string.

#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, FLOAT, STRING, VECTOR, MAP };

    Value() = default;
    explicit Value(bool v) : data_(v) {}
    explicit Value(int v) : data_(v) {}
    explicit Value(double v) : data_(v) {}
    explicit Value(std::string v) : data_(std::move(v)) {}
    explicit Value(const char* v) : data_(std::string(v)) {}
    explicit Value(ValueVector v) : data_(std::make_shared<ValueVector>(std::move(v))) {}
    explicit Value(ValueMap v) : data_(std::make_shared<ValueMap>(std::move(v))) {}

    Type getType() const;
    bool isNull() const { return getType() == Type::NONE; }

    bool asBool() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    // Text form: strings as they are, numbers in decimal, booleans "true"/"false".
    std::string asString() const;
    // Empty containers for values of other kinds.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueMap& asValueMap();

private:
    // Containers are shared and copied on write so copying a Value stays cheap.
    std::variant<std::monostate, bool, int, double, std::string, std::shared_ptr<ValueVector>,
                 std::shared_ptr<ValueMap>>
        data_;
};

}  // namespace eng
