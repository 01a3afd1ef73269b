/*
 * Holds a picture as float pixels with premultiplied colour, and does the blending, scaling and
 * saving for it. blend() takes straight colours and multiplies them in, while draw() lays one
 * premultiplied image over another, through sampleBox() when it has to resample. Each operation
 * has to keep colour scaled by alpha, because toRgba8() divides it out again before savePng()
 * hands the bytes to SDL_image.
 */
#include "Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>

// The cast comes before the product, so the pixel count is worked out in size_t and not in int.
Image::Image(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h) {}

Rgba Image::straightAt(int x, int y) const {
    const Rgba& p = at(x, y);
    // Clear pixels have no colour to recover, and dividing by their alpha would fail.
    if (p.a <= 0) return {};
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

// Pixels outside the image are dropped, so callers may paint past the edges. c is a straight
// colour: white at alpha 0.5 over opaque black gives 1 * 0.5 + 0 * 0.5 = 0.5 with alpha 1.
void Image::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float a = clamp01(c.a * coverage);
    if (a <= 0) return;
    Rgba& d = at(x, y);
    float keep = 1 - a;
    d.r = c.r * a + d.r * keep;
    d.g = c.g * a + d.g * keep;
    d.b = c.b * a + d.b * keep;
    d.a = a + d.a * keep;
}

Rgba Image::sampleBox(float x0, float y0, float x1, float y1) const {
    // Area-weighted average of the premultiplied pixels under the box.
    Rgba sum;
    float total = 0;
    // Rounding outwards takes in pixels the box only partly covers; the limits keep at() inside
    // the image.
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(w_, static_cast<int>(std::ceil(x1)));
    int iy1 = std::min(h_, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
        // The weight is the length of overlap. A box from 1.25 to 2.5 counts pixel 1 for 0.75 and
        // pixel 2 for 0.5.
        float wy = std::min(y1, y + 1.0f) - std::max(y0, static_cast<float>(y));
        for (int x = ix0; x < ix1; ++x) {
            float wx = std::min(x1, x + 1.0f) - std::max(x0, static_cast<float>(x));
            float wgt = wx * wy;
            const Rgba& p = at(x, y);
            sum.r += p.r * wgt;
            sum.g += p.g * wgt;
            sum.b += p.b * wgt;
            sum.a += p.a * wgt;
        }
    }
    // Divides by the whole box, not just the part over the image, so whatever lies outside counts
    // as transparent. A box half off an opaque picture gives alpha 0.5.
    total = (x1 - x0) * (y1 - y0);
    if (total <= 0) return {};
    return {sum.r / total, sum.g / total, sum.b / total, sum.a / total};
}

void Image::draw(const Image& src, float dx, float dy, float scale, float opacity) {
    int x0 = std::max(0, static_cast<int>(std::floor(dx)));
    int y0 = std::max(0, static_cast<int>(std::floor(dy)));
    int x1 = std::min(w_, static_cast<int>(std::ceil(dx + src.w_ * scale)));
    int y1 = std::min(h_, static_cast<int>(std::ceil(dy + src.h_ * scale)));
    // At scale 1 on whole pixels each source pixel lands on exactly one target pixel, so it can be
    // copied without sampling.
    bool exact = scale == 1.0f && dx == std::floor(dx) && dy == std::floor(dy);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Rgba s;
            if (exact) {
                s = src.at(x - static_cast<int>(dx), y - static_cast<int>(dy));
            } else {
                // Maps the target pixel back to the area it covers in the source. At scale 0.5
                // with dx 0, pixel 3 covers 6 to 8, so two source columns are averaged.
                float sx0 = (x - dx) / scale, sy0 = (y - dy) / scale;
                float sx1 = (x + 1 - dx) / scale, sy1 = (y + 1 - dy) / scale;
                if (scale > 1) {  // enlarging: nearest-ish sample keeps pixels crisp
                    // At scale 2 pixel 0 covers only 0 to 0.5; the box is widened to one source
                    // pixel around its middle, from -0.25 to 0.75.
                    float cx = (sx0 + sx1) / 2, cy = (sy0 + sy1) / 2;
                    sx0 = cx - 0.5f;
                    sx1 = cx + 0.5f;
                    sy0 = cy - 0.5f;
                    sy1 = cy + 0.5f;
                }
                s = src.sampleBox(sx0, sy0, sx1, sy1);
            }
            if (s.a <= 0) continue;
            float a = s.a * opacity;
            Rgba& d = at(x, y);
            float keep = 1 - a;
            // The source colour already holds its alpha, so only opacity is multiplied in, unlike
            // in blend().
            d.r = s.r * opacity + d.r * keep;
            d.g = s.g * opacity + d.g * keep;
            d.b = s.b * opacity + d.b * keep;
            d.a = a + d.a * keep;
        }
    }
}

void Image::transformColours(const float m[9]) {
    for (Rgba& p : px_) {
        float r = p.r, g = p.g, b = p.b;  // premultiplied is linear in the matrix
        // Kept between 0 and alpha, because a premultiplied channel above its alpha would divide
        // out to more than 1. Alpha itself is unchanged.
        p.r = std::min(p.a, std::max(0.0f, m[0] * r + m[1] * g + m[2] * b));
        p.g = std::min(p.a, std::max(0.0f, m[3] * r + m[4] * g + m[5] * b));
        p.b = std::min(p.a, std::max(0.0f, m[6] * r + m[7] * g + m[8] * b));
    }
}

// All four channels shrink together, so the straight colour stays the same and only the opacity
// drops.
void Image::fade(float a) {
    for (Rgba& p : px_) {
        p.r *= a;
        p.g *= a;
        p.b *= a;
        p.a *= a;
    }
}

Image Image::mirrored() const {
    Image out(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) out.at(x, y) = at(w_ - 1 - x, y);
    return out;
}

std::vector<std::uint8_t> Image::toRgba8() const {
    std::vector<std::uint8_t> out(px_.size() * 4);
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255)); };
    for (std::size_t i = 0; i < px_.size(); ++i) {
        const Rgba& p = px_[i];
        std::uint8_t a = byte(p.a);
        // Tests the rounded alpha: 0.001 * 255 rounds to 0, so the colour is written as zeros.
        // This also avoids a division by zero.
        bool visible = a > 0;
        out[i * 4 + 0] = visible ? byte(p.r / p.a) : 0;
        out[i * 4 + 1] = visible ? byte(p.g / p.a) : 0;
        out[i * 4 + 2] = visible ? byte(p.b / p.a) : 0;
        out[i * 4 + 3] = a;
    }
    return out;
}

bool Image::savePng(const std::string& path) const {
    std::vector<std::uint8_t> bytes = toRgba8();
    // The surface uses the memory of bytes without copying it, so bytes must live until the
    // surface is freed. A row is w_ * 4 bytes with no padding, as toRgba8() packs it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), w_, h_, 32, w_ * 4,
                                                              SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        std::fprintf(stderr, "artgen: cannot make a surface for %s: %s\n", path.c_str(),
                     SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "artgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    // Frees only the surface; the pixel memory still belongs to the vector.
    SDL_FreeSurface(surface);
    return ok;
}
