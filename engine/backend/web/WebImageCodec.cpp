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
}  // namespace

// The pixels stay in the page's bitmap: the render device uploads it to WebGL itself.
Image WebImageCodec::load(const std::string& path) {
    int width = 0;
    int height = 0;
    if (!web_image_size(path.c_str(), &width, &height) || width <= 0 || height <= 0) return {};
    Image image;
    image.width = width;
    image.height = height;
    image.held = path;
    return image;
}

bool WebImageCodec::savePng(const Image&, const std::string& path) {
    std::fprintf(stderr, "images: a page cannot write %s\n", path.c_str());
    return false;
}

}  // namespace eng::backend
