#pragma once
// The order in which the game-over fill visits the field: a spiral from the
// bottom-left corner inward, along row 0 first.

#include <vector>

struct GridCell {
    int x = 0;  // column
    int y = 0;  // row
    bool operator==(const GridCell&) const = default;
};

// Every cell of a columns-by-rows field exactly once. From each cell the walk takes the
// first unvisited neighbour inside the field: right, left, up, down after a sideways step
// (and at the start), up, down, right, left after a vertical one.
std::vector<GridCell> spiralWalk(int columns, int rows);
