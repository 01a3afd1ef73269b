#pragma once
// ShapeCatalogue: the eighteen piece shapes as data. Each row gives a shape's
// kind, class name, box, cells in list order (their first layout), flags, skill
// and whether it blinks; the shape classes (pieces/Shapes.h) are made from it.

#include <array>
#include <span>

#include "pieces/BlockGroupTypes.h"

// One cell of a shape's first layout, in piece-local grid squares.
struct ShapeCell {
    int x;
    int y;
};

// One shape of the catalogue.
struct ShapeRow {
    static constexpr int kMaxCells = 5;

    BLOCK_GROUP_TYPE kind;
    const char* className;
    int xBlockCount;
    int yBlockCount;
    int cellCount;
    std::array<ShapeCell, kMaxCells> cells;  // the first cellCount are used, in list order
    bool canPassThrough;
    bool canAddToBoard;
    bool canTransform;
    SKILL_TYPE skill;
    // Blinks for ever from creation (the pass-through dot, so the player can tell it apart).
    bool blinks;
};

class ShapeCatalogue {
public:
    // Every row, in kind order (row i has kind i).
    static std::span<const ShapeRow> rows();
    // The row of kind, or nullptr for a number that is not a kind.
    static const ShapeRow* find(int kind);
};
