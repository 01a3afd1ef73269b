/*
 * Draws textured and solid quads through an SDL renderer that it borrows from attach until detach.
 * A frame is beginFrame, then draws and clips, then endFrame; beginFrame measures the output and
 * fits the letterbox that turns design coordinates into pixels. Corners are converted to pixels
 * first, and their shape then picks the SDL call: a copy or fill for rectangles, two triangles for
 * the rest. Textures belong to the renderer, but their source pictures are kept beside them so
 * that they can be uploaded again under the same ids.
 */
#include "backend/sdl/SdlRenderDevice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "backend/BackdropImage.h"

namespace eng::backend {

namespace {

// Rotations this close (in degrees) to a quarter turn are drawn as the quarter turn.
constexpr double kAngleTolerance = 0.01;

// A quad measured in output pixels. When degenerate is set, classify stopped early and rectangle,
// angle and mirrored still hold their defaults.
struct Shape {
    bool rectangle = false;
    bool degenerate = false;
    float width = 0;   // along the texture's x axis, pixels
    float height = 0;  // along the texture's y axis, pixels
    double angle = 0;  // clockwise degrees on screen
    bool mirrored = false;
};

// p: bottom-left, bottom-right, top-right, top-left of the texture, in pixels (y down).
Shape classify(const PixelPoint p[4]) {
    Shape shape;
    float ux = p[1].x - p[0].x, uy = p[1].y - p[0].y;  // the texture's rows run this way
    float vx = p[0].x - p[3].x, vy = p[0].y - p[3].y;  // and its columns run down this way
    shape.width = std::hypot(ux, uy);
    shape.height = std::hypot(vx, vy);
    // The finite test is needed on its own: a NaN compares false with everything and would pass
    // the two size tests.
    if (!allFinite(p) || shape.width < kPixelTolerance || shape.height < kPixelTolerance) {
        shape.degenerate = true;
        return shape;
    }
    float dot = ux * vx + uy * vy;
    // The sides must also be perpendicular, with a tolerance that grows with them: for sides of
    // 100 and 50 pixels the dot product may be up to 0.5, about 0.006 degrees off square.
    shape.rectangle = isParallelogram(p) && std::fabs(dot) <= 1e-4f * shape.width * shape.height;
    // With y pointing down, atan2 grows clockwise: rows running straight down the screen give 90.
    shape.angle = std::atan2(uy, ux) * 180.0 / std::numbers::pi;
    // Unmirrored, the columns run a quarter turn clockwise from the rows.
    shape.mirrored = ux * vy - uy * vx < 0;
    return shape;
}

// Brings an angle into the range above -180 up to and including 180: 270 becomes -90, and -180
// becomes 180. The angle must be finite, or the loops would not end; classify turns away corners
// that are not.
double normalised(double degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees <= -180) degrees += 360;
    return degrees;
}

// 89.995 becomes exactly 90 while 89.9 stays. The exact value matters, because later code compares
// angles with 0 and 90 using ==.
double snapped(double degrees) {
    double quarter = std::round(degrees / 90.0) * 90.0;
    return std::fabs(degrees - quarter) <= kAngleTolerance ? quarter : degrees;
}

// What SDL's rotated copy takes: the texture is flipped first, then turned clockwise about the
// centre of its destination.
struct Placement {
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
};

// A mirror is a vertical flip plus the rotation, or equally a horizontal flip plus
// the rotation a half turn on: pick whichever turns less, so plain mirrored
// sprites need no rotation at all.
Placement placementFor(const Shape& shape) {
    Placement placement;
    placement.angle = snapped(normalised(shape.angle));
    if (!shape.mirrored) return placement;
    // A sprite mirrored left to right has rows running left, so its angle is 180. Half a turn more
    // normalises to 0, and a horizontal flip alone draws it.
    double turned = snapped(normalised(shape.angle + 180));
    // On a tie, such as 90 against -90, the vertical flip stays.
    if (std::fabs(turned) < std::fabs(placement.angle)) {
        placement.angle = turned;
        placement.flip = SDL_FLIP_HORIZONTAL;
    } else {
        placement.flip = SDL_FLIP_VERTICAL;
    }
    return placement;
}

// The destination rectangle before rotation. Quarter turns snap their edges to
// whole pixels so neighbouring quads meet without gaps or overlaps.
SDL_FRect destinationFor(const Shape& shape, double angle, const PixelPoint p[4]) {
    bool quarterTurn = std::fmod(std::fabs(angle), 90.0) == 0.0;
    if (!quarterTurn) {
        // The middle of a diagonal is the centre of the rectangle, and SDL turns about that point,
        // so the unrotated box is laid around it.
        float cx = (p[0].x + p[2].x) / 2, cy = (p[0].y + p[2].y) / 2;
        return {cx - shape.width / 2, cy - shape.height / 2, shape.width, shape.height};
    }
    PixelRect r = roundedBounds(p);
    // SDL wants the size before the turn, so a quarter turn to the side swaps the two. Bounds of
    // 20 x 50 at (100, 200) have their centre at (110, 225) and give a destination of 50 x 20 at
    // (85, 215).
    bool sideways = std::fabs(angle) == 90.0;
    float w = static_cast<float>(sideways ? r.height() : r.width());
    float h = static_cast<float>(sideways ? r.width() : r.height());
    float cx = r.left + r.width() / 2.0f, cy = r.top + r.height() / 2.0f;
    return {cx - w / 2, cy - h / 2, w, h};
}

// Draws a rectangular quad with one copy; false when it covers no pixel.
bool copyRectangle(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& source,
                   const PixelPoint p[4], const Shape& shape) {
    Placement placement = placementFor(shape);
    SDL_FRect dst = destinationFor(shape, placement.angle, p);
    if (dst.w <= 0 || dst.h <= 0) return false;  // thinner than a pixel: nothing to see
    if (placement.angle == 0 && placement.flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer, texture, &source, &dst);
    } else {
        // The null centre means the middle of dst, which is what destinationFor counts on.
        SDL_RenderCopyExF(renderer, texture, &source, &dst, placement.angle, nullptr,
                          placement.flip);
    }
    return true;
}

SDL_Color sdlColor(Color4B c) { return {c.r, c.g, c.b, c.a}; }

SDL_Rect sdlRect(const PixelRect& r) { return {r.left, r.top, r.width(), r.height()}; }

// Looks at the fourth byte of the pixels, their alpha; one value below 255 is enough for false.
bool allOpaque(const Image& image) {
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 255) return false;
    return true;
}

}  // namespace

SdlRenderDevice::~SdlRenderDevice() { detach(); }

void SdlRenderDevice::attach(SDL_Renderer* renderer) {
    // The old textures belong to the old renderer and cannot be drawn on the new one.
    detach();
    renderer_ = renderer;
    updateOutputSize();
    // Nothing of an earlier frame is on this output.
    requestRepaint();
}

// Must run while the renderer still exists: SDL destroys a renderer's textures along with it, and
// the handles here would be left dangling. The renderer itself is not destroyed.
void SdlRenderDevice::detach() {
    dropBackdrop();
    for (auto& [id, texture] : textures_) SDL_DestroyTexture(texture.handle);
    // The id counter is not reset, so an id from before does not come to name a later texture.
    textures_.clear();
    clips_.clear();
    renderer_ = nullptr;
    frameFinished_ = false;
}

void SdlRenderDevice::setDesignSize(Size designSize) {
    // A size without area is ignored and the previous one stays. A new size takes effect when the
    // output is next measured.
    if (designSize.width > 0 && designSize.height > 0) designSize_ = designSize;
}

void SdlRenderDevice::setBackdrop(const Image& picture) {
    // Keeps the unscaled picture; the texture is made from it when margins are next drawn.
    backdrop_ = picture;
    dropBackdrop();
    requestRepaint();
}

void SdlRenderDevice::setMarginVeil(Color4B veil) {
    if (veil == veil_) return;
    veil_ = veil;
    requestRepaint();
}

bool SdlRenderDevice::hasMargins() {
    // Measures again, so the answer also holds after a resize between frames.
    updateOutputSize();
    return box_.hasMargins();
}

void SdlRenderDevice::dropBackdrop() {
    if (backdropTexture_) SDL_DestroyTexture(backdropTexture_);
    backdropTexture_ = nullptr;
}

// Keeps one texture of the backdrop, already scaled to the output. It is reused while the size
// matches and remade after a resize. Null when there is no picture to scale or the upload fails.
SDL_Texture* SdlRenderDevice::backdropTexture(int width, int height) {
    int w = 0, h = 0;
    if (backdropTexture_ && SDL_QueryTexture(backdropTexture_, nullptr, nullptr, &w, &h) == 0 &&
        w == width && h == height)
        return backdropTexture_;
    dropBackdrop();
    Image cover = coverScaled(backdrop_, width, height);
    if (cover.empty()) return nullptr;
    backdropTexture_ = makeTexture(cover);
    // The backdrop replaces what is under it, so the blending that makeTexture set is turned off.
    if (backdropTexture_) SDL_SetTextureBlendMode(backdropTexture_, SDL_BLENDMODE_NONE);
    return backdropTexture_;
}

void SdlRenderDevice::drawBackdrop() {
    SDL_Texture* texture = backdropTexture(outputWidth_, outputHeight_);
    for (const OutputRect& margin : box_.margins()) {
        SDL_Rect rect{margin.left, margin.top, margin.width, margin.height};
        if (rect.w <= 0 || rect.h <= 0) continue;
        // The texture is as large as the output, so the same rectangle serves as source and
        // destination. Without a texture the clear colour remains, and the veil still goes over
        // it.
        if (texture) SDL_RenderCopy(renderer_, texture, &rect, &rect);
        if (veil_.a == 0) continue;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, veil_.r, veil_.g, veil_.b, veil_.a);
        SDL_RenderFillRect(renderer_, &rect);
    }
}

PixelRect SdlRenderDevice::baseClip() const {
    return {box_.left, box_.top, box_.left + box_.width, box_.top + box_.height};
}

TextureId SdlRenderDevice::createTexture(const Image& image) {
    // A negative side counts as 0 here; cast directly to size_t it would become a huge number.
    std::size_t expected = static_cast<std::size_t>(std::max(0, image.width)) *
                           static_cast<std::size_t>(std::max(0, image.height)) * 4;
    if (!renderer_ || image.empty() || image.rgba.size() != expected) return 0;
    SDL_Texture* handle = makeTexture(image);
    if (!handle) return 0;
    // The copy of the picture costs memory but is what remakeTextures uploads from. An id of 0 is
    // kept for failure.
    textures_[++lastId_] = Texture{handle, image.width, image.height, allOpaque(image), image};
    return lastId_;
}

// RGBA32 names the byte order R,G,B,A whatever the machine's endianness: the
// pictures' own, so they upload as they are.
SDL_Texture* SdlRenderDevice::makeTexture(const Image& image) const {
    SDL_Texture* handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                            SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!handle) return nullptr;
    // A texture whose upload failed is destroyed at once, so callers get a filled texture or null.
    if (SDL_UpdateTexture(handle, nullptr, image.rgba.data(), image.width * 4) != 0) {
        SDL_DestroyTexture(handle);
        return nullptr;
    }
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
    return handle;
}

bool SdlRenderDevice::remakeTextures() {
    if (!renderer_) return false;
    dropBackdrop();  // made again at the next frame with margins
    bool all = true;
    // Ids stay valid because just the handles change. A texture that fails keeps a null handle,
    // which drawTexturedQuad skips, and the loop goes on to restore the others.
    for (auto& [id, texture] : textures_) {
        if (texture.handle) SDL_DestroyTexture(texture.handle);
        texture.handle = makeTexture(texture.source);
        all = all && texture.handle;
    }
    return all;
}

void SdlRenderDevice::destroyTexture(TextureId texture) {
    auto found = textures_.find(texture);
    if (found == textures_.end()) return;
    SDL_DestroyTexture(found->second.handle);
    textures_.erase(found);
}

bool SdlRenderDevice::isOpaque(TextureId texture) const {
    auto found = textures_.find(texture);
    return found != textures_.end() && found->second.opaque;
}

void SdlRenderDevice::beginFrame(Color4B clear) {
    // Reset before the renderer is checked, so a frame without one reports 0 calls in endFrame.
    calls_ = 0;
    clips_.clear();
    if (!renderer_) return;
    updateOutputSize();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    // The order matters: the margins lie outside the scene's box, so they are painted while no
    // clip is set. Then applyClip confines the scene to the box.
    if (box_.hasMargins()) {
        drawBackdrop();
        applyClip();
    }
}

void SdlRenderDevice::drawTexturedQuad(TextureId id, const Rect& source, const Vec2 corners[4],
                                       Color4B modulate) {
    if (!renderer_ || clippedAway()) return;
    auto found = textures_.find(id);
    if (found == textures_.end() || !found->second.handle) return;
    const Texture& texture = found->second;
    SDL_Rect src{nearestWhole(source.getMinX()), nearestWhole(source.getMinY()),
                 nearestWhole(source.size.width), nearestWhole(source.size.height)};
    if (src.w <= 0 || src.h <= 0) return;
    PixelPoint p[4];
    cornersToPixels(corners, p);
    Shape shape = classify(p);
    if (shape.degenerate) return;
    if (shape.rectangle) {
        // The colour and alpha factors stay on the texture between draws, so they are set anew
        // before the copy.
        SDL_SetTextureColorMod(texture.handle, modulate.r, modulate.g, modulate.b);
        SDL_SetTextureAlphaMod(texture.handle, modulate.a);
        if (copyRectangle(renderer_, texture.handle, src, p, shape)) ++calls_;
        return;
    }
    // A skewed quad: only triangles can draw it. The colour rides on the vertices.
    float w = static_cast<float>(texture.width), h = static_cast<float>(texture.height);
    // Geometry takes fractions of the texture: in one 64 pixels wide, a source at 16 that is 32
    // wide runs from 0.25 to 0.75.
    float u0 = src.x / w, u1 = (src.x + src.w) / w, v0 = src.y / h, v1 = (src.y + src.h) / h;
    // Follows the order of the corners, starting at the bottom left. The bottom gets v1 because v
    // grows downwards.
    SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    // Clears factors left by an earlier copy, which would otherwise multiply the vertex colour.
    SDL_SetTextureColorMod(texture.handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture.handle, 255);
    drawGeometry(texture.handle, p, uv, modulate);
    ++calls_;
}

void SdlRenderDevice::drawSolidQuad(const Vec2 corners[4], Color4B color) {
    if (!renderer_ || clippedAway()) return;
    PixelPoint p[4];
    cornersToPixels(corners, p);
    if (!allFinite(p)) return;
    // An upright rectangle is filled on whole pixels, so neighbours that share an edge round it
    // alike.
    if (isParallelogram(p) && onBoundingCorners(p)) {
        PixelRect bounds = roundedBounds(p);
        // Thinner than a pixel after rounding: nothing is drawn and no call is counted.
        if (bounds.empty()) return;
        SDL_Rect rect = sdlRect(bounds);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(renderer_, &rect);
    } else {
        SDL_FPoint none[4] = {};
        drawGeometry(nullptr, p, none, color);
    }
    ++calls_;
}

void SdlRenderDevice::drawGeometry(SDL_Texture* texture, const PixelPoint p[4],
                                   const SDL_FPoint uv[4], Color4B color) {
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) vertices[i] = {{p[i].x, p[i].y}, sdlColor(color), uv[i]};
    // The two triangles share the diagonal from corner 0 to corner 2, so the corners must come in
    // order around the quad.
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, vertices, 4, kIndices, 6);
}

PixelRect SdlRenderDevice::toPixelRect(const Rect& designRect) const {
    // Design y points up and output y down, so the largest design y is the top edge.
    PixelPoint topLeft = toPixels({designRect.getMinX(), designRect.getMaxY()});
    PixelPoint bottomRight = toPixels({designRect.getMaxX(), designRect.getMinY()});
    return {nearestWhole(topLeft.x), nearestWhole(topLeft.y), nearestWhole(bottomRight.x),
            nearestWhole(bottomRight.y)};
}

void SdlRenderDevice::pushClip(const Rect& designRect) {
    PixelRect clip = toPixelRect(designRect);
    if (!clips_.empty() || box_.hasMargins())
        clip = clip.intersected(clips_.empty() ? baseClip() : clips_.back());
    clips_.push_back(clip);
    applyClip();
}

void SdlRenderDevice::popClip() {
    // A pop with nothing pushed is ignored.
    if (clips_.empty()) return;
    clips_.pop_back();
    applyClip();
}

// An empty clip is never handed to SDL (which may read it as "no clip"): the
// draws are skipped instead. With margins, nothing of the scene reaches them.
void SdlRenderDevice::applyClip() {
    if (!renderer_) return;
    bool open = clips_.empty() && !box_.hasMargins();
    if (open || (!clips_.empty() && clips_.back().empty())) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect rect = sdlRect(clips_.empty() ? baseClip() : clips_.back());
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderDevice::endFrame() {
    // Copied before the renderer is checked, so the count also covers a frame that drew nothing.
    lastCalls_ = calls_;
    if (!renderer_) return;
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    frameFinished_ = true;
    SDL_RenderPresent(renderer_);
}

Image SdlRenderDevice::readPixels() {
    // Until a frame has finished since attach there is no picture to read.
    if (!renderer_ || !frameFinished_) return {};
    int w = 0, h = 0;
    // Asked again because the output may have changed size since beginFrame, and the buffer must
    // hold what SDL writes.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return {};
    Image image = Image::filled(w, h, colors::TRANSPARENT);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             w * 4) != 0)
        return {};
    return image;
}

void SdlRenderDevice::updateOutputSize() {
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_) != 0) {
        // A failed query may leave old numbers behind; zeros make the letterbox fit an output
        // without area.
        outputWidth_ = outputHeight_ = 0;
    }
    box_ = Letterbox::fit(designSize_, outputWidth_, outputHeight_);
}

PixelPoint SdlRenderDevice::toPixels(Vec2 design) const {
    PixelPoint p;
    box_.toOutput(design, p.x, p.y);
    return p;
}

void SdlRenderDevice::cornersToPixels(const Vec2 corners[4], PixelPoint out[4]) const {
    // Keeps the order of the corners, which classify and the texture coordinates depend on.
    for (int i = 0; i < 4; ++i) out[i] = toPixels(corners[i]);
}

}  // namespace eng::backend
