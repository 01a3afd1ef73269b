// The pieces a partly see-through picture is copied in: together they must hold every
// pixel that is not fully transparent exactly once, a piece called opaque must be, and
// the see-through parts worth skipping must be left out.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backend/AlphaCoverage.h"

namespace {

using eng::Color4B;
using eng::backend::alphaCoverage;
using eng::backend::CoveragePiece;
using eng::backend::Image;

constexpr std::size_t kEnough = 1000;

// A picture of alpha values drawn by a function of the pixel.
template <typename AlphaAt>
Image pictureOf(int width, int height, AlphaAt alphaAt) {
    Image picture = Image::filled(width, height, Color4B(200, 100, 50, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, Color4B(200, 100, 50, static_cast<std::uint8_t>(alphaAt(x, y))));
    return picture;
}

// How many pieces hold each pixel.
std::vector<int> coverCounts(const Image& picture, const std::vector<CoveragePiece>& pieces) {
    std::vector<int> counts(static_cast<std::size_t>(picture.width) * picture.height, 0);
    for (const CoveragePiece& p : pieces)
        for (int y = p.y; y < p.y + p.height; ++y)
            for (int x = p.x; x < p.x + p.width; ++x) ++counts[y * picture.width + x];
    return counts;
}

void expectSoundPieces(const Image& picture, const std::vector<CoveragePiece>& pieces) {
    for (const CoveragePiece& p : pieces) {
        ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.width > 0 && p.height > 0 &&
                    p.x + p.width <= picture.width && p.y + p.height <= picture.height);
        if (!p.opaque) continue;
        for (int y = p.y; y < p.y + p.height; ++y)
            for (int x = p.x; x < p.x + p.width; ++x)
                ASSERT_EQ(picture.pixel(x, y).a, 255) << "opaque piece at " << x << "," << y;
    }
    std::vector<int> counts = coverCounts(picture, pieces);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            int held = counts[y * picture.width + x];
            ASSERT_LE(held, 1) << "pieces overlap at " << x << "," << y;
            if (picture.pixel(x, y).a != 0) {
                ASSERT_EQ(held, 1) << "left out: " << x << "," << y;
            }
        }
}

int skippedPixels(const Image& picture, const std::vector<CoveragePiece>& pieces) {
    int skipped = 0;
    for (int held : coverCounts(picture, pieces)) skipped += held == 0;
    return skipped;
}

TEST(AlphaCoverageTest, PiecesHoldEveryVisiblePixelOnceAndSkipTheClearParts) {
    struct Case {
        std::string name;
        Image picture;
        int minSkipped;  // clear pixels at least left out (rows are judged in bands of 16)
    };
    // A frame around a clear window, with soft inner edges and a clear notch in its border.
    auto frame = [](int x, int y) {
        bool inside = x >= 40 && x < 260 && y >= 50 && y < 350;
        bool edge = x == 40 || x == 259 || y == 50 || y == 349;
        if (inside) return edge ? 128 : 0;
        return x >= 100 && x < 103 && y < 20 ? 0 : 255;
    };
    // Round spots on a clear field, their rims translucent.
    auto spots = [](int x, int y) {
        int dx = x % 64 - 32, dy = y % 64 - 32, d = dx * dx + dy * dy;
        return d < 200 ? 255 : d < 300 ? 90 : 0;
    };
    // Opaque above, clear below, a band of half alpha between.
    auto bands = [](int, int y) { return y < 30 ? 255 : y < 45 ? 127 : 0; };
    const Case cases[] = {
        {"frame", pictureOf(300, 400, frame), 218 * (298 - 32)},
        {"spots", pictureOf(256, 192, spots), 256 * 192 / 2},
        {"bands", pictureOf(70, 100, bands), 70 * 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CoveragePiece> pieces = alphaCoverage(c.picture, kEnough);
        ASSERT_FALSE(pieces.empty());
        expectSoundPieces(c.picture, pieces);
        EXPECT_GE(skippedPixels(c.picture, pieces), c.minSkipped);
    }
}

TEST(AlphaCoverageTest, NothingToGainOrTooManyPiecesGivesNone) {
    Image opaque = pictureOf(64, 64, [](int, int) { return 255; });
    Image translucent = pictureOf(64, 64, [](int, int) { return 100; });
    // Clear every other 16-pixel square: a checkerboard of many pieces.
    Image checkered =
        pictureOf(256, 256, [](int x, int y) { return (x / 16 + y / 16) % 2 ? 255 : 0; });
    EXPECT_TRUE(alphaCoverage(opaque, kEnough).empty());
    EXPECT_TRUE(alphaCoverage(translucent, kEnough).empty());
    EXPECT_TRUE(alphaCoverage(Image{}, kEnough).empty());
    EXPECT_FALSE(alphaCoverage(checkered, kEnough).empty());
    EXPECT_TRUE(alphaCoverage(checkered, 20).empty());
}

}  // namespace
