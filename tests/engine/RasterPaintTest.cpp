// The software rasteriser's pixel maths: blending exact at its ends, shapes owning
// the pixels whose centres they cover, no atlas neighbour sampled, and every draw
// cut by a clip giving there exactly the pixels of the whole draw. Then resampling
// and the kept resampled copies.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "backend/raster/PackedPixel.h"
#include "backend/raster/Painter.h"
#include "backend/raster/Picture.h"
#include "backend/raster/ScaledCopies.h"

namespace {

using eng::Color4B;
using namespace eng::backend::raster;

// The shift picks the byte: 24 is alpha, and 0 is blue, as the atlas test's opaque blue 0xFF0000FF
// shows. channel(0xFF123456, 8) gives 0x34.
constexpr std::uint32_t channel(Pixel p, int shift) { return (p >> shift) & 0xFF; }

// A premultiplied pixel is valid when no colour channel exceeds its alpha.
bool isPremultiplied(Pixel p) {
    // Equality is allowed: a full-strength channel of a premultiplied colour equals its alpha. A
    // fully transparent pixel must therefore be 0 in the three colour channels too.
    std::uint32_t a = alphaOf(p);
    return channel(p, 16) <= a && channel(p, 8) <= a && channel(p, 0) <= a;
}

// A small deterministic mix of values, so pictures and backgrounds are not flat.
std::uint32_t hashed(int x, int y, int salt) {
    // The casts to unsigned come before the products, so large or negative coordinates wrap around
    // instead of overflowing a signed int. The salt gives each use its own pattern over the same
    // coordinates.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                      static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(salt) * 83492791u;
    // Folding high bits into low ones, before and after the multiplication, matters because
    // callers cut the result into bytes and use each as a separate colour channel.
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// A picture whose pixels are made by pixelAt(x, y) (given straight, premultiplied here).
Picture pictureOf(int width, int height, const std::function<Color4B(int, int)>& pixelAt) {
    Picture p;
    p.width = width;
    p.height = height;
    // Starts true and stays so only while every pixel has alpha 255; one see-through pixel clears
    // it for good.
    p.opaque = true;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Color4B c = pixelAt(x, y);
            // Pixels are appended row by row from the top, the order in which the tests read them
            // back with row(y)[x].
            p.pixels.push_back(premultiplied(c));
            p.opaque = p.opaque && c.a == 255;
        }
    }
    return p;
}

Picture patterned(int width, int height, bool opaque, int salt = 1) {
    return pictureOf(width, height, [=](int x, int y) {
        std::uint32_t h = hashed(x, y, salt);
        // For a see-through picture the alpha is the hash's top byte, but multiples of 3 become 0,
        // so fully transparent pixels occur beside partly transparent ones. As 255 is itself a
        // multiple of 3, alpha never exceeds 254 here, and the picture is never marked opaque.
        auto a = static_cast<std::uint8_t>(opaque ? 255 : (h >> 24) % 3 == 0 ? 0 : h >> 24);
        return Color4B(static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8),
                       static_cast<std::uint8_t>(h >> 16), a);
    });
}

// Pixels to paint on, filled with a pattern so that what a draw blends over shows.
struct Canvas {
    static constexpr int kSize = 64;
    std::vector<Pixel> pixels;

    Canvas() : pixels(kSize * kSize) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) pixels[y * kSize + x] = backgroundAt(x, y);
    }
    // A pure function of the position, so a test can work out what a pixel held before a draw
    // without keeping a second canvas. Alpha is forced to 255, so the background is opaque
    // everywhere.
    static Pixel backgroundAt(int x, int y) { return 0xFF000000u | (hashed(x, y, 7) & 0xFFFFFF); }
    // The target points into this canvas's own pixels: the canvas must outlive any painter made
    // from it, and the vector must not be resized meanwhile.
    PixelTarget target() { return {pixels.data(), kSize, kSize, kSize}; }
    Pixel at(int x, int y) const { return pixels[y * kSize + x]; }
    // Compares values and does not record writes: a pixel painted with exactly its background
    // colour, or with a fully transparent one, counts as unchanged.
    bool changed(int x, int y) const { return at(x, y) != backgroundAt(x, y); }
    static PixelRect whole() { return {0, 0, kSize, kSize}; }
};

// The columns (or rows) of a row (or column) that a draw changed: first, last.
struct Span {
    // Both ends are inclusive, unlike the right and bottom of a PixelRect. -1 in both means that
    // nothing changed, so a default Span is the expected value for an untouched row.
    int first = -1, last = -1;
    bool operator==(const Span&) const = default;
};

// Keeps the outermost changed columns of row y. Unchanged pixels between them do not split the
// span.
Span changedColumns(const Canvas& c, int y) {
    Span run;
    for (int x = 0; x < Canvas::kSize; ++x) {
        if (!c.changed(x, y)) continue;
        if (run.first < 0) run.first = x;
        run.last = x;
    }
    return run;
}

Span changedRows(const Canvas& c, int x) {
    Span run;
    for (int y = 0; y < Canvas::kSize; ++y) {
        if (!c.changed(x, y)) continue;
        if (run.first < 0) run.first = y;
        run.last = y;
    }
    return run;
}

// An upright quad's corners: bottom-left, bottom-right, top-right, top-left (y down).
std::array<PixelPoint, 4> box(float left, float top, float right, float bottom) {
    // With y down, bottom is the larger number. The corner order decides which picture corner goes
    // where when the quad is textured, so it must match what mapQuad expects.
    return {{{left, bottom}, {right, bottom}, {right, top}, {left, top}}};
}

// A width x height rectangle turned by degrees about (cx, cy), corners as box() gives them.
std::array<PixelPoint, 4> turned(float cx, float cy, float width, float height, float degrees) {
    // The box is built around the origin, so that the rotation below leaves its centre in place
    // and adding (cx, cy) moves it where it belongs.
    std::array<PixelPoint, 4> p = box(-width / 2, -height / 2, width / 2, height / 2);
    float r = degrees * 3.14159265f / 180, c = std::cos(r), s = std::sin(r);
    // Both new coordinates are computed from the old q before the assignment replaces it;
    // assigning q.x first would spoil q.y. With y down a positive angle turns clockwise on screen:
    // at 90 degrees the point (1, 0) goes to (0, 1), below the centre.
    for (PixelPoint& q : p) q = {cx + q.x * c - q.y * s, cy + q.x * s + q.y * c};
    return p;
}

// --- the pixel maths ----------------------------------------------------------------

TEST(PackedPixelTest, BlendingIsExactAtBothEndsAndNeverLiftsAColourAboveItsAlpha) {
    // Opaque, half transparent and empty destinations, each validly premultiplied: in 0x80402010
    // every colour byte is at most the alpha 0x80.
    const Pixel dsts[] = {0xFF000000u, 0xFFFFFFFFu, 0xFF123456u, 0x80402010u, 0x00000000u};
    const Pixel opaque = premultiplied(Color4B(10, 200, 30, 255));
    for (Pixel dst : dsts) {
        EXPECT_EQ(over(0x00000000u, dst), dst) << std::hex << dst;
        EXPECT_EQ(over(opaque, dst), opaque) << std::hex << dst;
        EXPECT_EQ(Tint::of(Color4B(255, 255, 255, 255)).applied(dst), dst) << std::hex << dst;
        // The weight belongs to the second pixel and runs to 256, not 255, so that both ends can
        // be exact: 0 gives the first pixel unchanged, 256 the second.
        EXPECT_EQ(mixed(dst, opaque, 0), dst);
        EXPECT_EQ(mixed(dst, opaque, 256), opaque);
        EXPECT_EQ(scaled(dst, 256), dst);
    }
    // Only full white at full alpha counts as plain. One step less alpha already changes pixels
    // and must not be treated as no tint.
    EXPECT_TRUE(Tint::of(Color4B(255, 255, 255, 255)).plain);
    EXPECT_FALSE(Tint::of(Color4B(255, 255, 255, 254)).plain);

    const Color4B tints[] = {{255, 255, 255, 128}, {255, 0, 128, 255}, {3, 250, 77, 201}};
    // The 4000 pairs come from hashed(), so they are the same in each run and a failing pair can
    // be reproduced. h and k differ in their y argument, which makes source and destination
    // differ.
    for (int i = 0; i < 4000; ++i) {
        std::uint32_t h = hashed(i, 0, 3), k = hashed(i, 1, 3);
        Pixel src = premultiplied(
            Color4B(static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8),
                    static_cast<std::uint8_t>(h >> 16), static_cast<std::uint8_t>(h >> 24)));
        Pixel dst = premultiplied(
            Color4B(static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k >> 8),
                    static_cast<std::uint8_t>(k >> 16), static_cast<std::uint8_t>(k >> 24)));
        // The input is checked before the blend, so a fault in premultiplied() is not reported as
        // one of over().
        ASSERT_TRUE(isPremultiplied(src)) << std::hex << src;
        Pixel blended = over(src, dst);
        ASSERT_TRUE(isPremultiplied(blended)) << std::hex << src << " over " << dst;
        // Laying a pixel over another can only add coverage, so rounding must not bring the
        // result's alpha below the source's.
        ASSERT_GE(alphaOf(blended), alphaOf(src)) << std::hex << src << " over " << dst;
        ASSERT_TRUE(isPremultiplied(mixed(src, dst, k & 0xFF)));
        for (Color4B t : tints) ASSERT_TRUE(isPremultiplied(Tint::of(t).applied(src)));
    }
}

// --- where shapes land ----------------------------------------------------------------

TEST(RasterPaintTest, AShapeCoversThePixelsWhoseCentresItCovers) {
    const Picture picture = patterned(8, 8, true);
    const TexturedSource source{&picture, 0, 0, 8, 8, Tint{}};
    // Edges at 10.4 and 20.6 across, 5.4 and 8.6 down: columns 10..20, rows 5..8;
    // at 10.6 and 20.4, columns 11..19.
    const struct {
        float left, top, right, bottom;
        // Inclusive spans, worked out from pixel centres at .5. In the second case rows 5.6 to 8.4
        // hold only the centres 6.5 and 7.5, so rows 6..7. In the third, -3.0 to 2.2 is cut at the
        // canvas edge and holds 0.5 and 1.5, so columns 0..1.
        Span columns, rows;
    } cases[] = {
        {10.4f, 5.4f, 20.6f, 8.6f, {10, 20}, {5, 8}},
        {10.6f, 5.6f, 20.4f, 8.4f, {11, 19}, {6, 7}},
        {-3.0f, 40.2f, 2.2f, 63.9f, {0, 1}, {40, 63}},
    };
    // A flat fill and a textured quad go through the same corners and must own the same pixels;
    // otherwise a coloured shape and a picture of equal outline would differ along their edges.
    const struct {
        const char* name;
        std::function<void(Painter&, const PixelPoint*)> draw;
    } draws[] = {
        {"fillQuad", [](Painter& p, const PixelPoint* q) { p.fillQuad(q, Color4B(9, 9, 9, 255)); }},
        {"mapQuad", [&](Painter& p, const PixelPoint* q) { p.mapQuad(source, q); }},
    };
    for (const auto& c : cases) {
        for (const auto& d : draws) {
            Canvas canvas;
            Painter painter(canvas.target(), Canvas::whole());
            auto quad = box(c.left, c.top, c.right, c.bottom);
            d.draw(painter, quad.data());
            SCOPED_TRACE(std::string(d.name) + " from " + std::to_string(c.left));
            // Measuring through the middle of the shape keeps clear of its other two edges. Rows
            // 5..8 give row 6, columns 10..20 give column 15.
            int midRow = (c.rows.first + c.rows.last) / 2;
            int midColumn = (c.columns.first + c.columns.last) / 2;
            EXPECT_EQ(changedColumns(canvas, midRow), c.columns);
            EXPECT_EQ(changedRows(canvas, midColumn), c.rows);
        }
    }
}

// The same rectangle is reached in three ways, and its right and bottom edges are exclusive: {12,
// 20, 18, 25} covers columns 12..17 and rows 20..24.
TEST(RasterPaintTest, FillsCopiesAndStretchesCoverExactlyTheirRectangle) {
    const Picture picture = patterned(6, 5, true);
    const struct {
        const char* name;
        std::function<void(Painter&)> draw;
    } draws[] = {
        {"fill",
         [](Painter& p) {
             p.fill({12, 20, 18, 25}, Color4B(1, 2, 3, 255));
         }},
        {"copy",
         [&](Painter& p) {
             // A copy has no target rectangle: its size is that of the source area, so 6 x 5
             // pixels placed at (12, 20) end at 18 and 25.
             p.copy(picture, {0, 0, 6, 5}, 12, 20, Tint{});
         }},
        {"stretch",
         [&](Painter& p) {
             p.stretch({&picture, 0, 0, 6, 5, Tint{}}, {12, 20, 18, 25}, true, true);
         }},
    };
    for (const auto& d : draws) {
        Canvas canvas;
        Painter painter(canvas.target(), Canvas::whole());
        d.draw(painter);
        SCOPED_TRACE(d.name);
        // The loop includes rows 19 and 25, one beyond each end, which must stay untouched and so
        // give an empty Span.
        for (int y = 19; y <= 25; ++y)
            EXPECT_EQ(changedColumns(canvas, y), (y >= 20 && y < 25 ? Span{12, 17} : Span{}));
    }
}

TEST(RasterPaintTest, MirroredCopiesAndOneToOneStretchesReadTheSourceBackwards) {
    const struct {
        bool opaque, mirrorX, mirrorY;
    } cases[] = {
        {true, false, false}, {true, true, false},  {true, false, true}, {true, true, true},
        {false, true, false}, {false, false, true}, {false, true, true},
    };
    constexpr int kW = 7, kH = 5, kLeft = 20, kTop = 30;
    for (const auto& c : cases) {
        const Picture picture = patterned(kW, kH, c.opaque);
        Canvas copied, stretched;
        Painter(copied.target(), Canvas::whole())
            .copy(picture, {0, 0, kW, kH}, kLeft, kTop, Tint{}, c.mirrorX, c.mirrorY);
        // The target is exactly as large as the source, so one source pixel falls on each target
        // pixel. The stretch must then give the copy's pixels, with no blending between
        // neighbours.
        Painter(stretched.target(), Canvas::whole())
            .stretch({&picture, 0, 0, kW, kH, Tint{}}, {kLeft, kTop, kLeft + kW, kTop + kH},
                     c.mirrorX, c.mirrorY);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // Mirroring counts from the far end: with kW = 7, target column 0 reads source
                // column 6 and column 6 reads column 0.
                int sx = c.mirrorX ? kW - 1 - x : x, sy = c.mirrorY ? kH - 1 - y : y;
                // The expected pixel is built with over() on the known background, so this test
                // relies on the blending that PackedPixelTest checks.
                Pixel expected =
                    over(picture.row(sy)[sx], Canvas::backgroundAt(kLeft + x, kTop + y));
                ASSERT_EQ(copied.at(kLeft + x, kTop + y), expected)
                    << "copy, mirrored " << c.mirrorX << c.mirrorY << " at " << x << "," << y;
                ASSERT_EQ(stretched.at(kLeft + x, kTop + y), expected)
                    << "stretch, mirrored " << c.mirrorX << c.mirrorY << " at " << x << "," << y;
            }
        }
    }
}

// An atlas: a blue frame in the middle, red and green neighbours all around it.
TEST(RasterPaintTest, NoAtlasNeighbourBleedsIntoAStretchedOrTurnedSample) {
    // The neighbours have no blue and alternate between red and green, so even a small share of
    // one in a sample lowers the blue or adds another channel.
    const Picture atlas = pictureOf(24, 24, [](int x, int y) {
        bool inside = x >= 8 && x < 16 && y >= 8 && y < 16;
        if (inside) return Color4B(0, 0, 255, 255);
        return (x + y) % 2 ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255);
    });
    const TexturedSource frame{&atlas, 8, 8, 8, 8, Tint{}};
    // Corners in the order of box(), but with no two sides parallel, so the mapping is not a mere
    // turn or scale of the frame.
    const auto skewed = std::array<PixelPoint, 4>{{{5, 60}, {58, 50}, {50, 3}, {12, 9}}};
    const struct {
        const char* name;
        std::function<void(Painter&)> draw;
    } draws[] = {
        {"stretched up",
         [&](Painter& p) {
             p.stretch(frame, {3, 5, 60, 41}, false, false);
         }},
        {"stretched up, mirrored",
         [&](Painter& p) {
             p.stretch(frame, {3, 5, 60, 41}, true, true);
         }},
        {"stretched down",
         [&](Painter& p) {
             // Eight source pixels shrink to three each way, so a target pixel spans about 2.67 of
             // them. A sample that wide can reach past the frame's edge unless it is held inside.
             p.stretch(frame, {3, 5, 6, 8}, false, false);
         }},
        {"turned 30", [&](Painter& p) { p.mapQuad(frame, turned(32, 32, 40, 30, 30).data()); }},
        {"turned 77", [&](Painter& p) { p.mapQuad(frame, turned(32, 32, 50, 22, 77).data()); }},
        {"skewed", [&](Painter& p) { p.mapQuad(frame, skewed.data()); }},
    };
    for (const auto& d : draws) {
        Canvas canvas;
        // Flat opaque black replaces the pattern, so that any other value marks a drawn pixel.
        std::fill(canvas.pixels.begin(), canvas.pixels.end(), 0xFF000000u);
        Painter painter(canvas.target(), Canvas::whole());
        d.draw(painter);
        int drawn = 0;
        for (int y = 0; y < Canvas::kSize; ++y) {
            for (int x = 0; x < Canvas::kSize; ++x) {
                Pixel p = canvas.at(x, y);
                if (p == 0xFF000000u) continue;
                ++drawn;
                // Demanding pure blue also covers the shape's edges: a pixel there is either
                // wholly drawn or left alone, since an edge blended with the black would be a
                // darker blue.
                ASSERT_EQ(p, 0xFF0000FFu) << d.name << " at " << x << "," << y;
            }
        }
        EXPECT_GT(drawn, 0) << d.name;
    }
}

// --- the property partial redraws rest on ------------------------------------------

TEST(RasterPaintTest, ADrawCutByAnyClipGivesThereExactlyThePixelsOfTheWholeDraw) {
    // The different salts keep the two pictures from sharing colours. One has transparent pixels
    // and the other none, so both opaque and blended drawing are compared.
    const Picture see = patterned(16, 12, false), solid = patterned(16, 12, true, 2);
    // Changes the red and green channels and, with alpha 170, makes even the opaque picture
    // see-through, so a tinted draw has to blend.
    const Tint tint = Tint::of(Color4B(200, 120, 255, 170));
    const TexturedSource seeThrough{&see, 0, 0, 16, 12, Tint{}};
    // The area lies inside the picture with pixels left over on each side, so reading from the
    // picture's origin instead of the area's would show.
    const TexturedSource solidArea{&solid, 2, 1, 11, 9, tint};
    const auto skewed =
        std::array<PixelPoint, 4>{{{5.3f, 60.1f}, {58.7f, 50.2f}, {50.1f, 3.6f}, {12.2f, 9.9f}}};
    const struct {
        const char* name;
        std::function<void(Painter&)> draw;
    } draws[] = {
        {"copy",
         [&](Painter& p) {
             p.copy(see, {0, 0, 16, 12}, 21, 17, Tint{});
         }},
        {"opaque copy",
         [&](Painter& p) {
             // Starts three pixels left of the canvas: the first three columns of the area are
             // dropped and the remaining eleven land on columns 0..10.
             p.copy(solid, {1, 1, 14, 10}, -3, 40, Tint{});
         }},
        {"tinted mirrored copy",
         [&](Painter& p) {
             p.copy(see, {0, 0, 16, 12}, 30, 9, tint, true, false);
         }},
        {"stretch up",
         [&](Painter& p) {
             p.stretch(seeThrough, {4, 6, 57, 47}, false, false);
         }},
        {"stretch up, mirrored",
         [&](Painter& p) {
             p.stretch(solidArea, {9, 2, 50, 63}, true, true);
         }},
        {"stretch down",
         [&](Painter& p) {
             p.stretch(seeThrough, {25, 25, 34, 31}, false, false);
         }},
        {"turned 10",
         [&](Painter& p) { p.mapQuad(seeThrough, turned(31.3f, 30.8f, 40, 27, 10).data()); }},
        {"turned 33", [&](Painter& p) { p.mapQuad(solidArea, turned(32, 32, 45, 20, 33).data()); }},
        {"turned 45",
         [&](Painter& p) { p.mapQuad(seeThrough, turned(29.5f, 33.2f, 37, 37, 45).data()); }},
        {"turned 97", [&](Painter& p) { p.mapQuad(solidArea, turned(33, 30, 51, 13, 97).data()); }},
        {"turned 200",
         [&](Painter& p) { p.mapQuad(seeThrough, turned(30, 34, 30, 44, 200).data()); }},
        {"skewed quad", [&](Painter& p) { p.mapQuad(seeThrough, skewed.data()); }},
        {"filled turned quad",
         [&](Painter& p) {
             p.fillQuad(turned(31, 33, 44, 25, 21).data(), Color4B(250, 20, 90, 140));
         }},
        {"see-through fill",
         [](Painter& p) {
             p.fill({7, 3, 49, 58}, Color4B(20, 240, 90, 99));
         }},
    };
    // Besides ordinary rectangles there are a single pixel, a single row, a single column, an
    // empty clip, and two that reach beyond the canvas, which the painter must cut back to the
    // target to stay within its memory.
    const PixelRect clips[] = {
        {13, 7, 29, 41},  {30, 30, 31, 31}, {0, 20, 64, 21}, {25, 0, 26, 64},
        {-5, -5, 20, 20}, {37, 11, 70, 70}, {31, 0, 33, 64}, {0, 0, 0, 0},
    };
    for (const auto& d : draws) {
        Canvas whole;
        Painter wholePainter(whole.target(), Canvas::whole());
        d.draw(wholePainter);
        for (const PixelRect& clip : clips) {
            Canvas cut;
            Painter cutPainter(cut.target(), clip);
            d.draw(cutPainter);
            for (int y = 0; y < Canvas::kSize; ++y) {
                for (int x = 0; x < Canvas::kSize; ++x) {
                    bool inside =
                        x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                    // Two rules in one value: inside the clip the pixel equals that of the whole
                    // draw, so sampling must not depend on where the clip starts; outside it the
                    // background stays as it was.
                    Pixel expected = inside ? whole.at(x, y) : Canvas::backgroundAt(x, y);
                    ASSERT_EQ(cut.at(x, y), expected)
                        << d.name << " clipped to " << clip.left << "," << clip.top << " - "
                        << clip.right << "," << clip.bottom << ": pixel " << x << "," << y
                        << (inside ? " differs from the whole draw" : " drawn outside the clip");
                }
            }
        }
        // Transparent source pixels do not count as changed, so the limit lies well below the
        // areas drawn: the smallest, the stretch down, covers 9 x 6 = 54 pixels.
        int drawn = 0;
        for (int y = 0; y < Canvas::kSize; ++y)
            for (int x = 0; x < Canvas::kSize; ++x) drawn += whole.changed(x, y) ? 1 : 0;
        EXPECT_GT(drawn, 20) << d.name << " drew (almost) nothing: the comparison shows nothing";
    }
}

// --- resampling ------------------------------------------------------------------------

const struct {
    // Against a 16 x 12 source these hold a single pixel, the unchanged size, one pixel more each
    // way, clear growth, and 5 x 30, which shrinks across while it grows down.
    int width, height;
} kSizes[] = {{1, 1}, {3, 2}, {8, 6}, {16, 12}, {17, 13}, {40, 33}, {5, 30}};

TEST(PictureResampleTest, AnOpaquePictureStaysOpaqueAndAFlatColourStaysThatColourAtAnySize) {
    const Picture solid = patterned(16, 12, true);
    const Pixel flatColour = premultiplied(Color4B(200, 100, 50, 128));
    const Picture flat = pictureOf(16, 12, [](int, int) { return Color4B(200, 100, 50, 128); });
    for (const auto& s : kSizes) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        Picture out = resampled(solid, {0, 0, 16, 12}, s.width, s.height);
        ASSERT_EQ(out.width, s.width);
        ASSERT_EQ(out.height, s.height);
        EXPECT_TRUE(out.opaque);
        for (Pixel p : out.pixels) ASSERT_EQ(alphaOf(p), 255u);
        Picture flatOut = resampled(flat, {2, 3, 9, 7}, s.width, s.height);
        // Exact equality needs sample weights that add up to exactly one, also at the area's
        // borders. A sum slightly short would darken the colour and lower its alpha.
        for (Pixel p : flatOut.pixels) ASSERT_EQ(p, flatColour) << std::hex << p;
    }
}

// Two roundings (across, then down) of exact halves: at most one step off the average.
constexpr int kAverageTolerance = 1;

TEST(PictureResampleTest, ShrinkingByTwoAveragesEachTwoByTwoBlockOfTheAreaAlone) {
    // The area (2, 2) 8 x 6 of a picture whose border around it is bright white.
    const Picture picture = pictureOf(12, 10, [&](int x, int y) {
        // The area is columns 2..9 and rows 2..7. A filter reading one pixel beyond it would take
        // in white and raise the averages along the edge.
        if (x < 2 || y < 2 || x >= 10 || y >= 8) return Color4B(255, 255, 255, 255);
        std::uint32_t h = hashed(x - 2, y - 2, 5);
        auto a = static_cast<std::uint8_t>(h >> 24);
        return Color4B(static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8),
                       static_cast<std::uint8_t>(h >> 16), a);
    });
    Picture out = resampled(picture, {2, 2, 8, 6}, 4, 3);
    ASSERT_EQ(out.width, 4);
    ASSERT_EQ(out.height, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            Pixel got = out.row(y)[x];
            // Each channel is rounded separately, and that must not leave a colour above its
            // alpha.
            EXPECT_TRUE(isPremultiplied(got));
            for (int shift : {24, 16, 8, 0}) {
                int sum = 0;
                // k walks the block's four pixels, k / 2 giving the row and k % 2 the column.
                // Block x = 1, y = 2 reads columns 4 and 5 of rows 6 and 7.
                for (int k = 0; k < 4; ++k)
                    sum += static_cast<int>(
                        channel(picture.row(2 + 2 * y + k / 2)[2 + 2 * x + k % 2], shift));
                // Dividing by 4.0 keeps the fraction: a sum of 43 means 10.75, for which 10 and 11
                // are accepted.
                EXPECT_NEAR(static_cast<int>(channel(got, shift)), sum / 4.0, kAverageTolerance)
                    << "block " << x << "," << y << ", channel at bit " << shift;
            }
        }
    }
}

// An area is refused as a whole, not cut to fit: one starting at 1 and 8 wide ends at 9 in a
// picture 8 wide and gives an empty result, as do a zero or negative size and a picture without
// pixels.
TEST(PictureResampleTest, AnAreaOutsideThePictureOrAnEmptySizeGivesNothing) {
    const Picture picture = patterned(8, 8, true);
    const struct {
        PictureArea area;
        int width, height;
    } cases[] = {
        {{0, 0, 8, 8}, 0, 4}, {{0, 0, 8, 8}, 4, -1}, {{-1, 0, 8, 8}, 4, 4},
        {{1, 0, 8, 8}, 4, 4}, {{0, 5, 8, 4}, 4, 4},  {{0, 0, 0, 8}, 4, 4},
    };
    for (const auto& c : cases) EXPECT_TRUE(resampled(picture, c.area, c.width, c.height).empty());
    EXPECT_TRUE(resampled(Picture{}, {0, 0, 1, 1}, 4, 4).empty());
}

// --- kept resampled copies ---------------------------------------------------------------

constexpr std::size_t bytesOf(int width, int height) {
    // The cast comes first so that the whole product is computed in size_t. A 12 x 10 copy takes
    // 480 bytes.
    return static_cast<std::size_t>(width) * height * sizeof(Pixel);
}

TEST(ScaledCopiesTest, TheSameCopyIsHandedBackAndOneMadeAgainHasTheSamePixels) {
    const Picture picture = patterned(30, 20, false);
    ScaledCopies copies(bytesOf(100, 100));
    const Picture* first = copies.find(1, picture, {2, 2, 20, 14}, 13, 9);
    ASSERT_NE(first, nullptr);
    // The pixels are copied out because clear() below drops the kept picture, after which first
    // must not be read.
    const std::vector<Pixel> pixels = first->pixels;
    EXPECT_EQ(copies.bytes(), bytesOf(13, 9));
    // The same address, with the byte count unchanged, shows that the second request was answered
    // from what is kept.
    EXPECT_EQ(copies.find(1, picture, {2, 2, 20, 14}, 13, 9), first);
    EXPECT_EQ(copies.bytes(), bytesOf(13, 9));
    EXPECT_EQ(pixels, resampled(picture, {2, 2, 20, 14}, 13, 9).pixels);
    copies.clear();
    EXPECT_EQ(copies.bytes(), 0u);
    const Picture* again = copies.find(1, picture, {2, 2, 20, 14}, 13, 9);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pixels, pixels);
    // Another area, size or id is another copy.
    EXPECT_NE(copies.find(1, picture, {2, 2, 20, 15}, 13, 9), again);
    // The copies made here are far below the budget, so none pushes out the one again points to
    // and the addresses can be compared.
    EXPECT_NE(copies.find(1, picture, {2, 2, 20, 14}, 13, 8), again);
    // The id identifies the picture, not its address: the same picture under another id gets a
    // copy of its own.
    EXPECT_NE(copies.find(2, picture, {2, 2, 20, 14}, 13, 9), again);
}

TEST(ScaledCopiesTest, TheBudgetEvictsTheCopyAskedForLongestAgo) {
    const Picture picture = patterned(30, 20, true);
    // Sizes that tell by the bytes kept which copy went.
    const struct {
        // In bytes: a 400, b 440, c 480, d 360 and e 480. No two of the first four are equal, so
        // the total after an eviction names the one that went.
        std::uint32_t id;
        int width, height;
    } a{1, 10, 10}, b{2, 10, 11}, c{3, 10, 12}, d{4, 9, 10}, e{5, 10, 12};
    // The largest copy kept is a quarter of the budget, 500 bytes, so the 480 of c and e just fit
    // while 12 x 11, at 528, is refused.
    ScaledCopies copies(2000);
    auto ask = [&](const auto& k) {
        EXPECT_NE(copies.find(k.id, picture, {0, 0, 30, 20}, k.width, k.height), nullptr);
        // Each request falls in a frame of its own, so which copy was asked for longest ago is
        // never a tie.
        copies.nextFrame();
    };
    for (const auto& k : {a, b, c, d}) ask(k);
    const std::size_t all = bytesOf(10, 10) + bytesOf(10, 11) + bytesOf(10, 12) + bytesOf(9, 10);
    EXPECT_EQ(copies.bytes(), all);
    ask(a);  // asked again: now b is the oldest
    ask(e);
    // The first four take 1680 bytes, and e would make that 2160. Dropping b leaves 1720; had a
    // gone instead, it would be 1760.
    EXPECT_EQ(copies.bytes(), all - bytesOf(10, 11) + bytesOf(10, 12));
    EXPECT_LE(copies.bytes(), 2000u);
    // a, c, d and e are kept: asking for them again makes nothing.
    for (const auto& k : {a, c, d, e}) ask(k);
    EXPECT_EQ(copies.bytes(), all - bytesOf(10, 11) + bytesOf(10, 12));
    // Larger than a quarter of the budget: not kept, whatever room there is.
    EXPECT_EQ(copies.find(6, picture, {0, 0, 30, 20}, 12, 11), nullptr);
}

// A grown budget keeps more copies, but the size rule stays that of the first budget:
// how a picture is drawn never depends on how large the output is.
TEST(ScaledCopiesTest, AGrownBudgetKeepsMoreCopiesButNoLargerOne) {
    const Picture picture = patterned(30, 20, true);
    ScaledCopies copies(2000);
    copies.setBudget(100);  // below the first budget: the first stays
    // Five copies of 480 bytes each, one picture after another.
    auto askAll = [&] {
        // Four copies take 1920 bytes and the fifth would make 2400, so under the first budget of
        // 2000 id 1 has to go when id 5 comes.
        for (std::uint32_t id = 1; id <= 5; ++id) {
            EXPECT_NE(copies.find(id, picture, {0, 0, 30, 20}, 12, 10), nullptr);
            copies.nextFrame();
        }
    };
    askAll();
    EXPECT_EQ(copies.bytes(), 4 * bytesOf(12, 10)) << "the first went to make room";
    copies.setBudget(20000);
    askAll();
    // Ids 2 to 5 were still kept, so the second round makes only id 1 again, and the larger budget
    // holds all five.
    EXPECT_EQ(copies.bytes(), 5 * bytesOf(12, 10));
    // 12 x 11 is 528 bytes: above the 500 set by the first budget, though far below a quarter of
    // the new one.
    EXPECT_EQ(copies.find(6, picture, {0, 0, 30, 20}, 12, 11), nullptr) << "over 2000 / 4 bytes";
}

// A sprite too large for a resampled copy is kept as it is stretched: copied with its
// tint from the kept stretch, it gives the stretch's own pixels, whatever part of it a
// clip lets through, mirrored or not, from whole or fractional source areas.
TEST(ScaledCopiesTest, AKeptStretchCopiedGivesThePixelsOfTheStretchItself) {
    const Picture opaque = patterned(30, 20, true, 3), seeThrough = patterned(30, 20, false, 4);
    const struct {
        const char* name;
        const Picture* picture;
        // The source area is in floats because a stretch may start and end within a pixel, which
        // the whole-pixel area of a plain copy cannot express.
        float x, y, width, height;
        PixelRect rect, clip;
        bool mirrorX, mirrorY;
        Color4B tint;
    } cases[] = {
        {"grown",
         &opaque,
         0,
         0,
         30,
         20,
         {3, 5, 50, 40},
         Canvas::whole(),
         false,
         false,
         {255, 255, 255, 255}},
        {"shrunk",
         &seeThrough,
         2,
         1,
         25,
         18,
         {10, 10, 27, 22},
         Canvas::whole(),
         false,
         false,
         {255, 255, 255, 255}},
        {"fractional",
         &seeThrough,
         1.5f,
         0.25f,
         20.75f,
         13.5f,
         {0, 2, 61, 47},
         Canvas::whole(),
         false,
         false,
         {255, 255, 255, 255}},
        {"mirrored",
         &seeThrough,
         0,
         0,
         30,
         20,
         {3, 5, 50, 40},
         Canvas::whole(),
         true,
         true,
         {255, 255, 255, 255}},
        {"mirrored across",
         &opaque,
         0,
         0,
         30,
         20,
         {3, 5, 50, 40},
         Canvas::whole(),
         true,
         false,
         {255, 255, 255, 255}},
        {"tinted",
         &seeThrough,
         0,
         0,
         30,
         20,
         {3, 5, 50, 40},
         Canvas::whole(),
         false,
         true,
         {200, 90, 30, 255}},
        {"faded",
         &opaque,
         0,
         0,
         30,
         20,
         {3, 5, 50, 40},
         Canvas::whole(),
         false,
         false,
         {255, 255, 255, 100}},
        {"clipped",
         &seeThrough,
         1,
         1,
         28,
         18,
         {-7, 5, 50, 70},
         {11, 13, 30, 64},
         true,
         false,
         {180, 255, 255, 200}},
    };
    for (const auto& c : cases) {
        const TexturedSource source{c.picture, c.x, c.y, c.width, c.height, Tint::of(c.tint)};
        Canvas stretched, copied;
        Painter(stretched.target(), c.clip).stretch(source, c.rect, c.mirrorX, c.mirrorY);
        // Too small for a resampled copy of these (a quarter of it), not for a stretched one.
        ScaledCopies copies(2 * bytesOf(Canvas::kSize, Canvas::kSize));
        // The kept stretch has the size of the whole rectangle, whatever the clip: 57 x 65 pixels
        // in the clipped case. Mirroring is already in its pixels, so the copy below passes no
        // mirror flags. The tint is not, or the copy would apply it a second time.
        const Picture* kept =
            copies.findStretched(1, source, c.rect.width(), c.rect.height(), c.mirrorX, c.mirrorY);
        ASSERT_NE(kept, nullptr) << c.name;
        Painter(copied.target(), c.clip)
            .copy(*kept, {0, 0, c.rect.width(), c.rect.height()}, c.rect.left, c.rect.top,
                  source.tint);
        ASSERT_EQ(copied.pixels, stretched.pixels) << c.name;
        // The same address again means the stretch was found. Asking with the same source, size
        // and mirroring is what makes it the same copy.
        EXPECT_EQ(
            copies.findStretched(1, source, c.rect.width(), c.rect.height(), c.mirrorX, c.mirrorY),
            kept)
            << c.name << ": kept, not made again";
    }
}

// A growing sprite asks for a new size each frame: its stretch is kept only when a
// size comes again (the animation played once more), and then kept for good.
TEST(ScaledCopiesTest, AStretchNotAtTheDesignSizeIsKeptTheSecondTimeItIsAskedFor) {
    const Picture picture = patterned(30, 20, false, 5);
    const TexturedSource source{&picture, 0, 0, 30, 20, Tint{}};
    ScaledCopies copies(2 * bytesOf(Canvas::kSize, Canvas::kSize));
    // Five widths, each asked for once: every request is refused and no bytes are kept, but the
    // sizes are remembered.
    for (int width = 40; width <= 44; ++width)
        EXPECT_EQ(copies.findStretched(1, source, width, 30, false, false, false), nullptr);
    EXPECT_EQ(copies.bytes(), 0u);
    // Width 42 was already asked for in the loop, so this is its second request and the stretch is
    // now made and kept.
    const Picture* kept = copies.findStretched(1, source, 42, 30, false, false, false);
    ASSERT_NE(kept, nullptr) << "asked for a second time";
    EXPECT_EQ(copies.findStretched(1, source, 42, 30, false, false, false), kept);
    EXPECT_EQ(copies.bytes(), bytesOf(42, 30));
    // Width 50 has not been asked for before. The last argument, true, skips the wait for a second
    // request.
    EXPECT_NE(copies.findStretched(1, source, 50, 30, false, false, true), nullptr)
        << "at once when asked to";
}

TEST(ScaledCopiesTest, DroppingAPictureFreesTheBytesOfAllItsCopies) {
    const Picture picture = patterned(30, 20, true);
    ScaledCopies copies(bytesOf(100, 100));
    copies.find(1, picture, {0, 0, 30, 20}, 10, 10);
    copies.find(1, picture, {0, 0, 15, 20}, 7, 9);
    copies.find(2, picture, {0, 0, 30, 20}, 6, 5);
    copies.drop(3);  // none of its own: nothing changes
    EXPECT_EQ(copies.bytes(), bytesOf(10, 10) + bytesOf(7, 9) + bytesOf(6, 5));
    // Both copies of id 1 go, though they were made from different areas. Id 2 keeps its 120 bytes
    // even though it was made from the same picture, because copies belong to the id.
    copies.drop(1);
    EXPECT_EQ(copies.bytes(), bytesOf(6, 5));
    copies.drop(2);
    EXPECT_EQ(copies.bytes(), 0u);
}

}  // namespace
