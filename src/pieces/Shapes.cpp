/*
 * Turns a kind number into a new piece through a compile-time table with one maker per kind, each
 * a lambda without captures, which converts to a plain function pointer.
 */
#include "pieces/Shapes.h"

#include <array>
#include <utility>

namespace {

using ShapeMaker = BaseBlockGroup* (*)();

template <std::size_t... Kinds>
constexpr std::array<ShapeMaker, sizeof...(Kinds)> makersFor(std::index_sequence<Kinds...>) {
    return {[]() -> BaseBlockGroup* {
        return CatalogueGroup<static_cast<BLOCK_GROUP_TYPE>(Kinds)>::create();
    }...};
}

constexpr auto kMakers = makersFor(std::make_index_sequence<kBlockGroupKindCount>());

}  // namespace

BaseBlockGroup* createShapeOfKind(int kind) {
    if (kind < 0 || kind >= kBlockGroupKindCount) return nullptr;
    return kMakers[static_cast<std::size_t>(kind)]();
}
