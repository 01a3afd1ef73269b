/*
 * Keeps the piece shapes in one constexpr table and answers lookups straight from it, so nothing
 * is built or changed at run time. Compile-time checks guard the table: its length must equal
 * kBlockGroupKindCount, row i must have kind i, and a row's used cells must lie inside its box on
 * separate squares. Because the build fails when one of these is broken, find() needs no search,
 * just a range test and an index.
 */
#include "pieces/ShapeCatalogue.h"

namespace {

// Names for the flag columns, so each row reads as the shape it describes.
constexpr bool kPass = true, kNoPass = false;
// The flags are plain bools that fill ShapeRow by position, so the compiler would accept kAdds in
// the turn column. Keep the order pass, add, turn, skill, blink.
constexpr bool kAdds = true, kNoAdd = false;
constexpr bool kTurns = true, kNoTurn = false;
constexpr bool kBlinks = true, kSteady = false;

// clang-format off
constexpr ShapeRow kRows[] = {
    {BLOCK_GROUP_LINE, "LineGroup", 4, 1, 4, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
     kNoPass, kAdds, kTurns, SKILL_NONE, kSteady},
    {BLOCK_GROUP_SQUARE, "SquareGroup", 2, 2, 4, {{{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
     kNoPass, kAdds, kTurns, SKILL_NONE, kSteady},
    {BLOCK_GROUP_CENTER_BULGE, "CenterBulgeGroup", 3, 2, 4, {{{0, 0}, {1, 0}, {2, 0}, {1, 1}}},
     kNoPass, kAdds, kTurns, SKILL_NONE, kSteady},
    {BLOCK_GROUP_LEFT_BULGE, "LeftBulgeGroup", 3, 2, 4, {{{0, 0}, {1, 0}, {2, 0}, {0, 1}}},
     kNoPass, kAdds, kTurns, SKILL_NONE, kSteady},
    {BLOCK_GROUP_RIGHT_BULGE, "RightBulgeGroup", 3, 2, 4, {{{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
     kNoPass, kAdds, kTurns, SKILL_NONE, kSteady},
    {BLOCK_GROUP_LEFT_STAIR, "LeftStairGroup", 3, 2, 4, {{{1, 0}, {2, 0}, {0, 1}, {1, 1}}},
     kNoPass, kAdds, kTurns, SKILL_NONE, kSteady},
    {BLOCK_GROUP_RIGHT_STAIR, "RightStairGroup", 3, 2, 4, {{{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
     kNoPass, kAdds, kTurns, SKILL_NONE, kSteady},
    {BLOCK_GROUP_DOT, "DotGroup", 1, 1, 1, {{{0, 0}}},
     kNoPass, kAdds, kTurns, SKILL_NONE, kSteady},
    {BLOCK_GROUP_BIG_LEFT_STAIR, "BigLeftStairGroup", 3, 3, 5,
     {{{0, 1}, {1, 1}, {2, 1}, {0, 2}, {2, 0}}},
     kNoPass, kAdds, kTurns, SKILL_NONE, kSteady},
    {BLOCK_GROUP_BIG_RIGHT_STAIR, "BigRightStairGroup", 3, 3, 5,
     {{{0, 1}, {1, 1}, {2, 1}, {0, 0}, {2, 2}}},
     kNoPass, kAdds, kTurns, SKILL_NONE, kSteady},
    {BLOCK_GROUP_CROSS, "CrossGroup", 3, 3, 5, {{{0, 1}, {1, 1}, {2, 1}, {1, 0}, {1, 2}}},
     kNoPass, kAdds, kTurns, SKILL_NONE, kSteady},
    {BLOCK_GROUP_T, "TGroup", 3, 3, 5, {{{0, 2}, {1, 2}, {2, 2}, {1, 0}, {1, 1}}},
     kNoPass, kAdds, kTurns, SKILL_NONE, kSteady},
    {BLOCK_GROUP_CONCAVE, "ConcaveGroup", 3, 2, 5, {{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}}},
     kNoPass, kAdds, kTurns, SKILL_NONE, kSteady},
    {BLOCK_GROUP_LEFT_THREE, "LeftThreeGroup", 2, 2, 3, {{{0, 0}, {1, 0}, {0, 1}}},
     kNoPass, kAdds, kTurns, SKILL_NONE, kSteady},
    {BLOCK_GROUP_RIGHT_THREE, "RightThreeGroup", 2, 2, 3, {{{0, 0}, {1, 0}, {1, 1}}},
     kNoPass, kAdds, kTurns, SKILL_NONE, kSteady},
    {BLOCK_GROUP_PASS_DOT, "PassDotGroup", 1, 1, 1, {{{0, 0}}},
     kPass, kAdds, kTurns, SKILL_NONE, kBlinks},
    {BLOCK_GROUP_REDUCE, "ReduceGroup", 1, 2, 2, {{{0, 0}, {0, 1}}},
     kNoPass, kNoAdd, kNoTurn, SKILL_REDUCE, kSteady},
    {BLOCK_GROUP_PLUS, "PlusGroup", 1, 3, 3, {{{0, 0}, {0, 1}, {0, 2}}},
     kNoPass, kNoAdd, kNoTurn, SKILL_PLUS, kSteady},
};
// clang-format on

static_assert(std::size(kRows) == kBlockGroupKindCount);

constexpr bool rowsInKindOrder() {
    for (int i = 0; i < kBlockGroupKindCount; ++i) {
        // Swapping the LINE and SQUARE rows, for example, would put kind 1 at index 0 and end
        // here.
        if (kRows[i].kind != i) return false;
    }
    return true;
}
static_assert(rowsInKindOrder(), "find() indexes the table by kind");

// Every cell inside its box and no two on one square, as the turn relies on.
constexpr bool cellsFitTheirBoxes() {
    for (const ShapeRow& row : kRows) {
        // Tested first because cellCount bounds the index into cells, which has room for five.
        if (row.cellCount < 1 || row.cellCount > ShapeRow::kMaxCells) return false;
        // Stops at cellCount because the entries after it are zero-filled: in a three-cell row,
        // cells 3 and 4 both read (0, 0) and would count as duplicates.
        for (int i = 0; i < row.cellCount; ++i) {
            const ShapeCell& cell = row.cells[i];
            if (cell.x < 0 || cell.x >= row.xBlockCount) return false;
            if (cell.y < 0 || cell.y >= row.yBlockCount) return false;
            for (int j = 0; j < i; ++j) {
                if (row.cells[j].x == cell.x && row.cells[j].y == cell.y) return false;
            }
        }
    }
    return true;
}
static_assert(cellsFitTheirBoxes());

}  // namespace

std::span<const ShapeRow> ShapeCatalogue::rows() { return kRows; }

// The pointer leads into the static table, so it stays valid for the whole run and must not be
// freed. BLOCK_GROUP_NONE (-1) and 18 both give nullptr.
const ShapeRow* ShapeCatalogue::find(int kind) {
    if (kind < 0 || kind >= kBlockGroupKindCount) return nullptr;
    return &kRows[kind];
}
