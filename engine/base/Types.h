/*
 * Supplies small value types for geometry and colour. Vec2 and Size make up a Rect, boundsOf
 * reduces four corners to one, and AffineTransform moves points and chains with other transforms.
 * Equality is exact, member by member, with no tolerance for float rounding. A Rect keeps a
 * negative size as given, and its minimum edge then lies beyond its maximum.
 */
#pragma once
// Plain math and colour types in design points (y grows upward).

#include <cmath>
#include <cstdint>

namespace eng {

struct Vec2 {
    float x = 0;
    float y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0;
    float height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    // Edges are inside: a point on the border counts as contained.
    constexpr bool containsPoint(Vec2 p) const {
        // With a negative width or height no point can pass, because the minimum edge exceeds the
        // maximum.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& o) const {
        // Tests for a gap on either axis and negates it, so touching counts: spans 0 to 10 and 10
        // to 20 intersect.
        return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
                 o.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4B&) const = default;
};

namespace colors {
inline constexpr Color4B WHITE{255, 255, 255, 255};
inline constexpr Color4B BLACK{0, 0, 0, 255};
inline constexpr Color4B TRANSPARENT{0, 0, 0, 0};
}  // namespace colors

// The smallest axis-aligned rectangle holding the four corners.
inline Rect boundsOf(const Vec2 (&corners)[4]) {
    // Starts from a real corner, not zero, which would pull the origin into quads that lie away
    // from it. Corners (2,5), (8,1), (4,9), (3,3) give origin (2,1) and size 6 by 8.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = p.x < minX ? p.x : minX;
        maxX = p.x > maxX ? p.x : maxX;
        minY = p.y < minY ? p.y : minY;
        maxY = p.y > maxY ? p.y : maxY;
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Returns this * rhs: rhs is applied first, then this.
    constexpr AffineTransform operator*(const AffineTransform& r) const {
        // The right side's offset goes through this transform's linear part before tx and ty are
        // added, so order matters: a move by (10,0) times a scale by 2 sends (1,1) to (12,2),
        // while the scale times the move sends it to (22,2).
        return {a * r.a + c * r.b, b * r.a + d * r.b,        a * r.c + c * r.d,
                b * r.c + d * r.d, a * r.tx + c * r.ty + tx, b * r.tx + d * r.ty + ty};
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A zero determinant, as from a scale of 0 on one axis, has no inverse; returning identity
        // avoids dividing by zero.
        if (det == 0) return identity();
        float inv = 1.0f / det;
        AffineTransform r;
        r.a = d * inv;
        r.b = -b * inv;
        r.c = -c * inv;
        r.d = a * inv;
        // The new offset is the old one sent through the inverted linear part and negated, so r.a
        // to r.d must be set first. A scale of 2 with offset (10,4) inverts to a scale of 0.5 with
        // offset (-5,-2).
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
};

}  // namespace eng
