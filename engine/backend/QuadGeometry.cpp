/*
 * Turns a quad's four corners into whole-pixel rectangles and tells which shape they make. The
 * rectangles and the upright test start from the same float bounds: pixelsTouched widens them
 * outwards, while roundedBounds moves each edge to its nearest pixel.
 */
#include "backend/QuadGeometry.h"

#include <algorithm>
#include <cmath>

namespace eng::backend {

namespace {

struct Extent {
    float minX, maxX, minY, maxY;
};

Extent extentOf(const PixelPoint p[4]) {
    Extent e{p[0].x, p[0].x, p[0].y, p[0].y};
    for (int i = 1; i < 4; ++i) {
        e.minX = std::min(e.minX, p[i].x);
        e.maxX = std::max(e.maxX, p[i].x);
        e.minY = std::min(e.minY, p[i].y);
        e.maxY = std::max(e.maxY, p[i].y);
    }
    return e;
}

bool near(float v, float edge) { return std::fabs(v - edge) <= kPixelTolerance; }

}  // namespace

PixelRect PixelRect::intersected(const PixelRect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
}

bool allFinite(const PixelPoint p[4]) {
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return false;
    return true;
}

bool isParallelogram(const PixelPoint p[4]) {
    // The diagonals of a parallelogram share their midpoint, so p[0] + p[2] equals p[1] + p[3] on
    // both axes.
    return std::fabs(p[0].x + p[2].x - p[1].x - p[3].x) <= kPixelTolerance &&
           std::fabs(p[0].y + p[2].y - p[1].y - p[3].y) <= kPixelTolerance;
}

PixelRect pixelsTouched(const PixelPoint p[4]) {
    Extent e = extentOf(p);
    if (!std::isfinite(e.minX) || !std::isfinite(e.maxX) || !std::isfinite(e.minY) ||
        !std::isfinite(e.maxY))
        return {};
    // Far outside any output: kept in int range, the clip cuts the rest.
    auto whole = [](float v, bool up) {
        // Low edges round down and high ones up: 1.2 to 3.1 becomes columns 1 to 4, the last
        // exclusive. The clamp comes before the cast because converting a float beyond int's range
        // is undefined.
        float r = up ? std::ceil(v) : std::floor(v);
        return static_cast<int>(std::clamp(r, -1.0e8f, 1.0e8f));
    };
    return {whole(e.minX, false), whole(e.minY, false), whole(e.maxX, true), whole(e.maxY, true)};
}

PixelRect roundedBounds(const PixelPoint p[4]) {
    Extent e = extentOf(p);
    return {nearestWhole(e.minX), nearestWhole(e.minY), nearestWhole(e.maxX), nearestWhole(e.maxY)};
}

bool onBoundingCorners(const PixelPoint p[4]) {
    Extent e = extentOf(p);
    for (int i = 0; i < 4; ++i) {
        // A corner has to be on a vertical and a horizontal edge at once. A diamond fails: its top
        // point is on the top edge but on neither side.
        bool onX = near(p[i].x, e.minX) || near(p[i].x, e.maxX);
        bool onY = near(p[i].y, e.minY) || near(p[i].y, e.maxY);
        if (!onX || !onY) return false;
    }
    return true;
}

}  // namespace eng::backend
