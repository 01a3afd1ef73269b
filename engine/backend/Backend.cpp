/*
 * Gives bounds-checked access to Image pixels and holds the one installed Backend. Reads outside a
 * picture yield transparent black and writes there are dropped, while negative sizes passed to
 * filled() become zero.
 */
#include "backend/Backend.h"

#include <algorithm>

#include "backend/NullBackend.h"

namespace eng::backend {

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

Image Image::filled(int width, int height, Color4B c) {
    Image image;
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = c.r;
        image.rgba[i + 1] = c.g;
        image.rgba[i + 2] = c.b;
        image.rgba[i + 3] = c.a;
    }
    return image;
}

namespace {
std::unique_ptr<Backend>& installed() {
    // Created on first use, so get() has a backend to return even before any install().
    static std::unique_ptr<Backend> backend = std::make_unique<NullBackend>();
    return backend;
}
}  // namespace

Backend& Backend::get() { return *installed(); }

void Backend::install(std::unique_ptr<Backend> backend) {
    // The assignment destroys the previous backend, so references obtained earlier through get()
    // must not be used afterwards.
    installed() = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

}  // namespace eng::backend
