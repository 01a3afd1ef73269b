#include "backend/raster/RasterRenderDevice.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "backend/BackdropImage.h"

namespace eng::backend::raster {

namespace {

bool near(float a, float b) { return std::fabs(a - b) <= kPixelTolerance; }

// p: bottom-left, bottom-right, top-right, top-left. Upright: the sides run along
// the output's axes (mirrored or not).
bool isUpright(const PixelPoint p[4]) {
    return near(p[3].y, p[2].y) && near(p[0].y, p[1].y) && near(p[3].x, p[0].x) &&
           near(p[2].x, p[1].x);
}

bool isWhole(float v) { return std::fabs(v - std::round(v)) <= 0.001f; }

// The whole-pixel area a source rectangle names, or an empty one when it does not
// lie on whole pixels inside the picture.
PictureArea wholeArea(const TexturedSource& s) {
    if (!isWhole(s.x) || !isWhole(s.y) || !isWhole(s.width) || !isWhole(s.height)) return {};
    PictureArea area{nearestWhole(s.x), nearestWhole(s.y), nearestWhole(s.width),
                     nearestWhole(s.height)};
    const Picture& p = *s.picture;
    bool inside = area.x >= 0 && area.y >= 0 && area.width > 0 && area.height > 0 &&
                  area.x + area.width <= p.width && area.y + area.height <= p.height;
    return inside ? area : PictureArea{};
}

// Sprites up to this many pixels a side are drawn from kept copies when turned or
// stretched: hundreds of sparks a frame cost a plain tinted copy each.
constexpr float kSmallSide = 32;

// The lengths of the quad's sides along the picture's rows and down its columns.
void sidesOf(const PixelPoint p[4], float& width, float& height) {
    width = std::hypot(p[2].x - p[3].x, p[2].y - p[3].y);
    height = std::hypot(p[0].x - p[3].x, p[0].y - p[3].y);
}

// The angle steps of a small sprite's turned copies: enough that its corners move
// less than a pixel from one step to the next.
int stepsFor(int width, int height) {
    return 4 *
           static_cast<int>(std::ceil(ScaledCopies::kFullTurn * std::hypot(width, height) / 2 / 4));
}

// The same, looked up: a frame turns hundreds of sparks of a few sizes.
int angleSteps(int width, int height) {
    constexpr int kSides = static_cast<int>(kSmallSide) + 2;
    static const auto table = [] {
        std::array<std::array<int, kSides>, kSides> steps{};
        for (int w = 0; w < kSides; ++w)
            for (int h = 0; h < kSides; ++h) steps[w][h] = stepsFor(w, h);
        return steps;
    }();
    if (width < 0 || height < 0 || width >= kSides || height >= kSides)
        return stepsFor(width, height);
    return table[width][height];
}

bool hasSmallSides(const PixelPoint p[4]) {
    float width = 0, height = 0;
    sidesOf(p, width, height);
    return width <= kSmallSide && height <= kSmallSide;
}

}  // namespace

void RasterRenderDevice::attach(RasterOutput* output) {
    detach();
    output_ = output;
    // Nothing of an earlier frame is on this output.
    requestRepaint();
}

void RasterRenderDevice::detach() {
    pictures_.clear();
    copies_.clear();
    backdropCover_ = Picture{};
    clips_.clear();
    regions_.clear();
    output_ = nullptr;
    target_ = PixelTarget{};
    frameFinished_ = false;
}

void RasterRenderDevice::setDesignSize(Size designSize) {
    if (designSize.width > 0 && designSize.height > 0) designSize_ = designSize;
}

void RasterRenderDevice::setBackdrop(const Image& picture) {
    backdrop_ = picture;
    backdropCover_ = Picture{};
    requestRepaint();
}

void RasterRenderDevice::setMarginVeil(Color4B veil) {
    if (veil == veil_) return;
    veil_ = veil;
    requestRepaint();
}

bool RasterRenderDevice::hasMargins() {
    if (!output_) return false;
    PixelTarget now = output_->pixels();
    return Letterbox::fit(designSize_, now.width, now.height).hasMargins();
}

TextureId RasterRenderDevice::createTexture(const Image& image) {
    if (!output_) return 0;
    Picture picture = Picture::fromImage(image);
    if (picture.empty()) return 0;
    pictures_[++lastId_] = std::move(picture);
    return lastId_;
}

void RasterRenderDevice::destroyTexture(TextureId texture) {
    if (pictures_.erase(texture) > 0) copies_.drop(texture);
}

bool RasterRenderDevice::isOpaque(TextureId texture) const {
    auto found = pictures_.find(texture);
    return found != pictures_.end() && found->second.opaque;
}

void RasterRenderDevice::startFrame() {
    calls_ = 0;
    owedClear_ = false;
    clips_.clear();
    regions_.clear();
    target_ = output_ ? output_->pixels() : PixelTarget{};
    box_ = Letterbox::fit(designSize_, target_.width, target_.height);
    copies_.setBudget(kScaledCopiesPerOutput * sizeof(Pixel) *
                      static_cast<std::size_t>(std::max(0, target_.width)) *
                      static_cast<std::size_t>(std::max(0, target_.height)));
}

void RasterRenderDevice::beginFrame(Color4B clear) {
    startFrame();
    partial_ = false;
    if (target_.empty()) return;
    PixelRect whole{0, 0, target_.width, target_.height};
    // A clear replaces, whatever its alpha (the output has none).
    Painter(target_, whole).fill(whole, Color4B(clear.r, clear.g, clear.b, 255));
    if (box_.hasMargins()) drawBackdrop();
}

void RasterRenderDevice::beginPartialFrame() {
    startFrame();
    partial_ = true;
}

void RasterRenderDevice::beginRegion(const Rect& designRect, Color4B clear) {
    if (!partial_ || target_.empty()) return;
    PixelRect region = toPixelRect(designRect).intersected({0, 0, target_.width, target_.height});
    clips_.assign(1, region);
    if (region.empty()) return;
    regions_.push_back(region);
    owedClear_ = true;
    owedClearColor_ = Color4B(clear.r, clear.g, clear.b, 255);
}

void RasterRenderDevice::endRegion() {
    settleOwedClear({});
    clips_.clear();
}

const Picture* RasterRenderDevice::backdropPicture() {
    if (backdrop_.empty()) return nullptr;
    if (backdropCover_.width == target_.width && backdropCover_.height == target_.height &&
        coverVeil_ == veil_)
        return &backdropCover_;
    Image cover = coverScaled(backdrop_, target_.width, target_.height);
    layVeilOver(cover, veil_);
    backdropCover_ = Picture::fromImage(cover);
    coverVeil_ = veil_;
    return backdropCover_.empty() ? nullptr : &backdropCover_;
}

void RasterRenderDevice::drawBackdrop() {
    const Picture* cover = backdropPicture();
    for (const OutputRect& band : box_.margins()) {
        PixelRect rect{band.left, band.top, band.left + band.width, band.top + band.height};
        if (rect.empty()) continue;
        Painter painter(target_, rect);
        if (cover)
            painter.copy(*cover, {0, 0, cover->width, cover->height}, 0, 0, Tint{});
        else
            painter.fill(rect, veil_);
    }
}

PixelPoint RasterRenderDevice::toPixels(Vec2 design) const {
    PixelPoint p;
    box_.toOutput(design, p.x, p.y);
    return p;
}

PixelRect RasterRenderDevice::toPixelRect(const Rect& designRect) const {
    PixelPoint topLeft = toPixels({designRect.getMinX(), designRect.getMaxY()});
    PixelPoint bottomRight = toPixels({designRect.getMaxX(), designRect.getMinY()});
    return {nearestWhole(topLeft.x), nearestWhole(topLeft.y), nearestWhole(bottomRight.x),
            nearestWhole(bottomRight.y)};
}

// The innermost clip; otherwise the design area, so nothing of the scene reaches
// the margins.
PixelRect RasterRenderDevice::activeClip() const {
    if (!clips_.empty()) return clips_.back();
    return {box_.left, box_.top, box_.left + box_.width, box_.top + box_.height};
}

void RasterRenderDevice::pushClip(const Rect& designRect) {
    clips_.push_back(toPixelRect(designRect).intersected(activeClip()));
}

void RasterRenderDevice::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void RasterRenderDevice::drawTexturedQuad(TextureId id, const Rect& source, const Vec2 corners[4],
                                          Color4B modulate) {
    if (target_.empty() || modulate.a == 0) return;
    auto found = pictures_.find(id);
    if (found == pictures_.end()) return;
    Picture& picture = found->second;
    TexturedSource from{&picture,          source.getMinX(),   source.getMinY(),
                        source.size.width, source.size.height, Tint::of(modulate)};
    if (!(from.width > 0) || !(from.height > 0)) return;
    PixelPoint p[4];
    for (int i = 0; i < 4; ++i) p[i] = toPixels(corners[i]);
    if (!allFinite(p)) return;
    PixelRect clip = activeClip();
    if (clip.empty()) return;
    ++calls_;
    if (!isUpright(p)) {
        settleOwedClear({});
        if (!drawSmallFromCopy(id, picture, from, p)) Painter(target_, clip).mapQuad(from, p);
        return;
    }
    PixelRect rect = roundedBounds(p);
    if (rect.empty()) return;  // thinner than a pixel: nothing to see
    drawUpright(id, picture, from, p, rect);
}

// At the picture's own size each pixel lands on one output pixel; at the design's
// size here it is copied from a kept resampled copy, or for a sprite too large for
// one from a kept stretched copy (the same pixels as stretching it anew); any other
// size (a sprite in the middle of growing) samples the source.
void RasterRenderDevice::drawUpright(TextureId id, Picture& picture, const TexturedSource& source,
                                     const PixelPoint p[4], const PixelRect& rect) {
    bool mirrorX = p[2].x < p[3].x, mirrorY = p[0].y < p[3].y;
    PictureArea area = wholeArea(source);
    const Picture* copied = nullptr;
    // Measured on the whole-pixel area where there is one, as the resampled copies are.
    float sourceWidth = area.width > 0 ? static_cast<float>(area.width) : source.width;
    float sourceHeight = area.width > 0 ? static_cast<float>(area.height) : source.height;
    bool atDesignSize = std::fabs(rect.width() - sourceWidth * box_.scaleX()) <= 1.0f &&
                        std::fabs(rect.height() - sourceHeight * box_.scaleY()) <= 1.0f;
    if (area.width > 0 && rect.width() == area.width && rect.height() == area.height) {
        if (!picture.runsFound) picture.findRuns();  // only pictures copied as they are need them
        copied = &picture;
    } else if (area.width > 0 && atDesignSize) {
        copied = copies_.find(id, picture, area, rect.width(), rect.height());
        area = {0, 0, rect.width(), rect.height()};
    }
    // Small sprites go to their own kept copies (drawSmallFromCopy); a growing one is
    // kept once its size comes again.
    bool stretchedCopy = !copied && !hasSmallSides(p);
    if (stretchedCopy) {
        // Mirrored as it was stretched.
        copied = copies_.findStretched(id, source, rect.width(), rect.height(), mirrorX, mirrorY,
                                       atDesignSize);
        area = {0, 0, rect.width(), rect.height()};
    }
    settleOwedClear(copied && copied->opaque && source.tint.plain ? rect : PixelRect{});
    Painter painter(target_, activeClip());
    if (copied)
        painter.copy(*copied, area, rect.left, rect.top, source.tint, mirrorX && !stretchedCopy,
                     mirrorY && !stretchedCopy);
    else if (stretchedCopy || !drawSmallFromCopy(id, picture, source, p))
        painter.stretch(source, rect, mirrorX, mirrorY);
}

// A small rectangle of any turn, from a copy at its whole-pixel size and the nearest
// angle step; the steps are fine enough that its corners move less than a pixel from
// one to the next. It lands on whole pixels, inside the pixels its quad touches.
bool RasterRenderDevice::drawSmallFromCopy(TextureId id, const Picture& picture,
                                           const TexturedSource& source, const PixelPoint p[4]) {
    PictureArea area = wholeArea(source);
    float ux = p[2].x - p[3].x, uy = p[2].y - p[3].y, vx = p[0].x - p[3].x, vy = p[0].y - p[3].y;
    float width = 0, height = 0;
    sidesOf(p, width, height);
    bool rectangle = isParallelogram(p) && std::fabs(ux * vx + uy * vy) <= 1e-3f * width * height;
    if (area.width <= 0 || !rectangle || width > kSmallSide || height > kSmallSide) return false;
    int w = std::max(1, nearestWhole(width));
    int h = std::max(1, nearestWhole(height));
    int steps = angleSteps(w, h);
    double angle = std::atan2(uy, ux);
    int turn = nearestWhole(static_cast<float>(angle / ScaledCopies::kFullTurn * steps));
    turn = ((turn % steps) + steps) % steps;
    bool mirrored = ux * vy - uy * vx < 0;
    ScaledCopies::Turned copy = copies_.findTurned(id, picture, area, w, h, turn, steps, mirrored);
    if (!copy.picture) return false;
    float cx = (p[0].x + p[2].x) / 2, cy = (p[0].y + p[2].y) / 2;
    int left = nearestWhole(cx - copy.wholeWidth / 2.0f) + copy.left;
    int top = nearestWhole(cy - copy.wholeHeight / 2.0f) + copy.top;
    PixelRect touched = pixelsTouched(p).intersected(activeClip());
    const Picture& cut = *copy.picture;
    Painter(target_, touched).copy(cut, {0, 0, cut.width, cut.height}, left, top, source.tint);
    return true;
}

// A region's clear waits for its first draw: when that draw covers all of the region
// with opaque pixels (the scene's background), the clear would be overwritten at once.
void RasterRenderDevice::settleOwedClear(const PixelRect& opaquelyCovered) {
    if (!owedClear_) return;
    owedClear_ = false;
    const PixelRect& region = regions_.back();
    if (opaquelyCovered.intersected(region) == region && activeClip() == region) return;
    Painter(target_, region).fill(region, owedClearColor_);
}

void RasterRenderDevice::drawSolidQuad(const Vec2 corners[4], Color4B color) {
    if (target_.empty() || color.a == 0) return;
    PixelPoint p[4];
    for (int i = 0; i < 4; ++i) p[i] = toPixels(corners[i]);
    if (!allFinite(p)) return;
    PixelRect clip = activeClip();
    if (clip.empty()) return;
    ++calls_;
    settleOwedClear({});
    Painter painter(target_, clip);
    if (isUpright(p))
        painter.fill(roundedBounds(p), color);
    else
        painter.fillQuad(p, color);
}

void RasterRenderDevice::endFrame() {
    settleOwedClear({});
    lastCalls_ = calls_;
    clips_.clear();
    copies_.nextFrame();
    if (!output_ || target_.empty()) return;
    frameFinished_ = true;
    output_->show(partial_ ? &regions_ : nullptr);
}

Image RasterRenderDevice::readPixels() {
    if (!output_ || !frameFinished_) return {};
    return readImage(output_->pixels());
}

}  // namespace eng::backend::raster
