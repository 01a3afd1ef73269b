#pragma once
// Image: a premultiplied float RGBA raster, y down from the top row, that the
// artwork is composed on and finally written out as an 8-bit PNG.

#include <cstdint>
#include <string>
#include <vector>

#include "Rgba.h"

class Image {
public:
    Image() = default;
    // A transparent image of w x h pixels.
    Image(int w, int h);

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }

    // Premultiplied pixel; (x, y) must lie inside.
    const Rgba& at(int x, int y) const { return px_[y * w_ + x]; }
    Rgba& at(int x, int y) { return px_[y * w_ + x]; }
    // Straight colour of a pixel (alpha 0 gives black).
    Rgba straightAt(int x, int y) const;

    // Lays a straight colour over (x, y) with the given coverage; outside pixels are ignored.
    void blend(int x, int y, Rgba c, float coverage = 1.0f);
    // Lays src over this image with its top-left at (dx, dy), scaled by scale (box-filtered
    // when shrinking) and with opacity.
    void draw(const Image& src, float dx, float dy, float scale = 1.0f, float opacity = 1.0f);
    // Applies a 3x3 colour matrix to every pixel's straight colour.
    void transformColours(const float m[9]);
    // Multiplies every pixel's alpha by a.
    void fade(float a);
    // The image mirrored left to right.
    Image mirrored() const;

    // Straight 8-bit RGBA rows, top row first.
    std::vector<std::uint8_t> toRgba8() const;
    // Writes a PNG; false (and one stderr line) when it cannot.
    bool savePng(const std::string& path) const;

private:
    Rgba sampleBox(float x0, float y0, float x1, float y1) const;

    int w_ = 0;
    int h_ = 0;
    std::vector<Rgba> px_;
};
