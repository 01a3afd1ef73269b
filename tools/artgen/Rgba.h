#pragma once
// Rgba: a straight (not premultiplied) colour with float channels in 0..1.

#include <algorithm>

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// A colour from 0..255 channels and a 0..1 alpha.
inline Rgba rgb(int r, int g, int b, float a = 1.0f) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

inline float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

inline Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Towards white for k > 0, towards black for k < 0; alpha kept.
inline Rgba shade(Rgba c, float k) {
    Rgba target = k > 0 ? Rgba{1, 1, 1, c.a} : Rgba{0, 0, 0, c.a};
    return mix(c, target, k > 0 ? k : -k);
}

inline Rgba withAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }
