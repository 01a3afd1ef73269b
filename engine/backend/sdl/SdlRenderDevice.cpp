#include "backend/sdl/SdlRenderDevice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "backend/AlphaCoverage.h"
#include "backend/BackdropImage.h"

namespace eng::backend {

namespace {

// Corners this close (in output pixels) count as the same point: float error in
// transforms of a full-screen quad is far below it, a visible skew far above.
constexpr float kPixelTolerance = 0.01f;
// Rotations this close (in degrees) to a quarter turn are drawn as the quarter turn.
constexpr double kAngleTolerance = 0.01;

struct Shape {
    bool rectangle = false;
    bool degenerate = false;
    float width = 0;   // along the texture's x axis, pixels
    float height = 0;  // along the texture's y axis, pixels
    double angle = 0;  // clockwise degrees on screen
    bool mirrored = false;
};

bool samePoint(float ax, float ay, float bx, float by) {
    return std::fabs(ax - bx) <= kPixelTolerance && std::fabs(ay - by) <= kPixelTolerance;
}

// Corners from a broken transform (NaN, infinity) are never handed to SDL.
bool allFinite(const SDL_FPoint p[4]) {
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return false;
    return true;
}

bool isParallelogram(const SDL_FPoint p[4]) {
    return samePoint(p[0].x + p[2].x, p[0].y + p[2].y, p[1].x + p[3].x, p[1].y + p[3].y);
}

// p: bottom-left, bottom-right, top-right, top-left of the texture, in pixels (y down).
Shape classify(const SDL_FPoint p[4]) {
    Shape shape;
    float ux = p[1].x - p[0].x, uy = p[1].y - p[0].y;  // the texture's rows run this way
    float vx = p[0].x - p[3].x, vy = p[0].y - p[3].y;  // and its columns run down this way
    shape.width = std::hypot(ux, uy);
    shape.height = std::hypot(vx, vy);
    if (!allFinite(p) || shape.width < kPixelTolerance || shape.height < kPixelTolerance) {
        shape.degenerate = true;
        return shape;
    }
    float dot = ux * vx + uy * vy;
    shape.rectangle = isParallelogram(p) && std::fabs(dot) <= 1e-4f * shape.width * shape.height;
    shape.angle = std::atan2(uy, ux) * 180.0 / std::numbers::pi;
    // Unmirrored, the columns run a quarter turn clockwise from the rows.
    shape.mirrored = ux * vy - uy * vx < 0;
    return shape;
}

double normalised(double degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees <= -180) degrees += 360;
    return degrees;
}

double snapped(double degrees) {
    double quarter = std::round(degrees / 90.0) * 90.0;
    return std::fabs(degrees - quarter) <= kAngleTolerance ? quarter : degrees;
}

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
    double turned = snapped(normalised(shape.angle + 180));
    if (std::fabs(turned) < std::fabs(placement.angle)) {
        placement.angle = turned;
        placement.flip = SDL_FLIP_HORIZONTAL;
    } else {
        placement.flip = SDL_FLIP_VERTICAL;
    }
    return placement;
}

struct Bounds {
    float minX, maxX, minY, maxY;
};

Bounds boundsOf(const SDL_FPoint p[4]) {
    Bounds b{p[0].x, p[0].x, p[0].y, p[0].y};
    for (int i = 1; i < 4; ++i) {
        b.minX = std::min(b.minX, p[i].x);
        b.maxX = std::max(b.maxX, p[i].x);
        b.minY = std::min(b.minY, p[i].y);
        b.maxY = std::max(b.maxY, p[i].y);
    }
    return b;
}

bool onBoundingCorners(const SDL_FPoint p[4]) {
    Bounds b = boundsOf(p);
    auto near = [](float v, float edge) { return std::fabs(v - edge) <= kPixelTolerance; };
    for (int i = 0; i < 4; ++i) {
        bool onX = near(p[i].x, b.minX) || near(p[i].x, b.maxX);
        bool onY = near(p[i].y, b.minY) || near(p[i].y, b.maxY);
        if (!onX || !onY) return false;
    }
    return true;
}

// Edges snapped to whole pixels, so quads that share an edge share it exactly.
SDL_Rect roundedBounds(const SDL_FPoint p[4]) {
    Bounds b = boundsOf(p);
    int left = static_cast<int>(std::lround(b.minX)), top = static_cast<int>(std::lround(b.minY));
    return {left, top, static_cast<int>(std::lround(b.maxX)) - left,
            static_cast<int>(std::lround(b.maxY)) - top};
}

// The destination rectangle before rotation. Quarter turns snap their edges to
// whole pixels so neighbouring quads meet without gaps or overlaps.
SDL_FRect destinationFor(const Shape& shape, double angle, const SDL_FPoint p[4]) {
    bool quarterTurn = std::fmod(std::fabs(angle), 90.0) == 0.0;
    if (!quarterTurn) {
        float cx = (p[0].x + p[2].x) / 2, cy = (p[0].y + p[2].y) / 2;
        return {cx - shape.width / 2, cy - shape.height / 2, shape.width, shape.height};
    }
    SDL_Rect r = roundedBounds(p);
    bool sideways = std::fabs(angle) == 90.0;
    float w = static_cast<float>(sideways ? r.h : r.w);
    float h = static_cast<float>(sideways ? r.w : r.h);
    float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f;
    return {cx - w / 2, cy - h / 2, w, h};
}

// Draws a rectangular quad with one copy; false when it covers no pixel.
bool copyRectangle(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& source,
                   const SDL_FPoint p[4], const Shape& shape) {
    Placement placement = placementFor(shape);
    SDL_FRect dst = destinationFor(shape, placement.angle, p);
    if (dst.w <= 0 || dst.h <= 0) return false;  // thinner than a pixel: nothing to see
    if (placement.angle == 0 && placement.flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer, texture, &source, &dst);
    } else {
        SDL_RenderCopyExF(renderer, texture, &source, &dst, placement.angle, nullptr,
                          placement.flip);
    }
    return true;
}

SDL_Color sdlColor(Color4B c) { return {c.r, c.g, c.b, c.a}; }

SDL_Rect sdlRect(const OutputRect& r) { return {r.left, r.top, r.width, r.height}; }

bool allOpaque(const Image& image) {
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 255) return false;
    return true;
}

// A copy at the picture's own size, neither turned nor mirrored: each pixel lands on
// one output pixel, so the copy can be cut into parts that give the same pixels.
bool unscaledUpright(const SDL_Rect& source, const SDL_FPoint p[4], const Shape& shape) {
    Placement placement = placementFor(shape);
    if (placement.angle != 0 || placement.flip != SDL_FLIP_NONE) return false;
    SDL_Rect covered = roundedBounds(p);
    return covered.w == source.w && covered.h == source.h;
}

// An opaque picture copied at its own size, unfaded, covers what is below exactly as
// blending would: the plain copy gives the same pixels for a fraction of the work.
bool plainCopy(Color4B modulate, const SDL_Rect& source, const SDL_FPoint p[4],
               const Shape& shape) {
    return modulate.a == 255 && unscaledUpright(source, p, shape);
}

// Pieces of a picture are found when it is made; the bound keeps their copies few.
constexpr std::size_t kMaxPieces = 96;
// Turned copies keep this many scaled sources at most (a few hundred bytes each for
// sparks of a few sizes); past it they all go and are made again as needed.
constexpr std::size_t kMaxPrescaled = 512;
// Smaller copies are cheaper blended whole than issued piece by piece.
constexpr int kMinPiecedArea = 128 * 128;

}  // namespace

SdlRenderDevice::~SdlRenderDevice() { detach(); }

void SdlRenderDevice::attach(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window) {
    detach();
    renderer_ = renderer;
    surface_ = surface;
    window_ = surface ? window : nullptr;
    keepSources_ = surface == nullptr;
    updateOutputSize();
    // Nothing of an earlier frame is on this output.
    requestRepaint();
}

void SdlRenderDevice::detach() {
    dropBackdropCaches();
    dropPrescaled();
    for (auto& [id, texture] : textures_) SDL_DestroyTexture(texture.handle);
    textures_.clear();
    clips_.clear();
    renderer_ = nullptr;
    surface_ = nullptr;
    window_ = nullptr;
    frameFinished_ = false;
}

void SdlRenderDevice::setDesignSize(Size designSize) {
    if (designSize.width > 0 && designSize.height > 0) designSize_ = designSize;
}

void SdlRenderDevice::setBackdrop(const Image& picture) {
    backdrop_ = picture;
    dropBackdropCaches();
    requestRepaint();
}

void SdlRenderDevice::setMarginVeil(Color4B veil) {
    if (veil == veil_) return;
    veil_ = veil;
    requestRepaint();
}

bool SdlRenderDevice::hasMargins() {
    if (window_) {
        SDL_Surface* shown = SDL_GetWindowSurface(window_);
        return shown && Letterbox::fit(designSize_, shown->w, shown->h).hasMargins();
    }
    updateOutputSize();
    return box_.hasMargins();
}

void SdlRenderDevice::dropBackdropCaches() {
    if (backdropTexture_) SDL_DestroyTexture(backdropTexture_);
    if (backdropSurface_) SDL_FreeSurface(backdropSurface_);
    backdropTexture_ = nullptr;
    backdropSurface_ = nullptr;
}

SDL_Surface* SdlRenderDevice::backdropSurface(int width, int height, Uint32 format) {
    if (backdropSurface_ && backdropSurface_->w == width && backdropSurface_->h == height &&
        backdropSurface_->format->format == format && surfaceVeil_ == veil_)
        return backdropSurface_;
    dropBackdropCaches();
    Image cover = coverScaled(backdrop_, width, height);
    if (cover.empty()) return nullptr;
    // Shown by plain copies, the veil is laid over once here.
    layVeilOver(cover, veil_);
    surfaceVeil_ = veil_;
    backdropSurface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
    if (backdropSurface_ &&
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, cover.rgba.data(), width * 4,
                          format, backdropSurface_->pixels, backdropSurface_->pitch) != 0) {
        SDL_FreeSurface(backdropSurface_);
        backdropSurface_ = nullptr;
    }
    return backdropSurface_;
}

SDL_Texture* SdlRenderDevice::backdropTexture(int width, int height) {
    int w = 0, h = 0;
    if (backdropTexture_ && SDL_QueryTexture(backdropTexture_, nullptr, nullptr, &w, &h) == 0 &&
        w == width && h == height)
        return backdropTexture_;
    dropBackdropCaches();
    Image cover = coverScaled(backdrop_, width, height);
    if (cover.empty()) return nullptr;
    Uint32 format = textureFormat();
    backdropTexture_ =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (backdropTexture_ && !upload(backdropTexture_, format, cover)) {
        SDL_DestroyTexture(backdropTexture_);
        backdropTexture_ = nullptr;
    }
    if (backdropTexture_) SDL_SetTextureBlendMode(backdropTexture_, SDL_BLENDMODE_NONE);
    return backdropTexture_;
}

void SdlRenderDevice::drawBackdrop() {
    SDL_Texture* texture = backdropTexture(outputWidth_, outputHeight_);
    for (const OutputRect& margin : box_.margins()) {
        SDL_Rect rect = sdlRect(margin);
        if (rect.w <= 0 || rect.h <= 0) continue;
        if (texture) SDL_RenderCopy(renderer_, texture, &rect, &rect);
        if (veil_.a == 0) continue;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, veil_.r, veil_.g, veil_.b, veil_.a);
        SDL_RenderFillRect(renderer_, &rect);
    }
}

SdlRenderDevice::PixelRect SdlRenderDevice::baseClip() const {
    return {box_.left, box_.top, box_.left + box_.width, box_.top + box_.height};
}

TextureId SdlRenderDevice::createTexture(const Image& image) {
    std::size_t expected = static_cast<std::size_t>(std::max(0, image.width)) *
                           static_cast<std::size_t>(std::max(0, image.height)) * 4;
    if (!renderer_ || image.empty() || image.rgba.size() != expected) return 0;
    SDL_Texture* handle = makeTexture(image);
    if (!handle) return 0;
    Texture texture{handle, image.width, image.height, allOpaque(image), {}, {}};
    if (!texture.opaque) texture.pieces = alphaCoverage(image, kMaxPieces);
    if (keepSources_) texture.source = image;
    textures_[++lastId_] = std::move(texture);
    return lastId_;
}

SDL_Texture* SdlRenderDevice::makeTexture(const Image& image) const {
    Uint32 format = textureFormat();
    SDL_Texture* handle =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!handle) return nullptr;
    if (!upload(handle, format, image)) {
        SDL_DestroyTexture(handle);
        return nullptr;
    }
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
    return handle;
}

bool SdlRenderDevice::remakeTextures() {
    if (!renderer_) return false;
    bool all = true;
    for (auto& [id, texture] : textures_) {
        if (texture.source.empty()) continue;
        if (texture.handle) SDL_DestroyTexture(texture.handle);
        texture.handle = makeTexture(texture.source);
        all = all && texture.handle;
    }
    return all;
}

// RGBA32 names the byte order R,G,B,A whatever the machine's endianness; offscreen
// frames are compared pixel for pixel, so offscreen keeps it. A window drawn in
// software onto an XRGB surface takes ARGB textures instead: SDL blends those with
// its fast same-layout blitter, not the general one that unpacks every pixel.
Uint32 SdlRenderDevice::textureFormat() const {
    bool xrgbTarget = window_ && (surface_->format->format == SDL_PIXELFORMAT_XRGB8888 ||
                                  surface_->format->format == SDL_PIXELFORMAT_ARGB8888);
    return xrgbTarget ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
}

// Converted a band of rows at a time: a whole converted copy of a large atlas would
// add its full size to the peak memory of the moment it loads.
bool SdlRenderDevice::upload(SDL_Texture* texture, Uint32 format, const Image& image) {
    int pitch = image.width * 4;
    if (format == SDL_PIXELFORMAT_RGBA32)
        return SDL_UpdateTexture(texture, nullptr, image.rgba.data(), pitch) == 0;
    constexpr int kBandBytes = 256 * 1024;
    int rows = std::clamp(kBandBytes / pitch, 1, image.height);
    std::vector<std::uint8_t> converted(static_cast<std::size_t>(rows) * pitch);
    for (int top = 0; top < image.height; top += rows) {
        int band = std::min(rows, image.height - top);
        const std::uint8_t* source = image.rgba.data() + static_cast<std::size_t>(top) * pitch;
        SDL_Rect area{0, top, image.width, band};
        if (SDL_ConvertPixels(image.width, band, SDL_PIXELFORMAT_RGBA32, source, pitch, format,
                              converted.data(), pitch) != 0 ||
            SDL_UpdateTexture(texture, &area, converted.data(), pitch) != 0)
            return false;
    }
    return true;
}

void SdlRenderDevice::destroyTexture(TextureId texture) {
    auto found = textures_.find(texture);
    if (found == textures_.end()) return;
    dropPrescaled(texture);
    SDL_DestroyTexture(found->second.handle);
    textures_.erase(found);
}

bool SdlRenderDevice::isOpaque(TextureId texture) const {
    auto found = textures_.find(texture);
    return found != textures_.end() && found->second.opaque;
}

void SdlRenderDevice::beginFrame(Color4B clear) {
    calls_ = 0;
    clips_.clear();
    partial_ = false;
    owedClear_.owed = false;
    if (!renderer_) return;
    updateOutputSize();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    if (box_.hasMargins()) {
        drawBackdrop();
        applyClip();
    }
}

void SdlRenderDevice::beginPartialFrame() {
    calls_ = 0;
    clips_.clear();
    partial_ = true;
    owedClear_.owed = false;
    regions_.clear();
    if (renderer_) updateOutputSize();
}

// Cleared as beginFrame clears (the same fill, unblended), so a region redrawn holds
// exactly the pixels a whole frame would.
void SdlRenderDevice::beginRegion(const Rect& designRect, Color4B clear) {
    if (!renderer_ || !partial_) return;
    PixelRect region = toPixelRect(designRect);
    region = {std::max(region.left, 0), std::max(region.top, 0),
              std::min(region.right, outputWidth_), std::min(region.bottom, outputHeight_)};
    clips_.assign(1, region);
    if (region.empty()) return;
    SDL_Rect rect{region.left, region.top, region.right - region.left, region.bottom - region.top};
    owedClear_ = {rect, clear, true};
    regions_.push_back(rect);
    applyClip();
}

// The clear of a region waits for its first draw: when that is a plain copy of an
// opaque picture over the whole region (the scene's background), it would be
// overwritten at once and is skipped.
void SdlRenderDevice::payOwedClear() {
    if (!owedClear_.owed) return;
    owedClear_.owed = false;
    const Color4B clear = owedClear_.color;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(renderer_, &owedClear_.rect);
    applyClip();
}

void SdlRenderDevice::endRegion() {
    payOwedClear();
    clips_.clear();
    applyClip();
}

void SdlRenderDevice::drawTexturedQuad(TextureId id, const Rect& source, const Vec2 corners[4],
                                       Color4B modulate) {
    if (!renderer_ || clippedAway()) return;
    auto found = textures_.find(id);
    if (found == textures_.end() || !found->second.handle) return;
    const Texture& texture = found->second;
    SDL_Rect src{static_cast<int>(std::lround(source.getMinX())),
                 static_cast<int>(std::lround(source.getMinY())),
                 static_cast<int>(std::lround(source.size.width)),
                 static_cast<int>(std::lround(source.size.height))};
    if (src.w <= 0 || src.h <= 0) return;
    SDL_FPoint p[4];
    cornersToPixels(corners, p);
    Shape shape = classify(p);
    if (shape.degenerate) return;
    bool overwrites = shape.rectangle && texture.opaque && plainCopy(modulate, src, p, shape) &&
                      overwritesOwedClear(roundedBounds(p));
    if (overwrites)
        owedClear_.owed = false;
    else
        payOwedClear();
    if (shape.rectangle) {
        SDL_SetTextureColorMod(texture.handle, modulate.r, modulate.g, modulate.b);
        SDL_SetTextureAlphaMod(texture.handle, modulate.a);
        if (unscaledUpright(src, p, shape) &&
            copyInPieces(texture, src, roundedBounds(p), modulate)) {
            ++calls_;
            return;
        }
        if (texture.opaque)
            SDL_SetTextureBlendMode(texture.handle, plainCopy(modulate, src, p, shape)
                                                        ? SDL_BLENDMODE_NONE
                                                        : SDL_BLENDMODE_BLEND);
        Placement placement = placementFor(shape);
        if (copyTurnedPrescaled(id, src, destinationFor(shape, placement.angle, p), placement.angle,
                                placement.flip, modulate) ||
            copyRectangle(renderer_, texture.handle, src, p, shape))
            ++calls_;
        return;
    }
    // A skewed quad: only triangles can draw it. The colour rides on the vertices.
    float w = static_cast<float>(texture.width), h = static_cast<float>(texture.height);
    float u0 = src.x / w, u1 = (src.x + src.w) / w, v0 = src.y / h, v1 = (src.y + src.h) / h;
    SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    SDL_SetTextureColorMod(texture.handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture.handle, 255);
    SDL_SetTextureBlendMode(texture.handle, SDL_BLENDMODE_BLEND);
    drawGeometry(texture.handle, p, uv, modulate);
    ++calls_;
}

// A large, partly see-through picture copied at its own size onto covered: its clear pieces are
// skipped (blending would leave those pixels as they are) and, unfaded, its opaque pieces are
// copied plainly; pieces outside the clip are not issued at all. The blended pieces
// go first, then the plain ones, so the blend mode changes at most twice.
bool SdlRenderDevice::copyInPieces(const Texture& texture, const SDL_Rect& source,
                                   const SDL_Rect& covered, Color4B modulate) {
    if (texture.pieces.empty() || source.w * source.h < kMinPiecedArea) return false;
    SDL_Rect clip = activeClip();
    bool plainOpaque = modulate.a == 255;
    for (bool plainPass : {false, true}) {
        SDL_SetTextureBlendMode(texture.handle,
                                plainPass ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        for (const CoveragePiece& piece : texture.pieces) {
            if ((piece.opaque && plainOpaque) != plainPass) continue;
            SDL_Rect whole{piece.x, piece.y, piece.width, piece.height}, part, target;
            if (!SDL_IntersectRect(&whole, &source, &part)) continue;
            target = {covered.x + part.x - source.x, covered.y + part.y - source.y, part.w, part.h};
            if (SDL_HasIntersection(&target, &clip))
                SDL_RenderCopy(renderer_, texture.handle, &part, &target);
        }
    }
    SDL_SetTextureBlendMode(texture.handle,
                            SDL_BLENDMODE_BLEND);  // as every picture with alpha has
    return true;
}

// SDL's software renderer turns a copy by first cutting and scaling the source into a
// new picture of the destination's size (linear filtering, no blending, in ARGB), then
// turning that. The scaled picture depends only on the source, its rectangle and the
// size, so it is kept: the copy then turns the kept picture, which SDL takes as it is
// (its own size, the whole of it, the same layout), and every pixel comes out the same.
bool SdlRenderDevice::copyTurnedPrescaled(TextureId id, const SDL_Rect& source,
                                          const SDL_FRect& dst, double angle, SDL_RendererFlip flip,
                                          Color4B modulate) {
    if (!surface_ || (angle == 0 && flip == SDL_FLIP_NONE)) return false;
    SDL_Texture* scaled = prescaled(id, source, dst);
    if (!scaled) return false;
    SDL_SetTextureColorMod(scaled, modulate.r, modulate.g, modulate.b);
    SDL_SetTextureAlphaMod(scaled, modulate.a);
    SDL_RenderCopyExF(renderer_, scaled, nullptr, &dst, angle, nullptr, flip);
    return true;
}

// Made the way SDL makes it for each turned copy: an unblended, unmodulated linear
// stretch into an ARGB picture of the size SDL gives the destination (its truncated
// width and height).
SDL_Texture* SdlRenderDevice::prescaled(TextureId id, const SDL_Rect& source,
                                        const SDL_FRect& dst) {
    ScaledKey key{id,
                  source.x,
                  source.y,
                  source.w,
                  source.h,
                  static_cast<int>(dst.w),
                  static_cast<int>(dst.h)};
    if (key.width <= 0 || key.height <= 0) return nullptr;
    auto found = prescaled_.find(key);
    if (found != prescaled_.end()) return found->second;
    if (prescaled_.size() >= kMaxPrescaled) dropPrescaled();
    SDL_Texture* scaled = makePrescaled(textures_.at(id).handle, source, key.width, key.height);
    if (scaled) prescaled_.emplace(key, scaled);
    return scaled;
}

SDL_Texture* SdlRenderDevice::makePrescaled(SDL_Texture* from, const SDL_Rect& source, int width,
                                            int height) {
    SDL_Texture* scaled = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_TARGET, width, height);
    if (!scaled) return nullptr;
    SDL_Rect whole{0, 0, width, height};
    // The source's settings are put back: should this fail, it is copied as it was asked.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureColorMod(from, &r, &g, &b);
    SDL_GetTextureAlphaMod(from, &a);
    SDL_GetTextureBlendMode(from, &blend);
    SDL_SetTextureColorMod(from, 255, 255, 255);
    SDL_SetTextureAlphaMod(from, 255);
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
    bool made = SDL_SetRenderTarget(renderer_, scaled) == 0 &&
                SDL_RenderCopy(renderer_, from, &source, &whole) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureColorMod(from, r, g, b);
    SDL_SetTextureAlphaMod(from, a);
    SDL_SetTextureBlendMode(from, blend);
    if (!made) {
        SDL_DestroyTexture(scaled);
        return nullptr;
    }
    SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(scaled, SDL_ScaleModeLinear);  // SDL turns linear copies smoothly
    return scaled;
}

void SdlRenderDevice::dropPrescaled(TextureId id) {
    for (auto it = prescaled_.begin(); it != prescaled_.end();) {
        if (id != 0 && it->first.texture != id) {
            ++it;
            continue;
        }
        SDL_DestroyTexture(it->second);
        it = prescaled_.erase(it);
    }
}

// The output pixels SDL lets draws reach now: its clip, or the whole output.
SDL_Rect SdlRenderDevice::activeClip() const {
    SDL_Rect clip{0, 0, outputWidth_, outputHeight_};
    if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &clip);
    return clip;
}

// A plain copy onto covered writes every pixel of the owed clear's rectangle.
bool SdlRenderDevice::overwritesOwedClear(const SDL_Rect& covered) const {
    if (!owedClear_.owed) return false;
    SDL_Rect clip = activeClip(), inCopy, inClip;
    return SDL_IntersectRect(&covered, &owedClear_.rect, &inCopy) &&
           SDL_RectEquals(&inCopy, &owedClear_.rect) &&
           SDL_IntersectRect(&clip, &owedClear_.rect, &inClip) &&
           SDL_RectEquals(&inClip, &owedClear_.rect);
}

void SdlRenderDevice::drawSolidQuad(const Vec2 corners[4], Color4B color) {
    if (!renderer_ || clippedAway()) return;
    payOwedClear();
    SDL_FPoint p[4];
    cornersToPixels(corners, p);
    if (!allFinite(p)) return;
    if (isParallelogram(p) && onBoundingCorners(p)) {
        SDL_Rect bounds = roundedBounds(p);
        if (bounds.w <= 0 || bounds.h <= 0) return;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(renderer_, &bounds);
    } else {
        SDL_FPoint none[4] = {};
        drawGeometry(nullptr, p, none, color);
    }
    ++calls_;
}

void SdlRenderDevice::drawGeometry(SDL_Texture* texture, const SDL_FPoint p[4],
                                   const SDL_FPoint uv[4], Color4B color) {
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) vertices[i] = {p[i], sdlColor(color), uv[i]};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, vertices, 4, kIndices, 6);
}

SdlRenderDevice::PixelRect SdlRenderDevice::toPixelRect(const Rect& designRect) const {
    SDL_FPoint topLeft = toPixels({designRect.getMinX(), designRect.getMaxY()});
    SDL_FPoint bottomRight = toPixels({designRect.getMaxX(), designRect.getMinY()});
    return {static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y)),
            static_cast<int>(std::lround(bottomRight.x)),
            static_cast<int>(std::lround(bottomRight.y))};
}

void SdlRenderDevice::pushClip(const Rect& designRect) {
    PixelRect clip = toPixelRect(designRect);
    if (!clips_.empty() || box_.hasMargins()) {
        const PixelRect outer = clips_.empty() ? baseClip() : clips_.back();
        clip = {std::max(clip.left, outer.left), std::max(clip.top, outer.top),
                std::min(clip.right, outer.right), std::min(clip.bottom, outer.bottom)};
    }
    clips_.push_back(clip);
    applyClip();
}

void SdlRenderDevice::popClip() {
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
    const PixelRect clip = clips_.empty() ? baseClip() : clips_.back();
    SDL_Rect rect{clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderDevice::endFrame() {
    lastCalls_ = calls_;
    if (!renderer_) return;
    payOwedClear();
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    frameFinished_ = true;
    if (surface_) {
        SDL_RenderFlush(renderer_);
        if (window_ && partial_) {
            presentRegions();
        } else if (window_) {
            presentStretched();
        }
    } else {
        SDL_RenderPresent(renderer_);
    }
}

// One stretch of the whole frame into the window's design area: scaling each copy on
// its own costs SDL's software renderer a temporary surface per copy. Should the plain
// stretch be refused (a window surface of another format than the target's), SDL's
// general scaled blit does it. The margins come from the backdrop scaled once.
void SdlRenderDevice::presentStretched() {
    SDL_Surface* shown = SDL_GetWindowSurface(window_);
    if (!shown) return;
    Letterbox box = Letterbox::fit(designSize_, shown->w, shown->h);
    if (box.hasMargins()) {
        SDL_Surface* backdrop = backdropSurface(shown->w, shown->h, shown->format->format);
        if (backdrop) SDL_SetSurfaceBlendMode(backdrop, SDL_BLENDMODE_NONE);
        for (const OutputRect& band : box.margins()) {
            SDL_Rect margin = sdlRect(band), target = margin;
            if (margin.w <= 0 || margin.h <= 0) continue;
            if (backdrop)
                SDL_BlitSurface(backdrop, &margin, shown, &target);
            else
                SDL_FillRect(shown, &margin, SDL_MapRGB(shown->format, 0, 0, 0));
        }
    }
    SDL_Rect area{box.left, box.top, box.width, box.height};
    bool stretched = shown->format->format == surface_->format->format &&
                     SDL_SoftStretchLinear(surface_, nullptr, shown, &area) == 0;
    if (!stretched) {
        SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(surface_, nullptr, shown, &area);
    }
    SDL_UpdateWindowSurface(window_);
}

// Each redrawn region stretched on its own, out to whole window pixels, and only those
// shown. Linear sampling at a region's edge may differ from the whole stretch by a
// shade; the next whole frame (an expose, a resize) shows the exact stretch again.
void SdlRenderDevice::presentRegions() {
    SDL_Surface* shown = SDL_GetWindowSurface(window_);
    if (!shown || regions_.empty()) return;
    if (shown->w == surface_->w && shown->h == surface_->h &&
        shown->format->format == surface_->format->format) {
        SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
        for (SDL_Rect& rect : regions_) SDL_BlitSurface(surface_, &rect, shown, &rect);
        SDL_UpdateWindowSurfaceRects(window_, regions_.data(), static_cast<int>(regions_.size()));
        return;
    }
    double fx = static_cast<double>(shown->w) / surface_->w;
    double fy = static_cast<double>(shown->h) / surface_->h;
    std::vector<SDL_Rect> targets;
    for (const SDL_Rect& rect : regions_) {
        int x0 = static_cast<int>(std::floor(rect.x * fx));
        int y0 = static_cast<int>(std::floor(rect.y * fy));
        int x1 = std::min(shown->w, static_cast<int>(std::ceil((rect.x + rect.w) * fx)));
        int y1 = std::min(shown->h, static_cast<int>(std::ceil((rect.y + rect.h) * fy)));
        int sx0 = std::max(0, static_cast<int>(std::floor(x0 / fx)));
        int sy0 = std::max(0, static_cast<int>(std::floor(y0 / fy)));
        int sx1 = std::min(surface_->w, static_cast<int>(std::ceil(x1 / fx)));
        int sy1 = std::min(surface_->h, static_cast<int>(std::ceil(y1 / fy)));
        SDL_Rect source{sx0, sy0, sx1 - sx0, sy1 - sy0};
        SDL_Rect target{x0, y0, x1 - x0, y1 - y0};
        if (source.w <= 0 || source.h <= 0 || target.w <= 0 || target.h <= 0) continue;
        bool stretched = shown->format->format == surface_->format->format &&
                         SDL_SoftStretchLinear(surface_, &source, shown, &target) == 0;
        if (!stretched) {
            SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
            SDL_BlitScaled(surface_, &source, shown, &target);
        }
        targets.push_back(target);
    }
    if (!targets.empty())
        SDL_UpdateWindowSurfaceRects(window_, targets.data(), static_cast<int>(targets.size()));
}

Image SdlRenderDevice::readPixels() {
    if (!renderer_ || !frameFinished_) return {};
    if (window_) return readWindowSurface();
    return surface_ ? readSurface() : readTarget();
}

Image SdlRenderDevice::readSurface() const {
    SDL_RenderFlush(renderer_);
    Image image = Image::filled(surface_->w, surface_->h, colors::TRANSPARENT);
    if (SDL_LockSurface(surface_) != 0) return {};
    std::size_t row = static_cast<std::size_t>(surface_->w) * 4;
    const auto* pixels = static_cast<const std::uint8_t*>(surface_->pixels);
    for (int y = 0; y < surface_->h; ++y)
        std::memcpy(&image.rgba[y * row], pixels + static_cast<std::size_t>(y) * surface_->pitch,
                    row);
    SDL_UnlockSurface(surface_);
    return image;
}

Image SdlRenderDevice::readWindowSurface() const {
    SDL_Surface* shown = SDL_GetWindowSurface(window_);
    if (!shown || shown->w <= 0 || shown->h <= 0) return {};
    Image image = Image::filled(shown->w, shown->h, colors::TRANSPARENT);
    if (SDL_LockSurface(shown) != 0) return {};
    int converted =
        SDL_ConvertPixels(shown->w, shown->h, shown->format->format, shown->pixels, shown->pitch,
                          SDL_PIXELFORMAT_RGBA32, image.rgba.data(), shown->w * 4);
    SDL_UnlockSurface(shown);
    return converted == 0 ? image : Image{};
}

Image SdlRenderDevice::readTarget() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return {};
    Image image = Image::filled(w, h, colors::TRANSPARENT);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             w * 4) != 0)
        return {};
    return image;
}

void SdlRenderDevice::updateOutputSize() {
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_) != 0) {
        outputWidth_ = outputHeight_ = 0;
    }
    box_ = Letterbox::fit(designSize_, outputWidth_, outputHeight_);
}

SDL_FPoint SdlRenderDevice::toPixels(Vec2 design) const {
    SDL_FPoint p;
    box_.toOutput(design, p.x, p.y);
    return p;
}

void SdlRenderDevice::cornersToPixels(const Vec2 corners[4], SDL_FPoint out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = toPixels(corners[i]);
}

}  // namespace eng::backend
