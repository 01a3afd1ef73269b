#pragma once
// Where a picture is fully transparent, fully opaque or in between, as a few
// rectangles. A blended copy leaves the pixels under a fully transparent part as
// they were and draws a fully opaque part as a plain copy would, so a large picture
// that is mostly see-through (a frame around a window onto the game) can be copied
// part by part: the see-through parts skipped, the opaque ones copied without
// blending. Plain C++, independent of any backend.

#include <cstddef>
#include <vector>

#include "backend/Backend.h"

namespace eng::backend {

struct CoveragePiece {
    int x = 0, y = 0, width = 0, height = 0;  // picture pixels
    bool opaque = false;                      // every pixel's alpha is 255
};

// Disjoint pieces covering every pixel whose alpha is not 0 (and no more than a few
// see-through columns between them). Empty when the picture is empty, has nothing
// to skip, or would take more than maxPieces (then it is best copied whole).
std::vector<CoveragePiece> alphaCoverage(const Image& picture, std::size_t maxPieces);

}  // namespace eng::backend
