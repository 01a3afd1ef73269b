// The software render device on pixels in memory: design points (y up) on the
// output's pixels (y down) at any window size, the scene kept in the design area with
// the backdrop in the margins, partial frames that redraw and show only their
// regions, and textures that are unknown, destroyed or made too early.

#include <gtest/gtest.h>

#include <string>

#include "backend/raster/RasterOutput.h"
#include "backend/raster/RasterRenderDevice.h"

namespace {

using eng::Color4B;
using eng::Rect;
using eng::Size;
using eng::Vec2;
using eng::backend::Image;
using eng::backend::raster::MemoryOutput;
using eng::backend::raster::PixelRect;
using eng::backend::raster::RasterRenderDevice;

constexpr Size kDesign{750, 1334};
const Color4B kClear(20, 20, 20, 255), kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255);

// The corners of a design rectangle: bottom-left, bottom-right, top-right, top-left.
struct Corners {
    Vec2 p[4];
    explicit Corners(const Rect& r)
        : p{{r.getMinX(), r.getMinY()},
            {r.getMaxX(), r.getMinY()},
            {r.getMaxX(), r.getMaxY()},
            {r.getMinX(), r.getMaxY()}} {}
};

// A device drawing on width x height pixels of memory.
class RasterDevice {
public:
    RasterDevice(int width, int height) : output(width, height) {
        device.attach(&output);
        device.setDesignSize(kDesign);
    }
    ~RasterDevice() { device.detach(); }
    RasterDevice(const RasterDevice&) = delete;
    RasterDevice& operator=(const RasterDevice&) = delete;

    void fill(const Rect& r, Color4B c) { device.drawSolidQuad(Corners(r).p, c); }
    Image frame() { return device.readPixels(); }

    MemoryOutput output;
    RasterRenderDevice device;
};

struct PixelCase {
    int x, y;
    Color4B color;
};

void expectPixels(const Image& frame, std::initializer_list<PixelCase> cases) {
    for (const PixelCase& c : cases) EXPECT_EQ(frame.pixel(c.x, c.y), c.color) << c.x << "," << c.y;
}

TEST(RasterDeviceTest, DesignPointsLandOnTheirPixelsWithYUpInTheDesignAndDownInPixels) {
    // 518 x 921: the design's shape, rounded, so the design area fills it (0.6907 and
    // 0.6904 pixels a point across and down).
    RasterDevice d(518, 921);
    EXPECT_FALSE(d.device.hasMargins());
    d.device.beginFrame(kClear);
    d.fill(Rect(0, 0, 20, 20), kRed);        // bottom-left: pixels 0..13, 907..920
    d.fill(Rect(730, 1314, 20, 20), kBlue);  // top-right: pixels 504..517, 0..13
    d.fill(Rect(365, 657, 20, 20), kRed);    // the centre: pixels 252..265, 454..466
    d.device.endFrame();
    Image frame = d.frame();
    ASSERT_EQ(frame.width, 518);
    ASSERT_EQ(frame.height, 921);
    expectPixels(frame, {
                            {0, 920, kRed},
                            {13, 907, kRed},
                            {14, 920, kClear},
                            {0, 906, kClear},
                            {517, 0, kBlue},
                            {504, 13, kBlue},
                            {503, 0, kClear},
                            {517, 14, kClear},
                            {252, 454, kRed},
                            {265, 466, kRed},
                            {251, 460, kClear},
                            {258, 467, kClear},
                            {258, 453, kClear},
                            {0, 0, kClear},
                            {517, 920, kClear},
                        });
}

TEST(RasterDeviceTest, APictureKeepsItsTopRowAtTheTopAndItsLeftColumnAtTheLeft) {
    RasterDevice d(518, 921);
    const Color4B green(0, 255, 0, 255), white(255, 255, 255, 255);
    Image picture = Image::filled(2, 2, kRed);
    picture.rgba = {255, 0, 0,   255, 0,   255, 0,   255,  // top row: red, green
                    0,   0, 255, 255, 255, 255, 255, 255};
    auto texture = d.device.createTexture(picture);
    ASSERT_NE(texture, 0u);
    d.device.beginFrame(kClear);
    // Each picture pixel over a quarter of the design, sampled from its own centre.
    d.device.drawTexturedQuad(texture, Rect(0, 0, 2, 2), Corners(Rect(0, 0, 750, 1334)).p, white);
    d.device.endFrame();
    expectPixels(d.frame(),
                 {{20, 20, kRed}, {497, 20, green}, {20, 900, kBlue}, {497, 900, white}});
}

// As the SDL offscreen device draws the same on a frame of this shape (ScreenShapeTest).
TEST(RasterDeviceTest, OnAWideOutputTheSceneStaysInTheDesignAreaAndTheMarginsShowTheBackdrop) {
    RasterDevice d(1000, 600);
    const Color4B backdrop(90, 60, 30, 255);
    EXPECT_TRUE(d.device.hasMargins());
    d.device.setBackdrop(Image::filled(8, 8, backdrop));
    d.device.beginFrame(kClear);
    // Wider than the design area on both sides: what lies outside it must not show.
    d.fill(Rect(-400, 0, 1550, 1334), kRed);
    d.device.pushClip(Rect(-400, 0, 1550, 667));  // a clip reaching out is cut back too
    d.fill(Rect(-400, 0, 1550, 667), kBlue);
    d.device.popClip();
    d.device.endFrame();
    Image frame = d.frame();
    ASSERT_EQ(frame.width, 1000);
    ASSERT_EQ(frame.height, 600);
    expectPixels(frame, {
                            {0, 0, backdrop},
                            {330, 300, backdrop},
                            {331, 100, kRed},
                            {667, 100, kRed},
                            {668, 300, backdrop},
                            {999, 599, backdrop},
                            {331, 0, kRed},
                            {667, 599, kBlue},
                            {331, 400, kBlue},
                            {330, 599, backdrop},
                            {668, 599, backdrop},
                        });
    // Without a backdrop the margins keep the clear colour.
    d.device.setBackdrop(Image{});
    d.device.beginFrame(kClear);
    d.device.endFrame();
    EXPECT_EQ(d.frame().pixel(10, 10), kClear);
}

// At half the design's size every design point is half a pixel, so regions land on
// whole pixels: design (100, 200) 50 x 60 is pixels 50..74 across, 537..566 down.
TEST(RasterDeviceTest, APartialFrameClearsRedrawsAndShowsOnlyItsRegions) {
    RasterDevice d(375, 667);
    d.device.beginFrame(kClear);
    d.fill(Rect(0, 0, 750, 1334), kBlue);
    d.device.endFrame();
    EXPECT_EQ(d.output.lastShown(), (std::vector<PixelRect>{{0, 0, 375, 667}}));

    const Color4B regionClear(0, 0, 0, 255), seeThroughRed(255, 0, 0, 128);
    d.device.beginPartialFrame();
    d.device.beginRegion(Rect(100, 200, 50, 60), regionClear);
    d.fill(Rect(0, 0, 750, 1334), seeThroughRed);  // over the region's clear, not the old blue
    d.device.endRegion();
    d.device.beginRegion(Rect(600, 1200, 200, 200), regionClear);  // reaching off the output
    d.device.endRegion();
    d.device.endFrame();

    const std::vector<PixelRect> regions{{50, 537, 75, 567}, {300, 0, 375, 67}};
    EXPECT_EQ(d.output.timesShown(), 2);
    EXPECT_EQ(d.output.lastShown(), regions);
    Image frame = d.frame();
    const Color4B redOverBlack(128, 0, 0, 255);
    auto near = [](Color4B a, Color4B b) {
        return std::abs(a.r - b.r) <= 1 && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            Color4B got = frame.pixel(x, y);
            bool first = x >= 50 && x < 75 && y >= 537 && y < 567;
            bool second = x >= 300 && y < 67;
            bool ok = first ? near(got, redOverBlack) : second ? got == regionClear : got == kBlue;
            ASSERT_TRUE(ok) << "pixel " << x << "," << y << ": " << int(got.r) << "," << int(got.g)
                            << "," << int(got.b);
        }
    }
}

TEST(RasterDeviceTest, UnknownDestroyedAndTooEarlyTexturesDrawNothing) {
    const Image picture = Image::filled(4, 4, kRed);
    RasterRenderDevice unattached;
    EXPECT_EQ(unattached.createTexture(picture), 0u);

    RasterDevice d(375, 667);
    Image broken = picture;
    broken.rgba.pop_back();
    EXPECT_EQ(d.device.createTexture(broken), 0u);
    EXPECT_EQ(d.device.createTexture(Image{}), 0u);
    auto kept = d.device.createTexture(picture);
    auto destroyed = d.device.createTexture(picture);
    ASSERT_NE(kept, 0u);
    ASSERT_NE(destroyed, 0u);
    ASSERT_NE(kept, destroyed);
    d.device.destroyTexture(destroyed);
    d.device.destroyTexture(destroyed);  // twice, and an id never made: both harmless
    d.device.destroyTexture(12345);

    const Color4B white(255, 255, 255, 255);
    d.device.beginFrame(kClear);
    for (auto id : {destroyed, 12345u, 0u})
        d.device.drawTexturedQuad(id, Rect(0, 0, 4, 4), Corners(Rect(0, 0, 750, 1334)).p, white);
    d.device.endFrame();
    EXPECT_EQ(d.device.drawCallsLastFrame(), 0);
    EXPECT_EQ(d.frame().pixel(187, 333), kClear);

    d.device.beginFrame(kClear);
    d.device.drawTexturedQuad(kept, Rect(0, 0, 4, 4), Corners(Rect(0, 0, 750, 1334)).p, white);
    d.device.endFrame();
    EXPECT_EQ(d.device.drawCallsLastFrame(), 1);
    EXPECT_EQ(d.frame().pixel(187, 333), kRed);

    // On another output the textures of the first are gone.
    MemoryOutput other(375, 667);
    d.device.attach(&other);
    d.device.beginFrame(kClear);
    d.device.drawTexturedQuad(kept, Rect(0, 0, 4, 4), Corners(Rect(0, 0, 750, 1334)).p, white);
    d.device.endFrame();
    EXPECT_EQ(d.frame().pixel(187, 333), kClear);
}

}  // namespace
