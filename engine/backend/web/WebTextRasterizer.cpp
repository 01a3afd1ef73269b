/*
 * Turns lines of UTF-8 text into RGBA images by calling the page's JavaScript text functions.
 * openFont pairs a page face with a pixel size, stores the metrics and gives out an id; the other
 * calls look that id up, so a font has to be opened first. An unknown id gives zero metrics, zero
 * width or an empty image.
 */
#include "backend/web/WebTextRasterizer.h"

#include <emscripten.h>

#include <cstdint>

namespace eng::backend {

namespace {
EM_JS(int, web_font_face, (const char* path), { return Module.web.text.face(UTF8ToString(path)); });
// HEAP32 is indexed in 4-byte ints, hence the shift of the byte address; the order written here
// must match how openFont reads values.
EM_JS(void, web_font_metrics, (int face, int pixelSize, int* out), {
    const m = Module.web.text.metrics(face, pixelSize);
    HEAP32[out >> 2] = m.ascent;
    HEAP32[(out >> 2) + 1] = m.descent;
    HEAP32[(out >> 2) + 2] = m.lineSkip;
});
EM_JS(int, web_text_width, (int face, int pixelSize, const char* text),
      { return Module.web.text.width(face, pixelSize, UTF8ToString(text)); });
// JavaScript receives a 32-bit integer as signed, so a red of 128 or more would arrive negative
// without >>> 0. subarray is a view, so pixels written to it land directly in the caller's buffer.
EM_JS(int, web_text_render,
      (int face, int pixelSize, const char* text, int ascent, int width, int height,
       std::uint32_t fill, int outline, std::uint32_t outlineColor, std::uint8_t* out),
      {
          return Module.web.text.render(face, pixelSize, UTF8ToString(text), ascent, width, height,
                                        fill >>> 0, outline, outlineColor >>> 0,
                                        HEAPU8.subarray(out, out + width * height * 4))
                     ? 1
                     : 0;
      });

// 0xRRGGBBAA, as the page reads a colour.
std::uint32_t packed(Color4B c) {
    return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) |
           std::uint32_t{c.a};
}
}  // namespace

FontId WebTextRasterizer::openFont(const std::string& path, int pixelSize) {
    if (pixelSize <= 0) return 0;
    auto key = std::make_pair(path, pixelSize);
    if (auto found = opened_.find(key); found != opened_.end()) return found->second;
    int face = web_font_face(path.c_str());
    if (face <= 0) return 0;
    Font font;
    font.face = face;
    font.pixelSize = pixelSize;
    int values[3] = {};
    web_font_metrics(face, pixelSize, values);
    font.metrics.ascent = values[0];
    font.metrics.descent = values[1];
    font.metrics.lineSkip = values[2];
    // Ids start at 1 because 0 means failure, and fonts are never removed, so size() + 1 is always
    // unused.
    FontId id = static_cast<FontId>(fonts_.size() + 1);
    fonts_[id] = font;
    opened_[key] = id;
    return id;
}

const WebTextRasterizer::Font* WebTextRasterizer::find(FontId font) const {
    auto found = fonts_.find(font);
    return found == fonts_.end() ? nullptr : &found->second;
}

FontMetrics WebTextRasterizer::metrics(FontId font) {
    const Font* f = find(font);
    return f ? f->metrics : FontMetrics{};
}

int WebTextRasterizer::measureWidth(FontId font, const std::string& utf8) {
    const Font* f = find(font);
    if (!f || utf8.empty()) return 0;
    return web_text_width(f->face, f->pixelSize, utf8.c_str());
}

Image WebTextRasterizer::renderLine(FontId font, const std::string& utf8, Color4B fill,
                                    int outlineWidth, Color4B outlineColor) {
    const Font* f = find(font);
    if (!f) return {};
    int outline = outlineWidth > 0 ? outlineWidth : 0;
    Image image;
    // The outline needs room on both sides: text 100 wide with an outline of 2 gives an image 104
    // wide.
    image.width = measureWidth(font, utf8) + 2 * outline;
    image.height = f->metrics.lineSkip + 2 * outline;
    if (image.width <= 0 || image.height <= 0) return {};
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    if (!web_text_render(f->face, f->pixelSize, utf8.c_str(), f->metrics.ascent, image.width,
                         image.height, packed(fill), outline, packed(outlineColor),
                         image.rgba.data())) {
        return {};
    }
    return image;
}

}  // namespace eng::backend
