#include "Blocks.h"

#include <cmath>

#include "Painter.h"
#include "Palette.h"

namespace blocks {
namespace {

Shape emblem(int index) {
    const float c = kCell / 2.0f;
    switch (index) {
        case 0: return shapes::circle(c, c, 5);            // dot
        case 1: return shapes::ring(c, c, 6.5f, 3.5f);     // ring
        case 2: return shapes::roundRect(c, c, 17, 5, 2);  // bar
        case 3:                                            // cross
            return shapes::unite(shapes::roundRect(c, c, 16, 5, 1.5f),
                                 shapes::roundRect(c, c, 5, 16, 1.5f));
        case 4: return shapes::polygon({{c, c - 9}, {c + 9, c}, {c, c + 9}, {c - 9, c}});
        case 5: return shapes::polygon({{c, c - 8}, {c + 9, c + 7}, {c - 9, c + 7}});
        default: return shapes::roundRect(c, c, 13, 13, 2);  // square
    }
}

}  // namespace

Image block(int index) {
    Image img(kCell, kCell);
    Painter p(img);
    Rgba base = palette::blocks[index];
    Shape body = shapes::roundRect(21, 21, 41, 41, 6);
    p.fill(body, shade(base, -0.45f));
    Shape inner = shapes::offset(body, -1.5f);
    p.fill(inner, paints::linear(
                      {8, 4}, {34, 40},
                      {{0.0f, shade(base, 0.28f)}, {0.55f, base}, {1.0f, shade(base, -0.22f)}}));
    p.bevel(inner, 6, 0.55f, 0.4f);
    // Engraved emblem: a dark inlay with a lit lower edge.
    Shape e = emblem(index);
    p.fill(shapes::translate(e, 0, 1), rgb(255, 255, 255, 0.28f));
    p.fill(e, withAlpha(shade(base, -0.5f), 0.55f));
    // Gloss over the upper part.
    Shape gloss = shapes::intersect(shapes::offset(inner, -3), shapes::ellipse(21, 6, 24, 15));
    p.fill(gloss, paints::vertical(2, 20, rgb(255, 255, 255, 0.55f), rgb(255, 255, 255, 0.05f)));
    p.fill(shapes::circle(9, 9, 2.2f), rgb(255, 255, 255, 0.7f));
    return img;
}

Image spark(int frame) {
    static const float kSize[5] = {0.35f, 0.7f, 1.0f, 0.85f, 0.6f};
    static const float kAlpha[5] = {0.7f, 1.0f, 1.0f, 0.65f, 0.3f};
    Image img(kCell, kCell);
    Painter p(img);
    float s = kSize[frame], a = kAlpha[frame];
    float c = kCell / 2.0f;
    p.glow(shapes::circle(c, c, 3 * s), 14 * s, rgb(255, 214, 110, 0.55f * a));
    Shape star = shapes::star(c, c, 20 * s, 4.5f * s, 4);
    p.fill(star, rgb(255, 236, 160, a));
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
        float along = std::pow(std::max(0.0f, 1 - u * u), 1.3f);
        float across = std::exp(-v * v * 4.5f);
        float core = std::exp(-v * v * 30.0f) * along;
        Rgba c = mix(rgb(255, 196, 80), rgb(255, 255, 240), clamp01(core * 1.2f));
        c.a = clamp01(along * across * 0.85f + core * 0.4f);
        return c;
    };
    p.fill(shapes::roundRectAt(0, 0, w, h, 0), light);
    return img;
}

Image particleSpark() {
    Image img(16, 16);
    Painter p(img);
    p.fill(shapes::circle(8, 8, 8), paints::radial({8, 8}, 8,
                                                   {{0.0f, rgb(255, 255, 255, 1)},
                                                    {0.35f, rgb(255, 255, 240, 0.85f)},
                                                    {1.0f, rgb(255, 255, 220, 0)}}));
    return img;
}

}  // namespace blocks
