/*
 * Walks greedily from cell to cell, marking each as visited, and turns only when the way ahead is
 * blocked. The direction of the last step picks the order in which neighbours are tried.
 */
#include "board/SpiralWalk.h"

namespace {

struct Step {
    int dx;
    int dy;
};

constexpr Step kSidewaysFirst[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr Step kVerticalFirst[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};

}  // namespace

std::vector<GridCell> spiralWalk(int columns, int rows) {
    std::vector<GridCell> order;
    if (columns < 1 || rows < 1) return order;
    std::vector<bool> visited(static_cast<std::size_t>(columns * rows), false);
    auto seen = [&](int x, int y) -> std::vector<bool>::reference {
        return visited[static_cast<std::size_t>(y * columns + x)];
    };
    GridCell at{0, 0};
    bool sideways = true;
    seen(0, 0) = true;
    order.push_back(at);
    while (order.size() < visited.size()) {
        bool moved = false;
        for (const Step& step : sideways ? kSidewaysFirst : kVerticalFirst) {
            int nx = at.x + step.dx, ny = at.y + step.dy;
            // The bounds tests must come before seen: x = -1 in row 1 would otherwise read the
            // last cell of row 0.
            if (nx < 0 || ny < 0 || nx >= columns || ny >= rows || seen(nx, ny)) continue;
            at = {nx, ny};
            seen(nx, ny) = true;
            order.push_back(at);
            // Keeps a vertical run going: on a 3 by 3 field, (2, 1) leads up to (2, 2), where
            // sideways first would cut in to (1, 1).
            sideways = step.dy == 0;
            moved = true;
            break;
        }
        if (!moved) break;  // cannot happen on a rectangle; never loop for ever
    }
    return order;
}
