#include "backend/web/WebImageCodec.h"

#include <emscripten.h>

#include <cstdio>

namespace eng::backend {

namespace {
// Width and height of the decoded picture, or 0 when there is none.
EM_JS(int, web_image_size, (const char* path, int* width, int* height), {
    const size = Module.web.images.size(UTF8ToString(path));
    if (!size) return 0;
    HEAP32[width >> 2] = size.width;
    HEAP32[height >> 2] = size.height;
    return 1;
});

// The decoded picture's straight RGBA pixels into out (width x height x 4 bytes); 0
// when they cannot be read.
EM_JS(int, web_image_pixels, (const char* path, unsigned char* out, int width, int height), {
    const pixels = Module.web.images.pixels(UTF8ToString(path), width, height);
    if (!pixels) return 0;
    HEAPU8.set(pixels, out);
    return 1;
});
}  // namespace

namespace {
// The picture's size as the browser decoded it, with no pixels yet; false when it has none.
bool sizedImage(const std::string& path, Image& image) {
    int width = 0;
    int height = 0;
    if (!web_image_size(path.c_str(), &width, &height) || width <= 0 || height <= 0) return false;
    image.width = width;
    image.height = height;
    return true;
}
}  // namespace

Image WebImageCodec::load(const std::string& path) {
    if (withPixels_) return loadPixels(path);
    Image image;
    if (!sizedImage(path, image)) return {};
    image.held = path;
    return image;
}

Image WebImageCodec::loadPixels(const std::string& path) {
    Image image;
    if (!sizedImage(path, image)) return {};
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    if (!web_image_pixels(path.c_str(), image.rgba.data(), image.width, image.height)) {
        std::fprintf(stderr, "images: cannot read the pixels of %s\n", path.c_str());
        return {};
    }
    return image;
}

bool WebImageCodec::savePng(const Image&, const std::string& path) {
    std::fprintf(stderr, "images: a page cannot write %s\n", path.c_str());
    return false;
}

}  // namespace eng::backend
