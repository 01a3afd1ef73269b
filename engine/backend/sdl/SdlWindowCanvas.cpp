/*
 * Supplies the memory a frame is drawn on, then puts that frame on the window. pixels() runs first
 * and picks the path: the surface's own memory, or staged_ when the layout differs. show() tells
 * the paths apart by whether staged_ is empty, so it must stay untouched between the two calls.
 */
#include "backend/sdl/SdlWindowCanvas.h"

namespace eng::backend {

bool SdlWindowCanvas::suits(const SDL_Surface* surface) {
    Uint32 format = surface->format->format;
    // The stride is handed out in whole 4-byte pixels, so a pitch of 2560 bytes becomes 640.
    return (format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888) &&
           surface->pitch % 4 == 0 && !SDL_MUSTLOCK(surface);
}

// Asked again each frame: a resized window gets a new surface. A window's surface
// is never run-length encoded, so it needs no lock.
raster::PixelTarget SdlWindowCanvas::pixels() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->w <= 0 || surface->h <= 0) return {};
    if (suits(surface)) {
        staged_.clear();
        return {static_cast<raster::Pixel*>(surface->pixels), surface->w, surface->h,
                surface->pitch / 4};
    }
    // Kept from frame to frame, as the window's own pixels would be.
    if (stagedWidth_ != surface->w || stagedHeight_ != surface->h || staged_.empty()) {
        stagedWidth_ = surface->w;
        stagedHeight_ = surface->h;
        staged_.assign(static_cast<std::size_t>(stagedWidth_) * stagedHeight_, 0);
    }
    return {staged_.data(), stagedWidth_, stagedHeight_, stagedWidth_};
}

void SdlWindowCanvas::show(const std::vector<raster::PixelRect>* onlyThese) {
    rects_.clear();
    if (onlyThese) {
        for (const raster::PixelRect& r : *onlyThese)
            if (!r.empty()) rects_.push_back({r.left, r.top, r.width(), r.height()});
        // A null list means the whole frame; a list with nothing to show leaves the window alone.
        if (rects_.empty()) return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface && !staged_.empty()) {
        if (!onlyThese) rects_.push_back({0, 0, stagedWidth_, stagedHeight_});
        convertInto(surface);
    }
    if (!onlyThese)
        SDL_UpdateWindowSurface(window_);
    else
        SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

void SdlWindowCanvas::convertInto(SDL_Surface* surface) {
    // The window may have been resized since pixels(), and staged_ still has the old row length.
    if (surface->w != stagedWidth_ || surface->h != stagedHeight_) return;
    if (SDL_LockSurface(surface) != 0) return;
    auto* out = static_cast<Uint8*>(surface->pixels);
    int bytes = surface->format->BytesPerPixel;
    for (SDL_Rect& r : rects_) {
        SDL_Rect whole{0, 0, stagedWidth_, stagedHeight_};
        // Clipped in place, so show() sends the clipped rectangle too: x -5, width 20 becomes x 0,
        // width 15.
        if (!SDL_IntersectRect(&r, &whole, &r)) continue;
        const raster::Pixel* from =
            staged_.data() + static_cast<std::size_t>(r.y) * stagedWidth_ + r.x;
        // With 2-byte pixels and a pitch of 1280, (10, 3) starts at byte 3 * 1280 + 10 * 2 = 3860.
        Uint8* to = out + static_cast<std::size_t>(r.y) * surface->pitch +
                    static_cast<std::size_t>(r.x) * bytes;
        SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, from, stagedWidth_ * 4,
                          surface->format->format, to, surface->pitch);
    }
    SDL_UnlockSurface(surface);
}

}  // namespace eng::backend
