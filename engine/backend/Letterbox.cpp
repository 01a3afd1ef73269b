/*
 * Computes where the design area sits inside an output and converts points between the two. fit()
 * picks the largest centred rectangle in whole units, and the other Letterbox methods work from
 * the numbers it stored. coverOutput() is the opposite fit: it fills the output and lets the
 * picture overflow.
 */
#include "backend/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng::backend {

Letterbox Letterbox::fit(Size design, int outputWidth, int outputHeight) {
    Letterbox box;
    box.outputWidth = std::max(0, outputWidth);
    box.outputHeight = std::max(0, outputHeight);
    // Written as negated comparisons so that a NaN size is refused too.
    if (!(design.width > 0) || !(design.height > 0)) return box;
    box.design = design;
    if (box.outputWidth == 0 || box.outputHeight == 0) return box;
    // The smaller ratio lets both sides fit: an 800 x 600 design in 1000 x 600 gets scale 1 and
    // 100 units of margin left and right.
    double scale = std::min(box.outputWidth / static_cast<double>(design.width),
                            box.outputHeight / static_cast<double>(design.height));
    // Whole units; a side within one unit of the output's fills it (a window sized to
    // the design's shape, rounded), so such an output has no hairline margins.
    auto side = [](double exact, int output) {
        // The clamp needs output to be at least 1, which the early return above ensures. For 800
        // in an output of 801 the gap is 1, so the side becomes 801.
        int rounded = std::clamp(static_cast<int>(std::lround(exact)), 1, output);
        return output - rounded <= 1 ? output : rounded;
    };
    box.width = side(design.width * scale, box.outputWidth);
    box.height = side(design.height * scale, box.outputHeight);
    box.left = (box.outputWidth - box.width) / 2;
    box.top = (box.outputHeight - box.height) / 2;
    return box;
}

bool Letterbox::hasMargins() const { return width != outputWidth || height != outputHeight; }

void Letterbox::toOutput(Vec2 designPoint, float& x, float& y) const {
    x = left + designPoint.x * scaleX();
    // Design y points up and output y down, hence the subtraction from the height.
    y = top + (design.height - designPoint.y) * scaleY();
}

Vec2 Letterbox::toDesign(float x, float y) const {
    if (empty()) return {};
    return {(x - left) / scaleX(), design.height - (y - top) / scaleY()};
}

bool Letterbox::contains(float x, float y) const {
    return !empty() && x >= left && x <= left + width && y >= top && y <= top + height;
}

std::array<OutputRect, 2> Letterbox::margins() const {
    // An odd gap leaves the spare unit on the right or bottom, so the second margin is measured
    // from the box's far edge.
    int right = left + width, bottom = top + height;
    if (width < outputWidth)
        return {{{0, 0, left, outputHeight}, {right, 0, outputWidth - right, outputHeight}}};
    return {{{0, 0, outputWidth, top}, {0, bottom, outputWidth, outputHeight - bottom}}};
}

// The larger ratio makes both sides reach: 100 x 50 over 200 x 200 scales by 4 to 400 x 200, with
// left at -100.
CoverRect coverOutput(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return {};
    float scale = std::max(outputWidth / static_cast<float>(pictureWidth),
                           outputHeight / static_cast<float>(pictureHeight));
    float w = pictureWidth * scale, h = pictureHeight * scale;
    return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

}  // namespace eng::backend
