#pragma once
// The drawing operations of the software device, on whole output pixels (y down).
// A pixel belongs to a shape when its centre does, so shapes that share an edge
// share it exactly, and every pixel's value depends only on the draws that cover it:
// a region redrawn on its own comes out as it would in a whole frame.

#include <vector>

#include "backend/QuadGeometry.h"
#include "backend/raster/Picture.h"

namespace eng::backend::raster {

// Pixels to draw on: rows of stride pixels, 0xAARRGGBB (alpha unused).
struct PixelTarget {
    Pixel* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;

    bool empty() const { return !pixels || width <= 0 || height <= 0; }
    Pixel* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

// The shared pixel geometry, under the names the software device has always used.
using backend::isParallelogram;
using backend::nearestWhole;
using backend::PixelPoint;
using backend::PixelRect;
using backend::pixelsTouched;
using backend::roundedBounds;

// What a textured draw reads: an area of a picture, tinted.
struct TexturedSource {
    const Picture* picture = nullptr;
    float x = 0, y = 0, width = 0, height = 0;  // picture pixels
    Tint tint;
};

class Painter {
public:
    Painter(const PixelTarget& target, const PixelRect& clip);

    // color (straight alpha) over rect; opaque colours replace what is there.
    void fill(const PixelRect& rect, Color4B color);
    // color over the convex quad p (corners in order, either winding).
    void fillQuad(const PixelPoint p[4], Color4B color);
    // picture drawn at its own size with its top-left pixel at (left, top), mirrored
    // when asked; area is the part of picture drawn.
    void copy(const Picture& picture, const PictureArea& area, int left, int top, Tint tint,
              bool mirrorX = false, bool mirrorY = false);
    // source stretched over rect, sampled bilinearly (its edges clamped to the area so
    // neighbours in an atlas never bleed in); mirrored when asked.
    void stretch(const TexturedSource& source, const PixelRect& rect, bool mirrorX, bool mirrorY);
    // source mapped onto the quad p: bottom-left, bottom-right, top-right, top-left of
    // the source area. Any rotation or skew; bilinear samples.
    void mapQuad(const TexturedSource& source, const PixelPoint p[4]);

private:
    // A line of pixels to sample a row into, kept from call to call.
    static std::vector<Pixel>& scratchLine(int width);
    static void copyRuns(const Picture& picture, int y, int from, int to, Pixel* out, Tint tint);
    void mapParallelogram(const TexturedSource& source, const PixelPoint p[4],
                          const PixelRect& area);
    void mapTwoTriangles(const TexturedSource& source, const PixelPoint p[4],
                         const PixelRect& area);

    PixelTarget target_;
    PixelRect clip_;
};

// rect's pixels of target as RGBA bytes (alpha 255), rows top to bottom.
Image readImage(const PixelTarget& target);

}  // namespace eng::backend::raster
