#pragma once
// A picture kept for drawing in software: premultiplied packed pixels, rows top to
// bottom, and whether every pixel is opaque (such copies need no blending).

#include <vector>

#include "backend/Backend.h"
#include "backend/raster/PackedPixel.h"

namespace eng::backend::raster {

struct Picture {
    // A stretch of a row that is all clear, all opaque, or a mix (short stretches of
    // either join the mix: each run costs a little to start).
    struct Run {
        enum class Kind : std::uint8_t { CLEAR, OPAQUE, MIXED };
        int start = 0, end = 0;  // end exclusive
        Kind kind = Kind::MIXED;
    };

    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
    bool opaque = false;
    // Each row's runs, from left to right: row y's are runs[rowRuns[y]] up to
    // runs[rowRuns[y + 1]]. Empty until findRuns (then copies skip what is clear and
    // copy what is opaque).
    std::vector<Run> runs;
    std::vector<std::uint32_t> rowRuns;
    bool runsFound = false;

    bool empty() const { return width <= 0 || height <= 0; }
    // Notes opacity and, for pictures wide enough to gain from it, the runs of each row.
    void findRuns();
    const Pixel* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
    std::size_t bytes() const { return pixels.size() * sizeof(Pixel); }

    // Empty for an empty image or one whose pixels do not match its size. Opacity is
    // noted; the runs are not (most pictures are drawn through resampled copies).
    static Picture fromImage(const Image& image);
};

// A whole-pixel rectangle of a picture.
struct PictureArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PictureArea&) const = default;
};

// area of picture resampled to width x height: each new pixel the average of the
// source pixels it covers (a box filter) when shrinking, a bilinear sample when
// growing, so text stays crisp and even at any window size. Empty when either is empty.
Picture resampled(const Picture& picture, const PictureArea& area, int width, int height);

}  // namespace eng::backend::raster
