#include "backend/sdl/SdlTextRasterizer.h"

#include <algorithm>
#include <cmath>

namespace eng::backend {

namespace {

int widthOf(TTF_Font* font, const std::string& utf8) {
    // SDL_ttf refuses empty strings; an empty line is simply zero wide.
    if (utf8.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return std::max(0, w);
}

// std::lround of a value from 0 to 255 or so, without the call: in double the sum is
// exact, and truncating it is the floor.
long rounded(float value) { return static_cast<long>(static_cast<double>(value) + 0.5); }

// Straight-alpha "over": src drawn on top of the pixel at dst.
void blendPixel(std::uint8_t* dst, Color4B src) {
    // Most pixels land on clear ones or are opaque: the formula below gives src
    // exactly then, at a fraction of the cost.
    if (dst[3] == 0 || src.a == 255) {
        dst[0] = src.r;
        dst[1] = src.g;
        dst[2] = src.b;
        dst[3] = src.a;
        return;
    }
    float sa = src.a / 255.0f, da = dst[3] / 255.0f;
    float outA = sa + da * (1 - sa);
    if (outA <= 0) return;
    auto mix = [&](std::uint8_t s, std::uint8_t d) {
        return static_cast<std::uint8_t>(rounded((s * sa + d * da * (1 - sa)) / outA));
    };
    dst[0] = mix(src.r, dst[0]);
    dst[1] = mix(src.g, dst[1]);
    dst[2] = mix(src.b, dst[2]);
    dst[3] = static_cast<std::uint8_t>(rounded(outA * 255));
}

// Blends the RGBA32 pixels of a rendered line over image, scaled by alpha; what falls
// outside image is left out.
void blendRgba(Image& image, const SDL_Surface* rgba, std::uint8_t alpha, int left, int top) {
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    const int x0 = std::max(0, -left), x1 = std::min(rgba->w, image.width - left);
    const int y0 = std::max(0, -top), y1 = std::min(rgba->h, image.height - top);
    if (x1 <= x0) return;
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * rgba->pitch;
        std::uint8_t* out =
            &image.rgba[(static_cast<std::size_t>(top + y) * image.width + left + x0) * 4];
        for (int x = x0; x < x1; ++x, out += 4) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
            auto a = static_cast<std::uint8_t>(p[3] * alpha / 255);
            if (a > 0) blendPixel(out, {p[0], p[1], p[2], a});
        }
    }
}

// Renders utf8 in color and blends it over image with its top-left at (left, top).
void blendText(Image& image, TTF_Font* font, const std::string& utf8, Color4B color, int left,
               int top) {
    // Rendered fully opaque because blendRgba applies color.a afterwards; passing it here too
    // would fade the text twice.
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(font, utf8.c_str(), {color.r, color.g, color.b, 255});
    if (!rendered) return;
    // RGBA32 means the bytes r, g, b, a in memory on either endianness, the order blendRgba
    // indexes.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return;
    if (SDL_LockSurface(rgba) == 0) {
        blendRgba(image, rgba, color.a, left, top);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
}

}  // namespace

SdlTextRasterizer::~SdlTextRasterizer() { shutdown(); }

bool SdlTextRasterizer::start() {
    // SDL_ttf counts its inits, so started_ keeps it to one TTF_Init for the one TTF_Quit in
    // shutdown. A failed init is tried again on the next call.
    if (!started_) started_ = TTF_Init() == 0;
    return started_;
}

void SdlTextRasterizer::shutdown() {
    // Handles have to be closed before TTF_Quit. fonts_ and ids_ are left alone, which is what
    // lets old ids reopen their files.
    for (auto& [path, face] : faces_) {
        if (face.fill) TTF_CloseFont(face.fill);
        if (face.outline) TTF_CloseFont(face.outline);
    }
    faces_.clear();
    if (started_) TTF_Quit();
    started_ = false;
}

TTF_Font* SdlTextRasterizer::openHandle(const std::string& path, int size) {
    if (!start()) return nullptr;
    TTF_Font* handle = TTF_OpenFont(path.c_str(), size);
    if (!handle) return nullptr;
    TTF_SetFontHinting(handle, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(handle, 1);
    return handle;
}

TTF_Font* SdlTextRasterizer::sized(TTF_Font*& handle, int& handleSize, const std::string& path,
                                   int size) {
    if (!handle) {
        handle = openHandle(path, size);
        // A failed open leaves a null handle and size 0, so the next call tries the file again.
        handleSize = handle ? size : 0;
        return handle;
    }
    if (handleSize != size) {
        // Sizing a handle is what opening one at that size does; it also drops its glyph cache.
        if (TTF_SetFontSize(handle, size) != 0) return nullptr;
        handleSize = size;
    }
    return handle;
}

FontId SdlTextRasterizer::openFont(const std::string& path, int pixelSize) {
    if (path.empty() || pixelSize <= 0) return 0;
    auto known = ids_.find({path, pixelSize});
    if (known != ids_.end()) return known->second;
    // The entry stays even when the file fails to open, but no id is recorded, so a later openFont
    // makes a fresh attempt.
    Face& face = faces_[path];
    if (!sized(face.fill, face.fillSize, path, pixelSize)) return 0;
    // Incremented first, so ids start at 1 and 0 is left to mean failure.
    FontId id = ++lastId_;
    fonts_[id] = {path, pixelSize};
    ids_[{path, pixelSize}] = id;
    return id;
}

TTF_Font* SdlTextRasterizer::fillFor(FontId id) {
    auto found = fonts_.find(id);
    if (found == fonts_.end()) return nullptr;
    const Font& font = found->second;
    Face& face = faces_[font.path];
    return sized(face.fill, face.fillSize, font.path, font.size);
}

TTF_Font* SdlTextRasterizer::outlineFor(FontId id, int width) {
    auto found = fonts_.find(id);
    if (found == fonts_.end()) return nullptr;
    const Font& font = found->second;
    Face& face = faces_[font.path];
    TTF_Font* handle = sized(face.outline, face.outlineSize, font.path, font.size);
    // Changing the outline drops the handle's cached glyphs, so it is set only when the width
    // differs.
    if (handle && TTF_GetFontOutline(handle) != width) TTF_SetFontOutline(handle, width);
    return handle;
}

FontMetrics SdlTextRasterizer::metrics(FontId id) {
    TTF_Font* font = fillFor(id);
    if (!font) return {};
    return {TTF_FontAscent(font), TTF_FontDescent(font), TTF_FontLineSkip(font)};
}

int SdlTextRasterizer::measureWidth(FontId id, const std::string& utf8) {
    TTF_Font* font = fillFor(id);
    return font ? widthOf(font, utf8) : 0;
}

Image SdlTextRasterizer::renderLine(FontId id, const std::string& utf8, Color4B fill,
                                    int outlineWidth, Color4B outlineColor) {
    TTF_Font* font = fillFor(id);
    if (!font) return {};
    int outline = std::max(0, outlineWidth);
    // The outline adds its width on both sides: text 40 wide with an outline of 2 makes an image
    // 44 wide.
    int width = widthOf(font, utf8) + 2 * outline;
    int height = TTF_FontLineSkip(font) + 2 * outline;
    // Clear pixels carry the colour at their edge, so filtering fringes stay in tone.
    Color4B clear = outline > 0 ? outlineColor : fill;
    clear.a = 0;
    Image image = Image::filled(width, height, clear);
    if (utf8.empty()) return image;
    if (outline > 0) {
        // Outlined glyphs already extend past the plain ones by the outline's width, so they start
        // at the corner and the fill is shifted in to match. Without an outline handle the fill is
        // still drawn.
        if (TTF_Font* handle = outlineFor(id, outline))
            blendText(image, handle, utf8, outlineColor, 0, 0);
    }
    blendText(image, font, utf8, fill, outline, outline);
    return image;
}

}  // namespace eng::backend
