// The property-list reader on any bytes: it must return (a map, maybe empty) without crashing,
// hanging or leaking, and what it returns never nests deeper than its cap, however deep the
// document is.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/PlistReader.h"
#include "support/FuzzCheck.h"

namespace {

// The reader stops at 64 levels of containers below the root dict.
constexpr int kDeepestTree = 65;

// Depth of the deepest container in value, the root being 1.
int depthOf(const eng::Value& value) {
    int deepest = 0;
    if (value.getType() == eng::Value::Type::MAP) {
        for (const auto& [key, child] : value.asValueMap()) {
            if (int depth = depthOf(child); depth > deepest) deepest = depth;
        }
    } else if (value.getType() == eng::Value::Type::VECTOR) {
        for (const eng::Value& child : value.asValueVector()) {
            if (int depth = depthOf(child); depth > deepest) deepest = depth;
        }
    } else {
        return 0;
    }
    return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietStandardError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view xml(reinterpret_cast<const char*>(data), size);
    eng::ValueMap map = eng::PlistReader::parseValueMap(xml, "fuzz input");
    fuzzing::check(depthOf(eng::Value(std::move(map))) <= kDeepestTree,
                   "the tree is no deeper than the reader's cap");
    return 0;
}
