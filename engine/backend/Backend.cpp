/*
 * Bounds-checked pixel access and solid fills for pictures in memory, and the one slot that holds
 * the services in use. The slot starts with the null services, so get() has an object to return
 * before anything is installed.
 */
#include "backend/Backend.h"

#include <algorithm>
#include <cstring>

#include "backend/NullBackend.h"

namespace eng::backend {

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Widened before multiplying, so the offset is not computed in int. Pixel (1, 2) of a picture
    // 10 wide starts at byte (2 * 10 + 1) * 4 = 84.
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
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    image.rgba.resize(pixels * 4);
    // A word at a time (the bytes in the same order): a label fills its canvas at
    // every change of its text.
    const std::uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    std::uint8_t* out = image.rgba.data();
    for (std::size_t i = 0; i < pixels; ++i) std::memcpy(out + i * 4, &word, sizeof word);
    return image;
}

namespace {
std::unique_ptr<Backend>& installed() {
    static std::unique_ptr<Backend> backend = std::make_unique<NullBackend>();
    return backend;
}
}  // namespace

Backend& Backend::get() { return *installed(); }

void Backend::install(std::unique_ptr<Backend> backend) {
    // Assigning destroys the previous set, so references taken from get() before this call must
    // not be used after it.
    installed() = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

}  // namespace eng::backend
