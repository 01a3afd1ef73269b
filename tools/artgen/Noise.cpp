/*
 * Hashes whole-number grid corners together with the seed, eases between the four corners around a
 * point, and stacks finer octaves of the result.
 */
#include "Noise.h"

#include <cmath>
#include <cstdint>

float Noise::lattice(int x, int y) const {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed_ * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / static_cast<float>(0xffffff);
}

float Noise::value(float x, float y) const {
    // floor rather than a plain cast, so x = -0.3 lies in cell -1 with tx = 0.7.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // The easing is flat at both ends, so neighbouring cells meet without a crease.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = lattice(ix, iy), b = lattice(ix + 1, iy);
    float c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float Noise::fractal(float x, float y, int octaves) const {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += value(x, y) * amp;
        norm += amp;
        amp *= 0.5f;
        x = x * 2 + 17.3f;
        y = y * 2 + 9.1f;
    }
    return sum / norm;
}
