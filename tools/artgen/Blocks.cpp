/*
 * Draws the block cells and their light effects from shapes and gradients, layer over layer.
 * block() works in the units of a 42 pixel cell and multiplies every measure by one factor, which
 * it also hands to emblem(), so a larger block is drawn afresh with sharp edges instead of being
 * enlarged. The effects have fixed sizes and fade out towards their image borders.
 */
#include "Blocks.h"

#include <cmath>

#include "Painter.h"
#include "Palette.h"

namespace blocks {
namespace {

// The emblem of a cell k times the board's size.
Shape emblem(int index, float k) {
    const float c = k * kCell / 2.0f;
    // Index 6 takes the default branch. Other values would get the square too, but block() uses
    // the same index on the palette first, so it must stay within 0 to 6.
    switch (index) {
        case 0: return shapes::circle(c, c, 5 * k);                    // dot
        case 1: return shapes::ring(c, c, 6.5f * k, 3.5f * k);         // ring
        case 2: return shapes::roundRect(c, c, 17 * k, 5 * k, 2 * k);  // bar
        case 3:                                                        // cross
            return shapes::unite(shapes::roundRect(c, c, 16 * k, 5 * k, 1.5f * k),
                                 shapes::roundRect(c, c, 5 * k, 16 * k, 1.5f * k));
        case 4:
            return shapes::polygon(
                {{c, c - 9 * k}, {c + 9 * k, c}, {c, c + 9 * k}, {c - 9 * k, c}});
        case 5:
            return shapes::polygon(
                {{c, c - 8 * k}, {c + 9 * k, c + 7 * k}, {c - 9 * k, c + 7 * k}});
        default: return shapes::roundRect(c, c, 13 * k, 13 * k, 2 * k);  // square
    }
}

}  // namespace

Image block(int index, float size) {
    // Drawn in the board cell's units, times k.
    const float k = size / kCell;
    // The image size is rounded to the nearest pixel while k keeps the exact size: 97.5 gives a 98
    // pixel image and k = 2.32.
    const int pixels = static_cast<int>(size + 0.5f);
    Image img(pixels, pixels);
    Painter p(img);
    Rgba base = palette::blocks[index];
    Shape body = shapes::roundRect(21 * k, 21 * k, 41 * k, 41 * k, 6 * k);
    p.fill(body, shade(base, -0.45f));
    // The 1.5 units taken off each side leave the darker body visible as a rim.
    Shape inner = shapes::offset(body, -1.5f * k);
    p.fill(inner, paints::linear(
                      {8 * k, 4 * k}, {34 * k, 40 * k},
                      {{0.0f, shade(base, 0.28f)}, {0.55f, base}, {1.0f, shade(base, -0.22f)}}));
    p.bevel(inner, 6 * k, 0.55f, 0.4f);
    // Engraved emblem: a dark inlay with a lit lower edge.
    Shape e = emblem(index, k);
    // The light copy lies one unit lower and must come before the dark emblem, which covers all of
    // it except the lower edge.
    p.fill(shapes::translate(e, 0, 1 * k), rgb(255, 255, 255, 0.28f));
    p.fill(e, withAlpha(shade(base, -0.5f), 0.55f));
    // Gloss over the upper part.
    Shape gloss = shapes::intersect(shapes::offset(inner, -3 * k),
                                    shapes::ellipse(21 * k, 6 * k, 24 * k, 15 * k));
    p.fill(gloss,
           paints::vertical(2 * k, 20 * k, rgb(255, 255, 255, 0.55f), rgb(255, 255, 255, 0.05f)));
    p.fill(shapes::circle(9 * k, 9 * k, 2.2f * k), rgb(255, 255, 255, 0.7f));
    return img;
}

Image spark(int frame) {
    // Both tables are indexed directly by frame, so it must be 0 to 4. Size peaks at frame 2,
    // where the star's points reach 20 of the 21 pixels from centre to edge.
    static const float kSize[5] = {0.35f, 0.7f, 1.0f, 0.85f, 0.6f};
    static const float kAlpha[5] = {0.7f, 1.0f, 1.0f, 0.65f, 0.3f};
    Image img(kCell, kCell);
    Painter p(img);
    float s = kSize[frame], a = kAlpha[frame];
    float c = kCell / 2.0f;
    p.glow(shapes::circle(c, c, 3 * s), 14 * s, rgb(255, 214, 110, 0.55f * a));
    Shape star = shapes::star(c, c, 20 * s, 4.5f * s, 4);
    p.fill(star, rgb(255, 236, 160, a));
    // 0.785 radians is an eighth of a turn, which puts the small star's four points between those
    // of the large one.
    p.fill(shapes::star(c, c, 12 * s, 2 * s, 4, 0.785f), rgb(255, 250, 220, 0.8f * a));
    p.fill(shapes::circle(c, c, 3.5f * s), rgb(255, 255, 255, a));
    return img;
}

Image specialLight() {
    const int w = 440, h = 70;
    Image img(w, h);
    Painter p(img);
    auto light = [=](float x, float y) {
        float u = (x - w / 2.0f) / (w / 2.0f);
        float v = (y - h / 2.0f) / (h / 2.0f);
        // The max keeps the base from going negative, since pow with a fractional exponent would
        // then give NaN.
        float along = std::pow(std::max(0.0f, 1 - u * u), 1.3f);
        float across = std::exp(-v * v * 4.5f);
        float core = std::exp(-v * v * 30.0f) * along;
        Rgba c = mix(rgb(255, 196, 80), rgb(255, 255, 240), clamp01(core * 1.2f));
        // At the centre the sum is 0.85 + 0.4 = 1.25 and is clamped to 1; at the top and bottom
        // edges it falls to about 0.01, so no border shows.
        c.a = clamp01(along * across * 0.85f + core * 0.4f);
        return c;
    };
    p.fill(shapes::roundRectAt(0, 0, w, h, 0), light);
    return img;
}

Image particleSpark() {
    Image img(16, 16);
    Painter p(img);
    // The gradient reaches zero alpha at radius 8, where the circle touches the image border, so
    // the spark has no hard rim.
    p.fill(shapes::circle(8, 8, 8), paints::radial({8, 8}, 8,
                                                   {{0.0f, rgb(255, 255, 255, 1)},
                                                    {0.35f, rgb(255, 255, 240, 0.85f)},
                                                    {1.0f, rgb(255, 255, 220, 0)}}));
    return img;
}

}  // namespace blocks
