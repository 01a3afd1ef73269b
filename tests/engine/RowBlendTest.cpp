// The row blends in vectors (SSE2, four pixels at a time) against the same done one
// pixel at a time: the same bits over rows of every length around the vector width,
// starting at every alignment, with clear, faint, nearly opaque and opaque pixels
// at their ends, plain, tinted and faded; the pixels either side of a row compared too.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backend/raster/PackedPixel.h"
#include "backend/raster/RowBlend.h"

namespace {

using eng::Color4B;
using namespace eng::backend::raster;

// A small deterministic mix of values.
std::uint32_t mixed(std::uint32_t x, std::uint32_t salt) {
    std::uint32_t h = x * 0x9E3779B1u ^ salt * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 12);
}

// A valid premultiplied pixel of alpha a, its colour from seed.
Pixel pixelOf(std::uint32_t a, std::uint32_t seed) {
    std::uint32_t c = mixed(seed, 7);
    return premultiplied(Color4B(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, a));
}

// What a row's source pixels are, besides its two ends.
enum class Middle { CLEAR, OPAQUE, ANY };

constexpr std::uint32_t kEndAlphas[] = {0, 1, 128, 254, 255};
constexpr int kLengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 31, 33};
constexpr int kGuard = 4;  // pixels either side of the row that must stay as they are

std::vector<Pixel> sourceRow(int n, Middle middle, std::uint32_t first, std::uint32_t last,
                             std::uint32_t salt) {
    std::vector<Pixel> row(n);
    for (int i = 0; i < n; ++i) {
        std::uint32_t r = mixed(i, salt);
        std::uint32_t a = middle == Middle::CLEAR ? 0 : middle == Middle::OPAQUE ? 255 : r & 0xFF;
        if (middle == Middle::ANY && r % 5 == 0) a = (r >> 8) % 2 ? 255 : 0;  // runs of both ends
        row[i] = pixelOf(a, r);
    }
    if (n > 0) row[0] = pixelOf(first, salt);
    if (n > 1) row[n - 1] = pixelOf(last, salt + 1);
    return row;
}

// Opaque output pixels (the output has no alpha of its own), the row in the middle.
std::vector<Pixel> outputRow(int size, std::uint32_t salt) {
    std::vector<Pixel> out(size);
    for (int i = 0; i < size; ++i) out[i] = 0xFF000000u | (mixed(i, salt) & 0xFFFFFF);
    return out;
}

std::string where(int n, int offset, std::uint32_t first, std::uint32_t last, int at) {
    return "length " + std::to_string(n) + " at offset " + std::to_string(offset) + ", ends " +
           std::to_string(first) + "/" + std::to_string(last) + ": pixel " + std::to_string(at);
}

TEST(RowBlendTest, VectorAndPlainRowsGiveTheSameBits) {
    const Tint tints[] = {Tint{}, Tint::of({200, 120, 40, 255}), Tint::of({255, 255, 255, 128}),
                          Tint::of({90, 255, 180, 1}), Tint::of({255, 255, 255, 254})};
    std::uint32_t salt = 1;
    for (Middle middle : {Middle::CLEAR, Middle::OPAQUE, Middle::ANY})
        for (const Tint& tint : tints)
            for (int n : kLengths)
                for (int offset = 0; offset < 4; ++offset)
                    for (std::uint32_t first : kEndAlphas)
                        for (std::uint32_t last : kEndAlphas) {
                            ++salt;
                            std::vector<Pixel> src = sourceRow(n, middle, first, last, salt);
                            // The source starts at another alignment than the output row.
                            std::vector<Pixel> from(src.size() + 3);
                            std::copy(src.begin(), src.end(), from.begin() + (offset + 1) % 4);
                            const Pixel* s = from.data() + (offset + 1) % 4;
                            std::vector<Pixel> vector = outputRow(n + 2 * kGuard + 4, salt);
                            std::vector<Pixel> plain = vector;
                            blendRow(vector.data() + kGuard + offset, s, n, tint);
                            blendRowPlain(plain.data() + kGuard + offset, s, n, tint);
                            for (std::size_t i = 0; i < vector.size(); ++i)
                                ASSERT_EQ(vector[i], plain[i])
                                    << where(n, offset, first, last, static_cast<int>(i));
                        }
}

TEST(RowBlendTest, VectorAndPlainFillsGiveTheSameBits) {
    for (std::uint32_t a : {0u, 1u, 2u, 127u, 128u, 200u, 254u, 255u})
        for (int n : kLengths)
            for (int offset = 0; offset < 4; ++offset) {
                Pixel color = pixelOf(a, a * 31 + n);
                std::vector<Pixel> vector = outputRow(n + 2 * kGuard + 4, a + n);
                std::vector<Pixel> plain = vector;
                blendFill(vector.data() + kGuard + offset, n, color);
                blendFillPlain(plain.data() + kGuard + offset, n, color);
                for (std::size_t i = 0; i < vector.size(); ++i)
                    ASSERT_EQ(vector[i], plain[i]) << where(n, offset, a, a, static_cast<int>(i));
            }
}

}  // namespace
