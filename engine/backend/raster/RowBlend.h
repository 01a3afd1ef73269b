#pragma once
// The inner loops of the software device: a row of source pixels laid over a row of
// the output, four at a time with SSE2 where the machine has it. The vector and the
// plain forms give the same pixels to the bit (a row cut anywhere by a clip comes out
// the same), so where a row's tail falls never shows.

#include "backend/raster/PackedPixel.h"

namespace eng::backend::raster {

// dst[i] = over(tint applied to src[i], dst[i]) for n pixels.
void blendRow(Pixel* dst, const Pixel* src, int n, const Tint& tint);
// dst[i] = over(color, dst[i]) for n pixels (color premultiplied).
void blendFill(Pixel* dst, int n, Pixel color);

// The same one pixel at a time, without vectors: the forms above finish a row's tail
// with these, and are held to them.
void blendRowPlain(Pixel* dst, const Pixel* src, int n, const Tint& tint);
void blendFillPlain(Pixel* dst, int n, Pixel color);

}  // namespace eng::backend::raster
