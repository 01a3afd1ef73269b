#pragma once
// Letterbox: where the design area sits on an output of any shape. The design
// area keeps its proportions: it is the largest rectangle of its shape that fits
// the output, centred; what is left over on two sides are the margins. Plain
// arithmetic, shared by every backend's drawing and input.
//
// Output coordinates have y down from the top-left corner (window points or
// pixels, whichever the output counts in); design points have y up.

#include <array>

#include "base/Types.h"

namespace eng::backend {

// A rectangle of the output, in whole units, y down.
struct OutputRect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct Letterbox {
    // The design area on the output, in whole output units.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int outputWidth = 0;
    int outputHeight = 0;
    Size design;

    // An output of outputWidth x outputHeight; an empty output or design gives an
    // empty box (every point maps to the origin).
    static Letterbox fit(Size design, int outputWidth, int outputHeight);

    bool empty() const { return width <= 0 || height <= 0; }
    // False when the design area fills the whole output (an output of its shape).
    bool hasMargins() const;
    float scaleX() const { return empty() ? 0 : width / design.width; }
    float scaleY() const { return empty() ? 0 : height / design.height; }

    // A design point on the output (y down); points outside the design area land
    // in the margins or beyond the output.
    void toOutput(Vec2 designPoint, float& x, float& y) const;
    // An output point as a design point; in the margins it lies outside the design area.
    Vec2 toDesign(float x, float y) const;
    // Whether an output point falls on the design area (edges included).
    bool contains(float x, float y) const;
    // The two bands beside the design area (left and right, or above and below);
    // either may be empty.
    std::array<OutputRect, 2> margins() const;
};

// The rectangle, in output units, that a picture of pictureWidth x pictureHeight
// fills when scaled with its proportions to cover the whole output, centred.
struct CoverRect {
    float left = 0, top = 0, width = 0, height = 0;
};
CoverRect coverOutput(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight);

}  // namespace eng::backend
