/*
 * Builds shapes as closures over distance functions; the combiners copy their operands and wrap
 * them, so a compound shape evaluates its parts again for each sample. Every shape carries a box
 * computed alongside its distance. Drawing visits only that box, so one that is too small cuts the
 * picture off, while one too large only costs time.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

float Shape::coverage(float x, float y) const {
    float d = dist(x, y);
    // An edge through the pixel centre gives d = 0 and coverage 0.5; d = 0.25 gives 0.25, and half
    // a pixel outside gives 0.
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

namespace shapes {
namespace {

// Room for the anti-aliased fringe, which reaches half a pixel past the edge.
constexpr float kPad = 2;

Box boxAround(float x0, float y0, float x1, float y1) {
    return {x0 - kPad, y0 - kPad, x1 + kPad, y1 + kPad};
}

Box boxUnion(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    float bx = b.x - a.x, by = b.y - a.y;
    float px = p.x - a.x, py = p.y - a.y;
    float len2 = bx * bx + by * by;
    // Clamping makes points beyond an end measure to that end; a zero-length segment measures to
    // a.
    float t = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.0f, 1.0f) : 0.0f;
    float dx = px - bx * t, dy = py - by * t;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

Shape roundRect(float cx, float cy, float w, float h, float r) {
    float hx = w / 2, hy = h / 2;
    // Keeps corners from overlapping: a 40 x 20 rectangle with r = 30 gets r = 10.
    r = std::min({r, hx, hy});
    auto d = [=](float x, float y) {
        float qx = std::fabs(x - cx) - hx + r;
        float qy = std::fabs(y - cy) - hy + r;
        float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        // The root measures points past a corner's centre, the min term those nearer the middle.
        // For 20 x 20 with r = 0, a point 3 and 4 pixels past a corner gives 5, and the centre
        // gives -10.
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
    };
    return {d, boxAround(cx - hx, cy - hy, cx + hx, cy + hy)};
}

Shape roundRectAt(float x, float y, float w, float h, float r) {
    return roundRect(x + w / 2, y + h / 2, w, h, r);
}

Shape circle(float cx, float cy, float r) {
    auto d = [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
    return {d, boxAround(cx - r, cy - r, cx + r, cy + r)};
}

Shape ellipse(float cx, float cy, float rx, float ry) {
    // Scaled-circle approximation, corrected by the gradient length: close enough
    // for the soft highlights it is used for.
    auto d = [=](float x, float y) {
        float nx = (x - cx) / rx, ny = (y - cy) / ry;
        float k = std::sqrt(nx * nx + ny * ny);
        float gx = nx / rx, gy = ny / ry;
        float g = std::sqrt(gx * gx + gy * gy);
        // The formula below would give 0 at the centre, which would mean on the edge.
        if (k == 0) return -std::min(rx, ry);
        return (k - 1) * k / std::max(g * k, 1e-6f);
    };
    return {d, boxAround(cx - rx, cy - ry, cx + rx, cy + ry)};
}

Shape ring(float cx, float cy, float r, float width) {
    auto d = [=](float x, float y) {
        return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2;
    };
    float o = r + width / 2;
    return {d, boxAround(cx - o, cy - o, cx + o, cy + o)};
}

Shape polygon(std::vector<Vec2> pts) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vec2& p : pts) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    auto d = [pts](float x, float y) {
        float best = 1e9f;
        bool inside = false;
        // j trails i and starts at the last point, so the closing edge is included. With no points
        // the loop is skipped and everywhere counts as outside.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Vec2& a = pts[i];
            const Vec2& c = pts[j];
            best = std::min(best, segmentDistance({x, y}, a, c));
            // Even-odd test with a ray towards +x. Using > for both ends counts a shared corner
            // once and skips horizontal edges, so the division has a non-zero c.y - a.y.
            if ((a.y > y) != (c.y > y) && x < (c.x - a.x) * (y - a.y) / (c.y - a.y) + a.x)
                inside = !inside;
        }
        return inside ? -best : best;
    };
    return {d, boxAround(b.x0, b.y0, b.x1, b.y1)};
}

Shape line(Vec2 a, Vec2 b, float width) {
    float hw = width / 2;
    auto d = [=](float x, float y) { return segmentDistance({x, y}, a, b) - hw; };
    return {d, boxAround(std::min(a.x, b.x) - hw, std::min(a.y, b.y) - hw, std::max(a.x, b.x) + hw,
                         std::max(a.y, b.y) + hw)};
}

Shape star(float cx, float cy, float outer, float inner, int points, float turn) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between outer and inner, 36 degrees apart for 5 points.
        float ang = -std::numbers::pi_v<float> / 2 + turn + i * std::numbers::pi_v<float> / points;
        float r = (i % 2 == 0) ? outer : inner;
        pts.push_back({cx + r * std::cos(ang), cy + r * std::sin(ang)});
    }
    return polygon(std::move(pts));
}

Shape arc(float cx, float cy, float r, float width, float a0, float a1) {
    auto d = [=](float x, float y) {
        float ang = std::atan2(y - cy, x - cx);
        float twoPi = 2 * std::numbers::pi_v<float>;
        // The angle may be less than a0; adding four turns before fmod keeps rel from going
        // negative for start angles up to three turns.
        float rel = std::fmod(ang - a0 + 4 * twoPi, twoPi);
        float span = a1 - a0;
        if (rel <= span) return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2;
        // Outside the sweep the nearer end point counts, which gives round caps.
        Vec2 p0{cx + r * std::cos(a0), cy + r * std::sin(a0)};
        Vec2 p1{cx + r * std::cos(a1), cy + r * std::sin(a1)};
        float d0 = std::hypot(x - p0.x, y - p0.y), d1 = std::hypot(x - p1.x, y - p1.y);
        return std::min(d0, d1) - width / 2;
    };
    float o = r + width / 2;
    return {d, boxAround(cx - o, cy - o, cx + o, cy + o)};
}

Shape unite(const Shape& a, const Shape& b) {
    auto d = [a, b](float x, float y) { return std::min(a(x, y), b(x, y)); };
    return {d, boxUnion(a.box, b.box)};
}

Shape subtract(const Shape& a, const Shape& cut) {
    // Negating cut swaps its inside and outside, so max keeps what lies in a but not in cut.
    auto d = [a, cut](float x, float y) { return std::max(a(x, y), -cut(x, y)); };
    return {d, a.box};
}

Shape intersect(const Shape& a, const Shape& b) {
    auto d = [a, b](float x, float y) { return std::max(a(x, y), b(x, y)); };
    // Boxes that do not overlap give x1 < x0 or y1 < y0, and a loop over that range runs zero
    // times.
    return {d,
            {std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0),
             std::min(a.box.x1, b.box.x1), std::min(a.box.y1, b.box.y1)}};
}

Shape offset(const Shape& a, float k) {
    auto d = [a, k](float x, float y) { return a(x, y) - k; };
    // Shrinking leaves the box as it was, larger than needed.
    float g = std::max(k, 0.0f);
    return {d, {a.box.x0 - g, a.box.y0 - g, a.box.x1 + g, a.box.y1 + g}};
}

Shape translate(const Shape& a, float dx, float dy) {
    auto d = [a, dx, dy](float x, float y) { return a(x - dx, y - dy); };
    return {d, {a.box.x0 + dx, a.box.y0 + dy, a.box.x1 + dx, a.box.y1 + dy}};
}

Shape outline(const Shape& a, float width) {
    // With width 4, distances from -2 to 2 become zero or less, so the band covers both sides of
    // the edge.
    auto d = [a, width](float x, float y) { return std::fabs(a(x, y)) - width / 2; };
    float g = width / 2;
    return {d, {a.box.x0 - g, a.box.y0 - g, a.box.x1 + g, a.box.y1 + g}};
}

}  // namespace shapes
