#pragma once
// Shape: a signed distance field (negative inside, in pixels) with the box it
// can touch. Anti-aliased coverage comes from the distance: 0.5 - d, clamped.
// The free functions in namespace shapes build and combine them.

#include <functional>
#include <vector>

struct Vec2 {
    float x = 0, y = 0;
};

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Shape {
    std::function<float(float, float)> dist;
    Box box;

    float operator()(float x, float y) const { return dist(x, y); }
    // Pixel coverage, 0..1, of the pixel centred at (x, y).
    float coverage(float x, float y) const;
};

namespace shapes {

// Rectangle centred at (cx, cy), w x h, with corner radius r.
Shape roundRect(float cx, float cy, float w, float h, float r);
// Same by its top-left corner.
Shape roundRectAt(float x, float y, float w, float h, float r);
Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
// A ring of the given centre-line radius and width.
Shape ring(float cx, float cy, float r, float width);
// A closed polygon through the points (either winding).
Shape polygon(std::vector<Vec2> points);
// A line from a to b, width wide, with round caps.
Shape line(Vec2 a, Vec2 b, float width);
// A star of n points between radii outer and inner, first point straight up.
Shape star(float cx, float cy, float outer, float inner, int points, float turn = 0);
// An arc of a ring from angle a0 to a1 (radians, 0 = right, clockwise as y points down).
Shape arc(float cx, float cy, float r, float width, float a0, float a1);

Shape unite(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& cut);
Shape intersect(const Shape& a, const Shape& b);
// Grows (k > 0) or shrinks the shape by k pixels, rounding its corners.
Shape offset(const Shape& a, float k);
Shape translate(const Shape& a, float dx, float dy);
// The outline band of a shape, width wide, centred on its edge.
Shape outline(const Shape& a, float width);

}  // namespace shapes
