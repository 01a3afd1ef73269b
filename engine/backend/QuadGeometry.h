#pragma once
// Where a quad lands on an output's whole pixels, the same for every device that
// draws on pixels: the window's software device and SDL's accelerated renderer both
// decide bounds, shapes and edges here, so quads meet at the same pixels on both.
// Output coordinates: pixels, y down from the top-left corner.

#include <cstddef>
#include <initializer_list>

namespace eng::backend {

// Left, top inclusive; right, bottom exclusive.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    PixelRect intersected(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

// A point of the output in pixels, y down.
struct PixelPoint {
    float x = 0, y = 0;
};

// Corners this close (in output pixels) count as the same point or as lined up: float
// error in the transforms of a full-screen quad is far below it, a visible skew far above.
inline constexpr float kPixelTolerance = 0.01f;

// v to the nearest whole number, halves away from zero (as lround, without a call into
// the maths library; coordinates far off any output are held to a range ints keep).
inline int nearestWhole(float v) {
    v = v < -1e8f ? -1e8f : (v > 1e8f ? 1e8f : v);
    return static_cast<int>(v < 0 ? v - 0.5f : v + 0.5f);
}

// Corners from a broken transform (NaN, infinity) are never drawn.
bool allFinite(const PixelPoint p[4]);
// The whole pixels the four points reach into (their bounds out to whole pixels);
// empty for points that are not finite.
PixelRect pixelsTouched(const PixelPoint p[4]);
// The four points' bounds with each edge on its nearest whole pixel, so quads that
// share an edge share it exactly.
PixelRect roundedBounds(const PixelPoint p[4]);
// Whether p, corners in order, is a parallelogram (within kPixelTolerance).
bool isParallelogram(const PixelPoint p[4]);
// Whether every corner lies on the bounds of the four, so the quad fills its bounds
// (an upright rectangle, mirrored or not).
bool onBoundingCorners(const PixelPoint p[4]);

// The hash of a cache key made of whole numbers: seed, then each field mixed in.
inline std::size_t hashOfFields(std::size_t seed, std::initializer_list<int> fields) {
    std::size_t h = seed;
    for (int v : fields) h = h * 1000003u ^ static_cast<std::size_t>(v);
    return h;
}

}  // namespace eng::backend
