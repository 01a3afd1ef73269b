/*
 * Renders text through SDL_ttf into an Image whose alpha is the glyph coverage. The font path and
 * the cache of opened fonts are shared by all calls, so openFont must come before render, which
 * otherwise returns an empty image.
 */
#include "TextMask.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <map>
#include <utility>

namespace {

std::string fontPath;
std::map<std::pair<int, int>, TTF_Font*> fonts;

TTF_Font* fontFor(int size, int outline) {
    auto key = std::make_pair(size, outline);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(fontPath.c_str(), size, 0);
    if (f) {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        TTF_SetFontOutline(f, outline);
    }
    // A failed open is stored as null too, so it is not tried again until closeFonts empties the
    // cache.
    fonts[key] = f;
    return f;
}

}  // namespace

bool TextMask::openFont(const std::string& path) {
    if (!TTF_WasInit() && TTF_Init() != 0) return false;
    fontPath = path;
    TTF_Font* probe = fontFor(32, 0);
    if (!probe)
        std::fprintf(stderr, "artgen: cannot open font %s: %s\n", path.c_str(), TTF_GetError());
    return probe != nullptr;
}

void TextMask::closeFonts() {
    for (auto& entry : fonts)
        if (entry.second) TTF_CloseFont(entry.second);
    // The path stays set, so a later render opens its font again.
    fonts.clear();
}

Image TextMask::render(const std::string& text, int size, int outline) {
    TTF_Font* font = fontPath.empty() ? nullptr : fontFor(size, outline);
    if (!font) return {};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return {};
    Image out(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // pitch can exceed w * 4, so it sets the step between rows.
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            float a = row[x * 4 + 3] / 255.0f;
            // Premultiplied white, so the colour channels equal alpha.
            out.at(x, y) = {a, a, a, a};
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}
