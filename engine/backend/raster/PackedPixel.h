#pragma once
// One pixel in a 32-bit word, 0xAARRGGBB, its colour premultiplied by its alpha:
// the layout of the X server's and most desktops' window surfaces, so a frame is
// shown without converting it. Two channels are worked on at once in the halves of
// a word (red and blue, then alpha and green), which keeps blending to a handful of
// integer operations a pixel.

#include <cstdint>

#include "base/Types.h"

namespace eng::backend::raster {

using Pixel = std::uint32_t;

constexpr Pixel kEvenChannels = 0x00FF00FFu;  // blue and red
constexpr Pixel kOddChannels = 0xFF00FF00u;   // green and alpha

constexpr std::uint32_t alphaOf(Pixel p) { return p >> 24; }

// c given straight (unpremultiplied).
constexpr Pixel premultiplied(Color4B c) {
    auto times = [a = c.a](std::uint32_t v) { return (v * a + 127) / 255; };
    return (std::uint32_t{c.a} << 24) | (times(c.r) << 16) | (times(c.g) << 8) | times(c.b);
}

// Every channel times factor / 256 (factor 0 to 256).
constexpr Pixel scaled(Pixel p, std::uint32_t factor) {
    Pixel even = ((p & kEvenChannels) * factor >> 8) & kEvenChannels;
    Pixel odd = (((p >> 8) & kEvenChannels) * factor) & kOddChannels;
    return even | odd;
}

// a weighted (256 - t) against b weighted t, per channel (t 0 to 256).
constexpr Pixel mixed(Pixel a, Pixel b, std::uint32_t t) {
    std::uint32_t s = 256 - t;
    Pixel even = (((a & kEvenChannels) * s + (b & kEvenChannels) * t) >> 8) & kEvenChannels;
    Pixel odd = (((a >> 8) & kEvenChannels) * s + ((b >> 8) & kEvenChannels) * t) & kOddChannels;
    return even | odd;
}

// src laid over dst. Exact at both ends: a clear source leaves dst, an opaque one
// replaces it; in between no channel can carry into the next (a premultiplied
// channel never exceeds its alpha).
constexpr Pixel over(Pixel src, Pixel dst) {
    std::uint32_t a = alphaOf(src);
    if (a == 255) return src;
    if (a == 0) return dst;
    return src + scaled(dst, 256 - a);
}

// A colour modulation (a sprite's tint and opacity) as factors for a premultiplied
// pixel, 0 to 256 each: every colour channel is multiplied by its tint and the
// opacity, alpha by the opacity alone. No colour factor exceeds the alpha factor,
// so the result stays a valid premultiplied pixel.
struct Tint {
    std::uint32_t red = 256, green = 256, blue = 256, alpha = 256;
    bool plain = true;  // white and opaque: nothing to multiply

    static Tint of(Color4B modulate) {
        Tint t;
        auto factor = [](std::uint32_t v) { return v + (v >> 7); };  // 255 -> 256
        t.alpha = factor(modulate.a);
        auto times = [&](std::uint32_t channel) { return (factor(channel) * t.alpha + 128) >> 8; };
        t.red = times(modulate.r);
        t.green = times(modulate.g);
        t.blue = times(modulate.b);
        t.plain = modulate.r == 255 && modulate.g == 255 && modulate.b == 255 && modulate.a == 255;
        return t;
    }

    Pixel applied(Pixel p) const {
        if (plain) return p;
        std::uint32_t a = ((p >> 24) * alpha) >> 8;
        std::uint32_t r = (((p >> 16) & 0xFF) * red) >> 8;
        std::uint32_t g = (((p >> 8) & 0xFF) * green) >> 8;
        std::uint32_t b = ((p & 0xFF) * blue) >> 8;
        return (a << 24) | (r << 16) | (g << 8) | b;
    }
};

}  // namespace eng::backend::raster
