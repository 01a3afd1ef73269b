/*
 * Measures lines of text and draws them into straight-alpha images, using font handles that all
 * sizes of a file share. An id leads to a path and size in fonts_, the path leads to its handles
 * in faces_, and sized() brings the handle to that size. A handle keeps the size of its last use,
 * so the public calls fetch it again through fillFor or outlineFor instead of storing it.
 * renderLine lays the outline down first and blends the fill over it.
 */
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

// Straight-alpha "over": src drawn on top of dst.
void blendPixel(Image& image, int x, int y, Color4B src) {
    Color4B dst = image.pixel(x, y);
    // Most pixels land on clear ones or are opaque: the formula below gives src
    // exactly then, at a fraction of the cost.
    if (dst.a == 0 || src.a == 255) {
        image.setPixel(x, y, src);
        return;
    }
    // White at alpha 128 over black at alpha 128 gives outA of about 0.752, stored as alpha 192,
    // and colour channels of 170. Dividing by outA keeps the result straight rather than
    // premultiplied.
    float sa = src.a / 255.0f, da = dst.a / 255.0f;
    float outA = sa + da * (1 - sa);
    if (outA <= 0) return;
    auto mix = [&](std::uint8_t s, std::uint8_t d) {
        return static_cast<std::uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / outA));
    };
    image.setPixel(x, y,
                   {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b),
                    static_cast<std::uint8_t>(std::lround(outA * 255))});
}

// Blends the RGBA32 pixels of a rendered line over image, scaled by alpha.
void blendRgba(Image& image, const SDL_Surface* rgba, std::uint8_t alpha, int left, int top) {
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, since a surface may pad them beyond w * 4 bytes.
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
            // The glyph's coverage times the text's alpha, rounded down: 128 and 128 give 64.
            // Pixels that come to 0 are skipped, so the image keeps its tinted clear colour there.
            auto a = static_cast<std::uint8_t>(p[3] * alpha / 255);
            if (a > 0) blendPixel(image, left + x, top + y, {p[0], p[1], p[2], a});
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
