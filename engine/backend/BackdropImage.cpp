/*
 * Builds opaque backdrop pictures on the CPU. Softening averages the source into a small grid,
 * blurs that and darkens it, so the costly neighbourhood work runs on few pixels. Cover scaling
 * then stretches a picture over an output by blending the four nearest pixels, and a veil can be
 * laid over a finished picture in place. The steps share no state; each takes an image and returns
 * or changes one.
 */
#include "backend/BackdropImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "backend/Letterbox.h"

namespace eng::backend {

namespace {

// Each side shrinks to this share of the picture's (at least a few pixels).
constexpr int kShrink = 16;
// Keeps narrow pictures from collapsing: 32 x 320 becomes 4 x 20, not 2 x 20. A picture smaller
// than this grows to it.
constexpr int kMinSide = 4;
constexpr int kBlurPasses = 2;
// Kept of each colour channel: the margins sit behind the game, a step darker.
constexpr int kBrightnessPercent = 65;

Image shrunk(const Image& picture) {
    int w = std::max(kMinSide, picture.width / kShrink);
    int h = std::max(kMinSide, picture.height / kShrink);
    Image out = Image::filled(w, h, Color4B(0, 0, 0, 255));
    for (int y = 0; y < h; ++y) {
        // Cell edges come from multiplying before dividing, so neighbouring cells meet without
        // gaps: 100 columns in 6 cells start at 0, 16, 33, 50, 66 and 83. The max gives a cell at
        // least one row when the picture has fewer rows than the grid, which also keeps count
        // above zero.
        int y0 = y * picture.height / h, y1 = std::max(y0 + 1, (y + 1) * picture.height / h);
        for (int x = 0; x < w; ++x) {
            int x0 = x * picture.width / w, x1 = std::max(x0 + 1, (x + 1) * picture.width / w);
            long sum[3] = {0, 0, 0};
            long count = 0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    Color4B c = picture.pixel(sx, sy);
                    // Transparent parts count as black: the backdrop itself is opaque.
                    sum[0] += c.r * c.a / 255;
                    sum[1] += c.g * c.a / 255;
                    sum[2] += c.b * c.a / 255;
                    ++count;
                }
            }
            out.setPixel(x, y,
                         Color4B(static_cast<std::uint8_t>(sum[0] / count),
                                 static_cast<std::uint8_t>(sum[1] / count),
                                 static_cast<std::uint8_t>(sum[2] / count), 255));
        }
    }
    return out;
}

// A 3 x 3 box blur, the edges repeated outward.
Image blurred(const Image& in) {
    // Results go into a copy so that each pixel averages unblurred neighbours. Clamped coordinates
    // repeat edge pixels, so there are nine samples everywhere and the divisor stays 9.
    Image out = in;
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    Color4B c = in.pixel(std::clamp(x + dx, 0, in.width - 1),
                                         std::clamp(y + dy, 0, in.height - 1));
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                }
            }
            out.setPixel(x, y,
                         Color4B(static_cast<std::uint8_t>(sum[0] / 9),
                                 static_cast<std::uint8_t>(sum[1] / 9),
                                 static_cast<std::uint8_t>(sum[2] / 9), 255));
        }
    }
    return out;
}

void dim(Image& image) {
    // Steps a whole pixel at a time and leaves the fourth byte, alpha, alone. A channel of 255
    // becomes 165, the fraction dropped.
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c)
            image.rgba[i + c] =
                static_cast<std::uint8_t>(image.rgba[i + c] * kBrightnessPercent / 100);
    }
}

// Blends a to b and c to d by fx, then those two results by fy. With 0, 100, 100, 200 and both
// fractions 0.5, the rows give 50 and 150, and the result is 100.
std::uint8_t mix(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, float fx,
                 float fy) {
    float top = a + (b - a) * fx;
    float bottom = c + (d - c) * fx;
    return static_cast<std::uint8_t>(std::lround(top + (bottom - top) * fy));
}

}  // namespace

Image softenForBackdrop(const Image& picture) {
    // The byte count is checked as well because a held picture has a size but no pixels here, and
    // pixel() would index past the end of rgba.
    if (picture.empty() ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
        return {};
    Image soft = shrunk(picture);
    for (int i = 0; i < kBlurPasses; ++i) soft = blurred(soft);
    dim(soft);
    return soft;
}

Image coverScaled(const Image& picture, int width, int height) {
    if (picture.empty() || width <= 0 || height <= 0) return {};
    CoverRect cover = coverOutput(picture.width, picture.height, width, height);
    // One factor serves both axes, as the cover rectangle keeps the picture's proportions.
    float scale = cover.width / picture.width;
    Image out = Image::filled(width, height, Color4B(0, 0, 0, 255));
    for (int y = 0; y < height; ++y) {
        // Pixel centres sampled between the picture's pixel centres.
        float py = std::clamp((y + 0.5f - cover.top) / scale - 0.5f, 0.0f,
                              static_cast<float>(picture.height - 1));
        // The clamp made py non-negative, so the cast rounds down. On the last row y1 equals y0
        // and the row blends with itself.
        int y0 = static_cast<int>(py), y1 = std::min(y0 + 1, picture.height - 1);
        float fy = py - y0;
        for (int x = 0; x < width; ++x) {
            // With cover.left -100 and scale 4, output column 0 gives 100.5 / 4 - 0.5 = 24.625:
            // columns 24 and 25, with 0.625 of the weight on the second.
            float px = std::clamp((x + 0.5f - cover.left) / scale - 0.5f, 0.0f,
                                  static_cast<float>(picture.width - 1));
            int x0 = static_cast<int>(px), x1 = std::min(x0 + 1, picture.width - 1);
            float fx = px - x0;
            Color4B a = picture.pixel(x0, y0), b = picture.pixel(x1, y0);
            Color4B c = picture.pixel(x0, y1), d = picture.pixel(x1, y1);
            out.setPixel(x, y,
                         Color4B(mix(a.r, b.r, c.r, d.r, fx, fy), mix(a.g, b.g, c.g, d.g, fx, fy),
                                 mix(a.b, b.b, c.b, d.b, fx, fy), 255));
        }
    }
    return out;
}

// The two weights add up to 255, so no channel can overflow. Black at alpha 128 over 200 gives 200
// * 127 / 255 = 99. Alpha in image is not changed.
void layVeilOver(Image& image, Color4B veil) {
    if (veil.a == 0) return;
    const std::uint8_t over[3] = {veil.r, veil.g, veil.b};
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            image.rgba[i + c] = static_cast<std::uint8_t>(
                (over[c] * veil.a + image.rgba[i + c] * (255 - veil.a)) / 255);
}

}  // namespace eng::backend
