#include "backend/sdl/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>

namespace eng::backend {

namespace {

// Copies the decoded pixels straight into the image: one copy, and none at all of
// the intermediate surface a general conversion would make (for the big atlases
// that was a second and third picture of ten megabytes at once).
Image fromSurface(SDL_Surface* decoded) {
    if (decoded->w <= 0 || decoded->h <= 0) return {};
    Image image;
    image.width = decoded->w;
    image.height = decoded->h;
    const int row = decoded->w * 4;
    image.rgba.resize(static_cast<std::size_t>(row) * static_cast<std::size_t>(decoded->h));
    bool copied =
        !SDL_ISPIXELFORMAT_INDEXED(decoded->format->format) && SDL_LockSurface(decoded) == 0;
    if (copied) {
        copied =
            SDL_ConvertPixels(decoded->w, decoded->h, decoded->format->format, decoded->pixels,
                              decoded->pitch, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), row) == 0;
        SDL_UnlockSurface(decoded);
    }
    if (copied) return image;
    // Palette images (and anything SDL cannot convert in place) take the long way.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return {};
    copied = SDL_LockSurface(rgba) == 0;
    if (copied) {
        const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(&image.rgba[static_cast<std::size_t>(y) * row],
                        pixels + static_cast<std::size_t>(y) * rgba->pitch, row);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return copied ? image : Image{};
}

bool consistent(const Image& image) {
    return !image.empty() && image.rgba.size() == static_cast<std::size_t>(image.width) *
                                                      static_cast<std::size_t>(image.height) * 4;
}

}  // namespace

SdlImageCodec::~SdlImageCodec() { shutdown(); }

void SdlImageCodec::start() {
    if (started_) return;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    started_ = true;
}

void SdlImageCodec::shutdown() {
    if (!started_) return;
    IMG_Quit();
    started_ = false;
}

Image SdlImageCodec::load(const std::string& path) {
    start();
    SDL_Surface* decoded = IMG_Load(path.c_str());
    if (!decoded) return {};
    Image image = fromSurface(decoded);
    SDL_FreeSurface(decoded);
    return image;
}

bool SdlImageCodec::savePng(const Image& image, const std::string& path) {
    if (!consistent(image) || path.empty()) return false;
    start();
    // SDL only reads the pixels here; the cast does not let it write them.
    void* pixels = const_cast<std::uint8_t*>(image.rgba.data());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels, image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    std::string partial = path + ".partial";
    bool written = IMG_SavePNG(surface, partial.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (written && std::rename(partial.c_str(), path.c_str()) == 0) return true;
    std::remove(partial.c_str());
    return false;
}

}  // namespace eng::backend
