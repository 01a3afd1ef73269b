#include "backend/web/CanvasOutput.h"

#include <emscripten.h>
#include <emscripten/html5.h>

namespace eng::backend {

namespace {
EM_JS(int, web_canvas_open_2d, (), {
    const canvas = document.getElementById('canvas');
    // No alpha: nothing of the page shows through, and the browser may skip blending.
    const context = canvas && canvas.getContext('2d', {alpha : false});
    if (!context) return 0;
    Module.web.canvas2d = context;
    return 1;
});

// Straight RGBA bytes, width x height, onto the canvas at (x, y).
EM_JS(void, web_canvas_put, (const void* rgba, int x, int y, int width, int height), {
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    Module.web.canvas2d.putImageData(new ImageData(bytes, width, height), x, y);
});

// 0xAARRGGBB to the bytes R, G, B, A in memory (this machine is little-endian), opaque:
// a frame has no alpha of its own.
constexpr std::uint32_t canvasOrder(raster::Pixel p) {
    return 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}
}  // namespace

bool CanvasOutput::open() { return web_canvas_open_2d() != 0; }

raster::PixelTarget CanvasOutput::pixels() {
    int width = 0, height = 0;
    emscripten_get_canvas_element_size("#canvas", &width, &height);
    if (width != width_ || height != height_) {
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
    }
    if (pixels_.empty()) return {};
    return {pixels_.data(), width_, height_, width_};
}

void CanvasOutput::show(const std::vector<raster::PixelRect>* onlyThese) {
    raster::PixelRect whole{0, 0, width_, height_};
    if (!onlyThese) return put(whole);
    for (const raster::PixelRect& rect : *onlyThese) put(rect.intersected(whole));
}

void CanvasOutput::put(const raster::PixelRect& rect) {
    if (rect.empty()) return;
    rgba_.resize(static_cast<std::size_t>(rect.width()) * rect.height());
    std::uint32_t* out = rgba_.data();
    for (int y = rect.top; y < rect.bottom; ++y) {
        const raster::Pixel* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
        for (int x = rect.left; x < rect.right; ++x) *out++ = canvasOrder(row[x]);
    }
    web_canvas_put(rgba_.data(), rect.left, rect.top, rect.width(), rect.height());
}

}  // namespace eng::backend
