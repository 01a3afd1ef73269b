#pragma once
// The pictures behind the margins of an output of another shape than the design:
// a scene's background made soft and dark enough that the design area stands out
// in front of it, and that soft picture scaled to cover an output. Plain C++,
// the same pixels on every machine and in every backend.

#include "backend/Backend.h"

namespace eng::backend {

// picture shrunk to about a sixteenth of its width and height (averaging every
// cell), blurred and dimmed: small enough to keep and to upload, and it looks like
// a deep blur once scaled up with filtering. Empty for an empty picture.
Image softenForBackdrop(const Image& picture);

// picture scaled with bilinear filtering and its proportions kept to cover a
// width x height output, centred (the overflow cut off). Opaque.
Image coverScaled(const Image& picture, int width, int height);

// veil (straight alpha) laid over every pixel of image, as a blended fill lays it.
void layVeilOver(Image& image, Color4B veil);

}  // namespace eng::backend
