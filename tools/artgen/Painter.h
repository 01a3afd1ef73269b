#pragma once
// Painter: draws anti-aliased shapes, bevels, shadows and glows onto an image.
// Light comes from the top left, as on every piece of the game's art.

#include "Image.h"
#include "Paint.h"
#include "Shape.h"

class Painter {
public:
    // Draws on target, which must outlive the painter.
    explicit Painter(Image& target) : img_(target) {}

    // Fills the shape with the paint, times opacity.
    void fill(const Shape& s, const Paint& p, float opacity = 1.0f);
    void fill(const Shape& s, Rgba c) { fill(s, paints::solid(c)); }
    // Lights the shape's inner rim: highlight towards the light, shade away from it,
    // fading over width pixels from the edge.
    void bevel(const Shape& s, float width, float highlight, float shadow);
    // Darkens the inside near the edge, most at the top: a recess or well.
    void innerShadow(const Shape& s, float width, Rgba c);
    // A blurred copy of the shape, offset by (dx, dy), laid under what follows.
    void dropShadow(const Shape& s, float dx, float dy, float blur, Rgba c);
    // A soft halo reaching radius pixels outside the shape (and filling it).
    void glow(const Shape& s, float radius, Rgba c);
    // Uses the alpha of mask, placed with its top-left at (dx, dy), as coverage.
    void fillMask(const Image& mask, int dx, int dy, const Paint& p, float opacity = 1.0f);

private:
    template <typename F>
    void forBox(const Box& b, float grow, F&& f);

    Image& img_;
};
