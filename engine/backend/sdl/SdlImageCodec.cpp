#include "backend/sdl/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>

namespace eng::backend {

namespace {

Image fromSurface(SDL_Surface* decoded) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return {};
    Image image = Image::filled(rgba->w, rgba->h, colors::TRANSPARENT);
    if (SDL_LockSurface(rgba) == 0) {
        std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
        const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(&image.rgba[y * row], pixels + static_cast<std::size_t>(y) * rgba->pitch,
                        row);
        SDL_UnlockSurface(rgba);
    } else {
        image = {};
    }
    SDL_FreeSurface(rgba);
    return image;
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
