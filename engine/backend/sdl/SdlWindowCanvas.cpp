#include "backend/sdl/SdlWindowCanvas.h"

namespace eng::backend {

bool SdlWindowCanvas::suits(SDL_Window* window) {
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) return false;
    Uint32 format = surface->format->format;
    return (format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888) &&
           surface->pitch % 4 == 0;
}

// Asked again each frame: a resized window gets a new surface. A window's surface
// is never run-length encoded, so it needs no lock.
raster::PixelTarget SdlWindowCanvas::pixels() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return {};
    return {static_cast<raster::Pixel*>(surface->pixels), surface->w, surface->h,
            surface->pitch / 4};
}

void SdlWindowCanvas::show(const std::vector<raster::PixelRect>* onlyThese) {
    if (!onlyThese) {
        SDL_UpdateWindowSurface(window_);
        return;
    }
    rects_.clear();
    for (const raster::PixelRect& r : *onlyThese)
        if (!r.empty()) rects_.push_back({r.left, r.top, r.width(), r.height()});
    if (!rects_.empty())
        SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

}  // namespace eng::backend
