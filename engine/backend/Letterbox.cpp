#include "backend/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng::backend {

Letterbox Letterbox::fit(Size design, int outputWidth, int outputHeight) {
    Letterbox box;
    box.outputWidth = std::max(0, outputWidth);
    box.outputHeight = std::max(0, outputHeight);
    if (!(design.width > 0) || !(design.height > 0)) return box;
    box.design = design;
    if (box.outputWidth == 0 || box.outputHeight == 0) return box;
    double scale = std::min(box.outputWidth / static_cast<double>(design.width),
                            box.outputHeight / static_cast<double>(design.height));
    // The long side fills the output exactly; the other is rounded to whole units, so
    // an output of the design's own shape has no margins at all.
    box.width = std::clamp(static_cast<int>(std::lround(design.width * scale)), 1, box.outputWidth);
    box.height =
        std::clamp(static_cast<int>(std::lround(design.height * scale)), 1, box.outputHeight);
    box.left = (box.outputWidth - box.width) / 2;
    box.top = (box.outputHeight - box.height) / 2;
    return box;
}

bool Letterbox::hasMargins() const { return width != outputWidth || height != outputHeight; }

void Letterbox::toOutput(Vec2 designPoint, float& x, float& y) const {
    x = left + designPoint.x * scaleX();
    y = top + (design.height - designPoint.y) * scaleY();
}

Vec2 Letterbox::toDesign(float x, float y) const {
    if (empty()) return {};
    return {(x - left) / scaleX(), design.height - (y - top) / scaleY()};
}

bool Letterbox::contains(float x, float y) const {
    return !empty() && x >= left && x <= left + width && y >= top && y <= top + height;
}

CoverRect coverOutput(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return {};
    float scale = std::max(outputWidth / static_cast<float>(pictureWidth),
                           outputHeight / static_cast<float>(pictureHeight));
    float w = pictureWidth * scale, h = pictureHeight * scale;
    return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

}  // namespace eng::backend
