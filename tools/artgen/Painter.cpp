/*
 * Walks pixels, works out a strength from a shape's distance or a mask's alpha, and blends one
 * colour at a time into the shared image. The shape calls go through forBox, which clips to the
 * image and supplies pixel centres. Blending is immediate, so calls must come back to front, a
 * shadow before the fill that lies over it.
 */
#include "Painter.h"

#include <algorithm>
#include <cmath>

template <typename F>
void Painter::forBox(const Box& b, float grow, F&& f) {
    // A box outside the image, or turned inside out by an empty intersection, gives no iterations.
    int x0 = std::max(0, static_cast<int>(std::floor(b.x0 - grow)));
    int y0 = std::max(0, static_cast<int>(std::floor(b.y0 - grow)));
    int x1 = std::min(img_.width(), static_cast<int>(std::ceil(b.x1 + grow)));
    int y1 = std::min(img_.height(), static_cast<int>(std::ceil(b.y1 + grow)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) f(x, y, x + 0.5f, y + 0.5f);
}

void Painter::fill(const Shape& s, const Paint& p, float opacity) {
    forBox(s.box, 0, [&](int x, int y, float fx, float fy) {
        float c = s.coverage(fx, fy);
        if (c > 0) img_.blend(x, y, p(fx, fy), c * opacity);
    });
}

void Painter::bevel(const Shape& s, float width, float highlight, float shadow) {
    const float lx = -0.45f, ly = -0.89f;  // towards the light, y down
    forBox(s.box, 0, [&](int x, int y, float fx, float fy) {
        float d = s(fx, fy);
        float c = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (c <= 0 || -d > width) return;
        // Differences across one pixel give the gradient, which points out of the shape; at a
        // straight top edge it is (0, -1), so facing is 0.89.
        float gx = s(fx + 0.5f, fy) - s(fx - 0.5f, fy);
        float gy = s(fx, fy + 0.5f) - s(fx, fy - 0.5f);
        float len = std::hypot(gx, gy);
        // On a centre ridge the slopes cancel, leaving no direction to light.
        if (len < 1e-5f) return;
        float facing = (gx * lx + gy * ly) / len;
        float rim = 1 - std::clamp(-d / width, 0.0f, 1.0f);
        rim = rim * rim;
        if (facing > 0)
            img_.blend(x, y, {1, 1, 1, highlight * facing * rim}, c);
        else
            img_.blend(x, y, {0, 0, 0, shadow * -facing * rim}, c);
    });
}

void Painter::innerShadow(const Shape& s, float width, Rgba col) {
    forBox(s.box, 0, [&](int x, int y, float fx, float fy) {
        float c = s.coverage(fx, fy);
        if (c <= 0) return;
        // Distance from the edge, measured from a copy moved down so the top rim is deepest.
        float d = s(fx, fy - width * 0.35f);
        // At the top edge the shifted sample lies outside and k is 1; at a straight bottom edge it
        // lies 0.35 of width inside, so k is 0.65 and k * k about 0.42.
        float k = 1 - std::clamp(-d / width, 0.0f, 1.0f);
        img_.blend(x, y, col, c * k * k);
    });
}

void Painter::dropShadow(const Shape& s, float dx, float dy, float blur, Rgba col) {
    Box b{s.box.x0 + dx, s.box.y0 + dy, s.box.x1 + dx, s.box.y1 + dy};
    forBox(b, blur, [&](int x, int y, float fx, float fy) {
        float d = s(fx - dx, fy - dy);
        // With blur 4, k falls from 1 two pixels inside to 0.5 on the edge and 0 two pixels
        // outside.
        float k = 1 - smoothstep(-blur / 2, blur / 2, d);
        if (k > 0) img_.blend(x, y, col, k);
    });
}

void Painter::glow(const Shape& s, float radius, Rgba col) {
    forBox(s.box, radius, [&](int x, int y, float fx, float fy) {
        float d = s(fx, fy);
        float k = d <= 0 ? 1.0f : std::pow(1 - std::clamp(d / radius, 0.0f, 1.0f), 2.2f);
        if (k > 0) img_.blend(x, y, col, k);
    });
}

void Painter::fillMask(const Image& mask, int dx, int dy, const Paint& p, float opacity) {
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            float a = mask.at(x, y).a;
            if (a <= 0) continue;
            img_.blend(x + dx, y + dy, p(x + dx + 0.5f, y + dy + 0.5f), a * opacity);
        }
    }
}
