// The SDL backend: where quads land (design y up, image rows from the top),
// orientation of rotated and mirrored textures and clipping, on both devices that
// draw (the software device the host draws with offscreen, and SDL's renderer as a
// window with a GPU has it); image files, text with outlines, audio handles on the
// dummy driver, and the translation of SDL events into engine input.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OffscreenStage.h"
#include "TestDriver.h"
#include "backend/Backend.h"
#include "backend/sdl/SdlAudioDevice.h"
#include "backend/sdl/SdlBackend.h"
#include "backend/sdl/SdlEvents.h"
#include "backend/sdl/SdlRenderDevice.h"
#include "core/KeyCode.h"

namespace {

using eng::Color4B;
using eng::Rect;
using eng::Vec2;
using eng::backend::Image;
using eng::backend::InputEvent;
namespace fs = std::filesystem;

// Linear filtering and blending may move a channel by a step or two.
constexpr int kColorTolerance = 3;
// Dark grey and opaque. It differs from each quad colour below by far more than kColorTolerance in
// some channel, so a pixel that no quad touched can be told from a drawn one.
constexpr Color4B kClear{20, 20, 20, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
// The text tests need this file on the machine that runs them. Where it is absent openFont gives
// 0, as it does for a missing path, and their assertions fail.
const char* const kFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

// Compares channel by channel, alpha included, so a large error in one channel cannot be averaged
// away by the others. 137 against 140 passes, 136 against 140 does not.
bool near(Color4B a, Color4B b) {
    return std::abs(a.r - b.r) <= kColorTolerance && std::abs(a.g - b.g) <= kColorTolerance &&
           std::abs(a.b - b.b) <= kColorTolerance && std::abs(a.a - b.a) <= kColorTolerance;
}

// std::to_string gives decimal numbers, where streaming a byte-sized channel into a failure
// message would print a character.
std::string describe(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// The pixel under a design point: offscreen, design points are pixels, y up.
Color4B at(const Image& frame, Vec2 design) {
    // Pixel 100 covers design x from 100 up to but not including 101. The floor comes before the
    // cast because a bare cast rounds toward zero and would put -0.5 in column 0.
    int x = static_cast<int>(std::floor(design.x));
    // Design y 0 is the last row of the image: with a height of 1334, y 0 gives row 1333 and y
    // 1333.5 gives row 0. A y of 1334 would already give row -1, so callers stay below the top
    // edge.
    int row = frame.height - 1 - static_cast<int>(std::floor(design.y));
    return frame.pixel(x, row);
}

// Anticlockwise from the bottom-left, with y up. The device ties each index to a corner of the
// texture, so a change of this order would turn or mirror the pictures in the tests that draw
// through it.
void cornersOf(const Rect& r, Vec2 out[4]) {
    out[0] = {r.getMinX(), r.getMinY()};
    out[1] = {r.getMaxX(), r.getMinY()};
    out[2] = {r.getMaxX(), r.getMaxY()};
    out[3] = {r.getMinX(), r.getMaxY()};
}

// 20 x 10 texels in four quadrants: red top-left, green top-right, blue
// bottom-left, white bottom-right. Any turn or mirror moves them apart.
Image quadrantImage() {
    // The sides differ, 20 against 10, so code that swaps width and height cannot go unnoticed.
    Image image = Image::filled(20, 10, kWhite);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // Image rows count from the top, so the small y values are the upper half, the reverse
            // of design coordinates.
            bool left = x < 10, top = y < 5;
            image.setPixel(x, y, top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite));
        }
    return image;
}

// A fresh folder of this process's own: tests run side by side as separate processes,
// and a shared name let one test delete the sounds another was playing.
std::string tempDir(const std::string& name) {
    return testsupport::makeTempDir("sdl-backend-" + name);
}

// Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of the
// statement, so the file is complete before the next line of a test reads it.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives each test a backend of its own with an open offscreen host, so textures and sound handles
// from one test cannot show up in the next.
class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already chosen in the environment. The call stands
        // before the backend is made because SDL looks at the variable when its audio starts up.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        backend_ = eng::backend::createSdlBackend();
        eng::backend::WindowOptions options;
        options.offscreen = true;
        options.softwareRenderer = true;
        // The stage size serves as design size, and the drawing tests rely on the frame then being
        // 750 x 1334, one pixel to a design point.
        options.designSize = testsupport::kStageSize;
        std::string error;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a closed
        // host. TearDown still runs and closes whatever is there.
        ASSERT_TRUE(backend_->host().open(options, error)) << error;
    }
    // Also runs after tests that closed the host themselves, so close has to put up with being
    // called again.
    void TearDown() override { backend_->host().close(); }

    // Not virtual: code in this class that calls render() gets the host's device even when the
    // object is a DrawingTest.
    eng::backend::RenderDevice& render() { return backend_->render(); }

    void drawSolid(const Rect& r, Color4B color) {
        Vec2 c[4];
        cornersOf(r, c);
        render().drawSolidQuad(c, color);
    }

    std::unique_ptr<eng::backend::Backend> backend_;
};

// --- drawing -------------------------------------------------------------------

enum class Drawer {
    HOST,      // what the host draws with offscreen: the software device
    RENDERER,  // SDL's renderer drawing to its own target, as on a GPU
};

// gtest appends this to the test name, as in
// Devices/DrawingTest.ClipsIntersectAndPopBack/SoftwareDevice. The names must be unique and made
// of letters, digits or underscores, or gtest rejects the suite.
std::string drawerName(const ::testing::TestParamInfo<Drawer>& info) {
    return info.param == Drawer::HOST ? "SoftwareDevice" : "SdlRenderer";
}

// The drawing tests, run on each device: they place quads by the same geometry.
class DrawingTest : public SdlBackendTest, public ::testing::WithParamInterface<Drawer> {
protected:
    // The host is opened for both devices, as the base SetUp does it. For HOST the method then
    // stops, and target_ and renderer_ stay null.
    void SetUp() override {
        SdlBackendTest::SetUp();
        if (GetParam() != Drawer::RENDERER) return;
        // The surface has as many pixels as the stage has design points, so the same pixel checks
        // hold for both devices.
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(target_, nullptr) << SDL_GetError();
        // The renderer draws straight into target_ and does not own it, so the surface has to
        // outlive the renderer.
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        device_.attach(renderer_);
        device_.setDesignSize(testsupport::kStageSize);
    }
    // Undoes SetUp from the inside out: the device lets go of the renderer, the renderer goes
    // while its surface still exists, and the surface goes last. The null checks cover the HOST
    // run and a SetUp that failed half way; detach is called in those cases too, on a device that
    // was not attached.
    void TearDown() override {
        device_.detach();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (target_) SDL_FreeSurface(target_);
        SdlBackendTest::TearDown();
    }

    // Hides the base method rather than overriding it, so the choice of device applies to calls
    // made from this class and from the TEST_P bodies.
    eng::backend::RenderDevice& render() {
        if (GetParam() == Drawer::RENDERER) return device_;
        return SdlBackendTest::render();
    }
    // Repeats the base method on purpose: the base drawSolid calls the base render(), which would
    // send solid quads to the host's device in the RENDERER run as well.
    void drawSolid(const Rect& r, Color4B color) {
        Vec2 c[4];
        cornersOf(r, c);
        render().drawSolidQuad(c, color);
    }

    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    eng::backend::SdlRenderDevice device_;
};

// Each TEST_P below runs twice, once for each value, with the fixture set up anew.
INSTANTIATE_TEST_SUITE_P(Devices, DrawingTest, ::testing::Values(Drawer::HOST, Drawer::RENDERER),
                         drawerName);

TEST_P(DrawingTest, SolidAndTexturedQuadsLandOnTheirDesignPixels) {
    // An 8 x 8 texture stretched to 40 x 20 points. It has one colour, so filtering between texels
    // cannot alter the result and exact comparisons are possible.
    eng::backend::TextureId texture = render().createTexture(Image::filled(8, 8, kBlue));
    ASSERT_NE(texture, 0u);
    render().beginFrame(kClear);
    drawSolid(Rect(100, 100, 50, 100), kRed);  // near the bottom of the image
    Vec2 quad[4];
    cornersOf(Rect(300, 1200, 40, 20), quad);  // near the top
    render().drawTexturedQuad(texture, Rect(0, 0, 8, 8), quad, kWhite);
    render().endFrame();
    Image frame = render().readPixels();

    ASSERT_EQ(frame.width, 750);
    ASSERT_EQ(frame.height, 1334);
    // One call for the solid quad and one for the textured quad; beginFrame's clear is not
    // counted.
    EXPECT_EQ(render().drawCallsLastFrame(), 2);
    // Exact colours, not near(): the quads are opaque and their edges lie on whole pixels. Design
    // y 100 is row 1233 of the image and y 199 is row 1134.
    EXPECT_EQ(frame.pixel(100, 1333 - 100), kRed) << "bottom-left pixel of the solid quad";
    EXPECT_EQ(frame.pixel(149, 1333 - 199), kRed) << "top-right pixel of the solid quad";
    // The next four pixels lie one step outside the left, right, top and bottom edges. Together
    // with the two above they pin the quad to columns 100 to 149 and design rows 100 to 199, with
    // the far edges excluded.
    EXPECT_EQ(frame.pixel(99, 1333 - 100), kClear);
    EXPECT_EQ(frame.pixel(150, 1333 - 100), kClear);
    EXPECT_EQ(frame.pixel(100, 1333 - 200), kClear);
    EXPECT_EQ(frame.pixel(100, 1333 - 99), kClear);
    // The textured quad follows the same rule: columns 300 to 339 and design y 1200 to 1219, which
    // are image rows 133 up to 114. Columns 340 and y 1220 are already outside.
    EXPECT_EQ(frame.pixel(300, 1333 - 1200), kBlue);
    EXPECT_EQ(frame.pixel(339, 1333 - 1219), kBlue);
    EXPECT_EQ(frame.pixel(340, 1333 - 1210), kClear);
    EXPECT_EQ(frame.pixel(320, 1333 - 1220), kClear);
}

TEST_P(DrawingTest, ModulationTintsAndBlendsOverWhatIsBelow) {
    eng::backend::TextureId texture = render().createTexture(Image::filled(4, 4, kWhite));
    render().beginFrame(kClear);
    Vec2 quad[4];
    cornersOf(Rect(10, 10, 20, 20), quad);
    // White texels times the modulation colour give the modulation colour itself, so the expected
    // pixel is simply 255, 128, 0.
    render().drawTexturedQuad(texture, Rect(0, 0, 4, 4), quad, {255, 128, 0, 255});
    cornersOf(Rect(50, 10, 20, 20), quad);
    // Alpha 128 lets about half of the clear colour through: 255 * 128 / 255 + 20 * 127 / 255 is
    // about 138. The expected value below is (255 + 20) / 2 = 137, within the tolerance.
    render().drawTexturedQuad(texture, Rect(0, 0, 4, 4), quad, {255, 255, 255, 128});
    // A solid quad has to blend by the same rule as a textured one. Red and green fall from 20 to
    // about 10, and blue rises to about 138.
    drawSolid(Rect(90, 10, 20, 20), {0, 0, 255, 128});
    render().endFrame();
    Image frame = render().readPixels();
    // Each probe is the middle of its 20 x 20 quad, ten points from the edges, so edge filtering
    // plays no part.
    EXPECT_TRUE(near(at(frame, {20, 20}), {255, 128, 0, 255})) << describe(at(frame, {20, 20}));
    Color4B half{(255 + 20) / 2, (255 + 20) / 2, (255 + 20) / 2, 255};
    EXPECT_TRUE(near(at(frame, {60, 20}), half)) << describe(at(frame, {60, 20}));
    Color4B blueOver{10, 10, (255 + 20) / 2, 255};
    EXPECT_TRUE(near(at(frame, {100, 20}), blueOver)) << describe(at(frame, {100, 20}));
}

// Corners in the order the device takes them: bottom-left, bottom-right,
// top-right, top-left of the texture.
struct OrientationCase {
    const char* name;
    Vec2 corners[4];
};

// Turns p about centre, anticlockwise for positive degrees because y points up: a point one to the
// right of the centre, turned by 90, ends up one above it.
Vec2 turned(Vec2 p, Vec2 centre, float degrees) {
    float r = degrees * 3.14159265f / 180.0f;
    Vec2 d = p - centre;
    return {centre.x + d.x * std::cos(r) - d.y * std::sin(r),
            centre.y + d.x * std::sin(r) + d.y * std::cos(r)};
}

// Where texture coordinate (u, v) (v down from the top row) lands in design points.
Vec2 texelAt(const OrientationCase& c, float u, float v) {
    // p[3] is where the texture's top-left lands, u runs along its top edge and v down its left
    // edge. For the upright case (0.25, 0.25) gives (200 + 40 * 0.25, 620 - 20 * 0.25) = (210,
    // 615). p[1] is not needed, as the shapes are parallelograms and three corners fix them.
    const Vec2* p = c.corners;
    return p[3] + (p[2] - p[3]) * u + (p[0] - p[3]) * v;
}

std::vector<OrientationCase> orientationCases() {
    // The texture is 40 x 20 on screen; L..R and B..T span it upright.
    const float L = 200, R = 240, B = 600, T = 620;
    // Upright 20 wide and 40 tall, for the quarter turns.
    const float l = 400, r = 420, b = 600, t = 640;
    // The middle of the upright 40 x 20 rectangle, x 200 to 240 and y 600 to 620.
    Vec2 centre{220, 610};
    // Each row says where the texture's bottom-left, bottom-right, top-right and top-left go. In
    // the anticlockwise quarter turn the texture's top-left lands on (l, b), the bottom-left of
    // the tall rectangle. In the quarter turn of a mirror the bottom-left and top-right stay put
    // and the other two change places.
    std::vector<OrientationCase> cases = {
        {"upright", {{L, B}, {R, B}, {R, T}, {L, T}}},
        {"mirrored left-right", {{R, B}, {L, B}, {L, T}, {R, T}}},
        {"mirrored top-bottom", {{L, T}, {R, T}, {R, B}, {L, B}}},
        {"half turn", {{R, T}, {L, T}, {L, B}, {R, B}}},
        {"quarter turn anticlockwise", {{r, b}, {r, t}, {l, t}, {l, b}}},
        {"quarter turn clockwise", {{l, t}, {l, b}, {r, b}, {r, t}}},
        {"quarter turn of a mirror", {{l, b}, {l, t}, {r, t}, {r, b}}},
        {"skewed", {{L, B}, {R, B}, {R + 12, T}, {L + 12, T}}},
    };
    // The one case that is turned off the axes, so its corners are computed. The upright corner
    // (240, 620) lies (20, 10) from the centre and moves to about (232.3, 628.7).
    OrientationCase tilted{"tilted 30 degrees", {}};
    Vec2 upright[4] = {{L, B}, {R, B}, {R, T}, {L, T}};
    for (int i = 0; i < 4; ++i) tilted.corners[i] = turned(upright[i], centre, 30);
    cases.push_back(tilted);
    return cases;
}

TEST_P(DrawingTest, TurnedAndMirroredQuadsKeepTheTextureTheRightWayRound) {
    eng::backend::TextureId texture = render().createTexture(quadrantImage());
    ASSERT_NE(texture, 0u);
    // A place on the texture and the colour expected there. Values of u or v below 0 or above 1
    // lie outside the quad.
    struct Probe {
        float u, v;
        Color4B expected;
    };
    // Quadrant centres, and points a quarter of the quad outside each edge.
    const Probe probes[] = {{0.25f, 0.25f, kRed},   {0.75f, 0.25f, kGreen}, {0.25f, 0.75f, kBlue},
                            {0.75f, 0.75f, kWhite}, {0.5f, -0.25f, kClear}, {0.5f, 1.25f, kClear},
                            {-0.25f, 0.5f, kClear}, {1.25f, 0.5f, kClear}};
    // Each case gets a frame of its own, because several of them cover the same design points and
    // would paint over one another.
    for (const OrientationCase& c : orientationCases()) {
        render().beginFrame(kClear);
        render().drawTexturedQuad(texture, Rect(0, 0, 20, 10), c.corners, kWhite);
        render().endFrame();
        Image frame = render().readPixels();
        // A turned, mirrored or skewed quad still counts as a single draw call.
        EXPECT_EQ(render().drawCallsLastFrame(), 1) << c.name;
        for (const Probe& probe : probes) {
            // The probe goes through the same corners that were handed to the device, so one table
            // of expected colours serves all the cases.
            Vec2 point = texelAt(c, probe.u, probe.v);
            Color4B seen = at(frame, point);
            EXPECT_TRUE(near(seen, probe.expected))
                << c.name << " at texture (" << probe.u << "," << probe.v << ") design (" << point.x
                << "," << point.y << "): " << describe(seen);
        }
    }
}

TEST_P(DrawingTest, SourceRectangleSelectsPartOfTheTexture) {
    eng::backend::TextureId texture = render().createTexture(quadrantImage());
    render().beginFrame(kClear);
    Vec2 quad[4];
    cornersOf(Rect(100, 100, 20, 20), quad);
    // The source rectangle is in texels counted from the top-left of the image: columns 10 to 19
    // and rows 5 to 9.
    render().drawTexturedQuad(texture, Rect(10, 5, 10, 5), quad, kWhite);  // the white texels
    render().endFrame();
    Image frame = render().readPixels();
    // The 10 x 5 texels are stretched to 20 x 20, so one texel is 2 pixels wide and 4 high. Linear
    // filtering can mix in a neighbour within half a texel of the edge, which is 1 pixel across
    // and 2 down; the probes stay a little further inside than that.
    for (Vec2 p : {Vec2{102, 102}, Vec2{117, 117}, Vec2{110, 110}})
        EXPECT_TRUE(near(at(frame, p), kWhite)) << p.x << "," << p.y;
}

TEST_P(DrawingTest, SkewedSolidQuadFillsOnlyItsParallelogram) {
    render().beginFrame(kClear);
    // The left edge runs along x = 100 + 0.6 * (y - 100) and the right edge lies 100 further. At y
    // 190 the shape starts at x 154, so 110 is outside; at y 110 it ends at x 206, so 250 is
    // outside. Both points are within the bounding box, so a device that fills the box fails.
    Vec2 quad[4] = {{100, 100}, {200, 100}, {260, 200}, {160, 200}};
    render().drawSolidQuad(quad, kGreen);
    render().endFrame();
    Image frame = render().readPixels();
    EXPECT_TRUE(near(at(frame, {180, 150}), kGreen));
    EXPECT_TRUE(near(at(frame, {110, 190}), kClear)) << "left of the slanted edge";
    EXPECT_TRUE(near(at(frame, {250, 110}), kClear)) << "right of the slanted edge";
    EXPECT_EQ(render().drawCallsLastFrame(), 1);
}

TEST_P(DrawingTest, ClipsIntersectAndPopBack) {
    const Rect everything(0, 0, 750, 1334);
    render().beginFrame(kClear);
    render().pushClip(Rect(100, 100, 200, 200));
    render().pushClip(Rect(200, 200, 200, 200));  // overlap: 200..300 on both axes
    drawSolid(everything, kRed);
    // An empty intersection has to hide everything. If it were taken for no clip at all, blue
    // would cover the frame, red square included.
    render().pushClip(Rect(500, 500, 10, 10));  // disjoint from the others: nothing shows
    drawSolid(everything, kBlue);
    // Two pops drop the disjoint clip and the one that made the overlap, leaving 100 to 300 on
    // both axes.
    render().popClip();
    render().popClip();
    // Starts at 0 but shows from 100 on, as the outer clip cuts it. It ends before 150, so the
    // visible part is 100 to 149 on both axes.
    drawSolid(Rect(0, 0, 150, 150), kGreen);  // back to the outer clip
    render().popClip();
    drawSolid(Rect(700, 1300, 10, 10), kWhite);  // no clip left
    render().popClip();                          // one pop too many is harmless
    render().endFrame();
    Image frame = render().readPixels();

    struct Expect {
        Vec2 point;
        Color4B color;
    } expectations[] = {
        {{250, 250}, kRed},    {{201, 298}, kRed},   {{199, 250}, kClear}, {{301, 250}, kClear},
        {{250, 301}, kClear},  {{505, 505}, kClear}, {{120, 120}, kGreen}, {{90, 120}, kClear},
        {{705, 1305}, kWhite}, {{150, 150}, kClear},
    };
    // (250, 250) still being red shows that the blue fill was hidden, and (505, 505) that the
    // innermost clip did not replace the outer ones. (90, 120) is inside the green quad but
    // outside the outer clip.
    for (const Expect& e : expectations)
        EXPECT_EQ(at(frame, e.point), e.color) << e.point.x << "," << e.point.y;
}

TEST_P(DrawingTest, DesignSizeStretchesOverTheOutput) {
    render().setDesignSize({375, 667});  // half the surface: every point is 2 x 2 pixels
    render().beginFrame(kClear);
    // Ten points become 20 pixels: columns 0 to 19 and, from the bottom, rows 1333 up to 1314. The
    // checks below take the last pixel inside and the first one outside on each axis.
    drawSolid(Rect(0, 0, 10, 10), kRed);
    render().endFrame();
    Image frame = render().readPixels();
    EXPECT_EQ(frame.pixel(0, 1333), kRed);
    EXPECT_EQ(frame.pixel(19, 1333 - 19), kRed);
    EXPECT_EQ(frame.pixel(20, 1333), kClear);
    EXPECT_EQ(frame.pixel(0, 1333 - 20), kClear);
}

// A renderer that draws to its own target, as a window's accelerated one does, may
// lose its textures (SDL_RENDER_DEVICE_RESET): they are made again under their ids
// and draw the same pictures.
TEST(SdlRenderDeviceTest, TexturesMadeAgainAfterADeviceResetDrawTheSamePictures) {
    // Builds surface, renderer and device by hand, with no backend, because remakeTextures is
    // called here on SdlRenderDevice itself.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    eng::backend::SdlRenderDevice device;
    device.attach(renderer);
    device.setDesignSize(testsupport::kStageSize);
    eng::backend::TextureId quadrants = device.createTexture(quadrantImage());
    eng::backend::TextureId blue = device.createTexture(Image::filled(4, 4, kBlue));
    ASSERT_NE(quadrants, 0u);
    // Draws both textures by the ids obtained above. The lambda runs before and after the remake
    // with nothing changed, so equal pictures mean that the old ids still lead to the right
    // pixels.
    auto draw = [&] {
        device.beginFrame(kClear);
        Vec2 c[4];
        cornersOf(Rect(100, 100, 200, 100), c);
        device.drawTexturedQuad(quadrants, Rect(0, 0, 20, 10), c, kWhite);
        cornersOf(Rect(400, 100, 40, 40), c);
        device.drawTexturedQuad(blue, Rect(0, 0, 4, 4), c, kWhite);
        device.endFrame();
        return device.readPixels();
    };
    Image before = draw();
    // Guards the comparison below, since two blank frames would be equal too. Design point (110,
    // 190) is near the top-left of the quad, in the red quadrant.
    ASSERT_EQ(before.pixel(110, 1333 - 190), kRed) << "the quadrants' top-left";
    // The renderer has not really lost anything here; the call is made directly, and true reports
    // that the textures were made again.
    EXPECT_TRUE(device.remakeTextures());
    Image after = draw();
    // Compares all the bytes, with no tolerance: the same texels drawn by the same renderer have
    // to give the same frame.
    EXPECT_EQ(after.rgba, before.rgba);
    // The same order as the fixture's TearDown: device, renderer, surface.
    device.detach();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

TEST_F(SdlBackendTest, BadTexturesAndClosedHostsDrawNothingAndDoNotCrash) {
    EXPECT_EQ(render().readPixels().width, 0) << "no frame finished yet";
    // 0 is the id that means no texture. createTexture reports failure with it instead of
    // throwing.
    EXPECT_EQ(render().createTexture(Image{}), 0u);
    Image inconsistent;
    // 4 x 4 pixels need 64 bytes of rgba and there are none. Without a check of the size against
    // the data the upload would read past the end of the buffer.
    inconsistent.width = 4;
    inconsistent.height = 4;  // but no pixel data
    EXPECT_EQ(render().createTexture(inconsistent), 0u);

    eng::backend::TextureId texture = render().createTexture(Image::filled(2, 2, kRed));
    render().beginFrame(kClear);
    Vec2 quad[4];
    cornersOf(Rect(10, 10, 10, 10), quad);
    // No texture has this id, so the quad is skipped and not counted as a draw call.
    render().drawTexturedQuad(9999, Rect(0, 0, 2, 2), quad, kWhite);
    render().endFrame();
    EXPECT_EQ(render().drawCallsLastFrame(), 0);

    // Closing twice is allowed, which the fixture's TearDown depends on after this test.
    backend_->host().close();
    backend_->host().close();
    // The id was handed out before the close. Destroying it or drawing with it now must do
    // nothing, and a frame without a renderer reads back as an empty image.
    render().destroyTexture(texture);  // outlived its renderer
    render().beginFrame(kClear);
    render().drawTexturedQuad(texture, Rect(0, 0, 2, 2), quad, kWhite);
    render().endFrame();
    EXPECT_TRUE(render().readPixels().empty());

    // Reopening hands out new ids; the stale one stays dead.
    eng::backend::WindowOptions options;
    options.offscreen = true;
    options.designSize = testsupport::kStageSize;
    std::string error;
    // The same backend object can be opened again after a close; render() then draws into the new
    // output.
    ASSERT_TRUE(backend_->host().open(options, error)) << error;
    eng::backend::TextureId fresh = render().createTexture(Image::filled(2, 2, kGreen));
    // If the old number were given out again, an owner still holding the stale id could draw or
    // destroy a texture that belongs to someone else.
    EXPECT_NE(fresh, texture);
    // Destroying the stale id must leave the new texture alone, which the green pixel below
    // confirms.
    render().destroyTexture(texture);
    render().beginFrame(kClear);
    render().drawTexturedQuad(fresh, Rect(0, 0, 2, 2), quad, kWhite);
    render().endFrame();
    EXPECT_EQ(at(render().readPixels(), {15, 15}), kGreen);
}

// Window mode, on SDL's dummy video driver where no real display is needed.
class SdlWindowTest : public ::testing::Test {
protected:
    // The value is copied into a string because the pointer from getenv may no longer be valid
    // once setenv changes the variable. hadDriver_ is kept apart so that an unset variable can be
    // told from one set to nothing.
    void SetUp() override {
        const char* previous = std::getenv("SDL_VIDEODRIVER");
        hadDriver_ = previous != nullptr;
        if (previous) savedDriver_ = previous;
        backend_ = eng::backend::createSdlBackend();
    }
    // The window is closed while its driver is still the one named in the environment; then the
    // variable goes back to what it was, or is removed if it was not set.
    void TearDown() override {
        backend_->host().close();
        if (hadDriver_)
            setenv("SDL_VIDEODRIVER", savedDriver_.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    // The variable is set before the host opens, since SDL picks its video driver at that moment,
    // and the 1 overwrites any earlier choice. options.offscreen is left alone, so the host goes
    // for a window.
    bool open(const char* driver, std::string& error) {
        setenv("SDL_VIDEODRIVER", driver, 1);
        eng::backend::WindowOptions options;
        options.title = "test";
        options.softwareRenderer = true;
        options.designSize = testsupport::kStageSize;
        return backend_->host().open(options, error);
    }
    std::unique_ptr<eng::backend::Backend> backend_;
    bool hadDriver_ = false;
    std::string savedDriver_;
};

TEST_F(SdlWindowTest, NoDisplayFailsWithAClearMessage) {
    std::string error;
    EXPECT_FALSE(open("no-such-video-driver", error));
    // rfind with position 0 can match at the very start only, so this tests for the prefix. The
    // text between the brackets is left open, as it may differ between SDL versions.
    EXPECT_EQ(error.rfind("no display could be opened (", 0), 0u) << error;
    EXPECT_EQ(error.back(), ')') << error;
    InputEvent event;
    // After a failed open the host can still be polled and reports no event.
    EXPECT_FALSE(backend_->host().pollEvent(event));
}

TEST_F(SdlWindowTest, PortraitWindowGetsTheDesignStretchedOverIt) {
    std::string error;
    ASSERT_TRUE(open("dummy", error)) << error;
    eng::backend::RenderDevice& render = backend_->render();
    render.beginFrame(kClear);
    Vec2 quarter[4];
    cornersOf(Rect(0, 0, 375, 667), quarter);  // the bottom-left quarter of the design
    render.drawSolidQuad(quarter, kRed);
    render.endFrame();
    Image frame = render.readPixels();
    ASSERT_FALSE(frame.empty());
    // The window may be made smaller than the design, so the checks below are worked out from the
    // frame's own size and not from 750 x 1334.
    EXPECT_LE(frame.height, 1334);
    // The shape of the design is kept to within one pixel of rounding: a frame 667 high should be
    // about 375 wide.
    EXPECT_NEAR(frame.width, frame.height * 750.0 / 1334.0, 1.0);
    EXPECT_EQ(frame.pixel(1, frame.height - 2), kRed);
    // The next three probes sit two pixels to either side of the middle, so rounding of an odd
    // size cannot tip them over. Image rows grow downward, so height / 2 + 2 is in the lower half,
    // where the red quarter is.
    EXPECT_EQ(frame.pixel(frame.width / 2 - 2, frame.height / 2 + 2), kRed);
    EXPECT_EQ(frame.pixel(frame.width / 2 + 2, frame.height / 2 + 2), kClear);
    EXPECT_EQ(frame.pixel(frame.width / 2 - 2, frame.height / 2 - 2), kClear);
    InputEvent event;
    // Opening a window may queue some events of its own, so they are drained first. The bound of
    // 100 keeps the test from hanging if events never ran out.
    for (int i = 0; i < 100 && backend_->host().pollEvent(event); ++i) {
    }
    EXPECT_FALSE(backend_->host().pollEvent(event)) << "nothing happens to a dummy window";
}

// --- image files -----------------------------------------------------------------

TEST_F(SdlBackendTest, MissingOrBrokenImagesLoadEmpty) {
    std::string dir = tempDir("broken-images");
    Image good = Image::filled(16, 16, kRed);
    // Starts from a proper PNG, so the truncated copy has a correct beginning and the loader fails
    // part way through decoding, not at the signature.
    ASSERT_TRUE(backend_->images().savePng(good, dir + "/good.png"));
    std::ifstream in(dir + "/good.png", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    writeFile(dir + "/truncated.png", png.substr(0, png.size() / 2));
    writeFile(dir + "/garbage.png", "this is not a picture at all");
    writeFile(dir + "/empty.png", "");

    for (const char* name : {"missing.png", "truncated.png", "garbage.png", "empty.png", ""}) {
        Image loaded = backend_->images().load(dir + "/" + name);
        EXPECT_TRUE(loaded.empty()) << name;
        // A failed load must not leave a half-decoded buffer behind.
        EXPECT_TRUE(loaded.rgba.empty()) << name;
    }
    fs::remove_all(dir);
}

// Files whose pixels are not RGBA (a palette, RGB without alpha) still load as straight RGBA.
TEST_F(SdlBackendTest, PaletteAndRgbFilesLoadAsRgba) {
    std::string dir = tempDir("formats");
    // The three channels differ within each colour, so a loader that swaps red and blue is caught.
    const SDL_Color colours[] = {{200, 10, 20, 255}, {5, 150, 40, 255}, {30, 60, 250, 255}};
    struct Case {
        const char* name;
        Uint32 format;
    };
    for (Case c :
         {Case{"palette.bmp", SDL_PIXELFORMAT_INDEX8}, Case{"rgb.bmp", SDL_PIXELFORMAT_RGB24}}) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 0, c.format);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        // Only the indexed format has a palette. Three entries are enough, as the pixels below use
        // indices 0 to 2.
        if (surface->format->palette) SDL_SetPaletteColors(surface->format->palette, colours, 0, 3);
        for (int i = 0; i < 6; ++i) {
            const SDL_Color& k = colours[i % 3];
            // Pixel i goes to column i % 3 and row i / 3, so the 3 x 2 surface is filled row by
            // row; i = 4 is column 1 of the second row.
            SDL_Rect pixel{i % 3, i / 3, 1, 1};
            // The fill value depends on the format: a palette surface takes the index itself, the
            // RGB one takes the colour packed by SDL_MapRGB.
            SDL_FillRect(surface, &pixel,
                         surface->format->palette ? Uint32(i % 3)
                                                  : SDL_MapRGB(surface->format, k.r, k.g, k.b));
        }
        std::string path = dir + "/" + c.name;
        ASSERT_EQ(SDL_SaveBMP(surface, path.c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(surface);

        Image loaded = backend_->images().load(path);
        // Size and byte count are fatal checks, so the pixel loop below does not read outside a
        // picture that loaded wrongly.
        ASSERT_EQ(loaded.width, 3) << c.name;
        ASSERT_EQ(loaded.height, 2) << c.name;
        ASSERT_EQ(loaded.rgba.size(), 3u * 2u * 4u) << c.name;
        for (int i = 0; i < 6; ++i) {
            const SDL_Color& k = colours[i % 3];
            EXPECT_EQ(loaded.pixel(i % 3, i / 3), Color4B(k.r, k.g, k.b, 255))
                << c.name << " pixel " << i;
        }
    }
    fs::remove_all(dir);
}

TEST_F(SdlBackendTest, PngRoundTripKeepsEveryPixelAndAlpha) {
    std::string dir = tempDir("png");
    Image image = Image::filled(7, 5, {0, 0, 0, 0});
    // The values stay within a byte: red up to 216, green up to 240, blue from 255 down to 135,
    // alpha from 40 to 240. No pixel is fully opaque or fully clear, so a save or load that
    // multiplied the colours by alpha would change them.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            image.setPixel(
                x, y,
                {static_cast<std::uint8_t>(x * 36), static_cast<std::uint8_t>(y * 60),
                 static_cast<std::uint8_t>(255 - x * 20), static_cast<std::uint8_t>(40 + y * 50)});
    std::string path = dir + "/round.png";
    ASSERT_TRUE(backend_->images().savePng(image, path));
    Image loaded = backend_->images().load(path);
    EXPECT_EQ(loaded.width, 7);
    EXPECT_EQ(loaded.height, 5);
    // PNG is lossless, so the bytes must match exactly, with no tolerance.
    EXPECT_EQ(loaded.rgba, image.rgba);

    // savePng does not create missing folders; it reports failure.
    EXPECT_FALSE(backend_->images().savePng(image, dir + "/no/such/folder/x.png"));
    EXPECT_FALSE(backend_->images().savePng(Image{}, dir + "/empty.png"));
    EXPECT_FALSE(fs::exists(dir + "/empty.png"));
    // A failed write leaves no debris and an earlier file intact.
    Image inconsistent = image;
    // 7 x 5 pixels need 140 bytes and 3 are left. The bad image is then saved over the path of the
    // good file, to see whether that file survives.
    inconsistent.rgba.resize(3);
    EXPECT_FALSE(backend_->images().savePng(inconsistent, path));
    EXPECT_EQ(backend_->images().load(path).rgba, image.rgba);
    // Counts the entries in the folder. The one left is round.png, so neither the refused saves
    // nor a temporary file left anything behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

// --- text ------------------------------------------------------------------------

class SdlTextTest : public SdlBackendTest {
protected:
    eng::backend::TextRasterizer& text() { return backend_->text(); }
};

// Pixels with alpha of 200 or less, such as the soft edges of glyphs, do not count. Alpha is then
// set to 255 on the copy, so near() judges the colour alone.
bool isColor(Color4B pixel, Color4B color) {
    return pixel.a > 200 && near({pixel.r, pixel.g, pixel.b, 255}, color);
}

TEST_F(SdlTextTest, RendersALineAtItsMeasuredSize) {
    eng::backend::FontId font = text().openFont(kFont, 32);
    ASSERT_NE(font, 0u);
    EXPECT_EQ(text().openFont(kFont, 32), font) << "cached per path and size";
    EXPECT_NE(text().openFont(kFont, 20), font);
    eng::backend::FontMetrics metrics = text().metrics(font);
    EXPECT_GT(metrics.ascent, 0);
    // Descent is measured from the baseline with up as positive, so it is zero or negative, and
    // ascent minus descent is the full height of the glyphs. A line step smaller than that would
    // let lines overlap.
    EXPECT_LE(metrics.descent, 0);
    EXPECT_GE(metrics.lineSkip, metrics.ascent - metrics.descent);

    Image line = text().renderLine(font, "Ab", kWhite, 0, kRed);
    ASSERT_FALSE(line.empty());
    // Measuring and rendering must agree, or a layout made with measureWidth would not fit the
    // picture that is drawn later.
    EXPECT_EQ(line.width, text().measureWidth(font, "Ab"));
    EXPECT_EQ(line.height, metrics.lineSkip);
    int inked = 0;
    for (int y = 0; y < line.height; ++y)
        for (int x = 0; x < line.width; ++x) inked += isColor(line.pixel(x, y), kWhite);
    // A loose lower bound: the exact number of solid pixels depends on how the font library draws
    // the glyphs.
    EXPECT_GT(inked, 50);
}

TEST_F(SdlTextTest, OutlineGrowsTheLineAndRingsTheGlyphs) {
    eng::backend::FontId font = text().openFont(kFont, 32);
    ASSERT_NE(font, 0u);
    Image plain = text().renderLine(font, "Ab", kWhite, 0, kRed);
    Image outlined = text().renderLine(font, "Ab", kWhite, 2, kRed);
    // An outline of 2 is added on both sides, so width and height each grow by 4.
    EXPECT_EQ(outlined.width, plain.width + 4);
    EXPECT_EQ(outlined.height, plain.height + 4);

    // Along every row that has ink, the first inked pixel from the left is the
    // outline, and the fill comes after it.
    int rowsWithInk = 0;
    // Scans each row from the left and stops at the first fill pixel. A fill pixel also has alpha
    // above 200, so once fill is found first is set too and can be used as a column.
    for (int y = 0; y < outlined.height; ++y) {
        int first = -1, fill = -1;
        for (int x = 0; x < outlined.width && fill < 0; ++x) {
            Color4B p = outlined.pixel(x, y);
            if (first < 0 && p.a > 200) first = x;
            if (isColor(p, kWhite)) fill = x;
        }
        // Rows with no fill, such as those above the glyphs or those holding just the ring, have
        // nothing to compare.
        if (fill < 0) continue;
        ++rowsWithInk;
        EXPECT_TRUE(isColor(outlined.pixel(first, y), kRed)) << "row " << y;
        EXPECT_LT(first, fill) << "row " << y;
    }
    // Keeps the test from passing with nothing checked, as it would if the rows had all been
    // skipped.
    EXPECT_GT(rowsWithInk, 10);
}

// One handle serves every size of a file: a size used in between changes nothing.
TEST_F(SdlTextTest, SizesUsedInTurnGiveWhatEachGivesAlone) {
    struct Seen {
        eng::backend::FontMetrics metrics;
        int width = 0;
        Image plain, outlined;
    };
    // Asks for metrics, width, plain and outlined pictures in that order, so the outline is the
    // last setting used on the font before the next size takes its turn.
    auto look = [this](eng::backend::FontId font) {
        return Seen{text().metrics(font), text().measureWidth(font, "Ab"),
                    text().renderLine(font, "Ab", kWhite, 0, kRed),
                    text().renderLine(font, "Ab", kWhite, 2, kRed)};
    };
    // The order small, big, small is the point of the test: the second look at the small size
    // comes after the shared file was used at 40. The last line does the same for the big size.
    eng::backend::FontId small = text().openFont(kFont, 18);
    Seen alone = look(small);
    eng::backend::FontId big = text().openFont(kFont, 40);
    Seen bigSeen = look(big);
    Seen again = look(small);
    // Two empty pictures would compare equal, so the first one has to hold something.
    ASSERT_FALSE(alone.plain.empty());
    EXPECT_GT(bigSeen.width, alone.width);
    EXPECT_EQ(again.metrics.lineSkip, alone.metrics.lineSkip);
    EXPECT_EQ(again.metrics.ascent, alone.metrics.ascent);
    EXPECT_EQ(again.width, alone.width);
    EXPECT_EQ(again.plain.rgba, alone.plain.rgba);
    EXPECT_EQ(again.outlined.rgba, alone.outlined.rgba);
    EXPECT_EQ(look(big).outlined.rgba, bigSeen.outlined.rgba);
}

TEST_F(SdlTextTest, EmptyStringsGiveBlankLinesOfTheRightSize) {
    eng::backend::FontId font = text().openFont(kFont, 24);
    ASSERT_NE(font, 0u);
    int lineSkip = text().metrics(font).lineSkip;
    EXPECT_EQ(text().measureWidth(font, ""), 0);
    Image bare = text().renderLine(font, "", kWhite, 0, kRed);
    EXPECT_EQ(bare.width, 0);
    EXPECT_EQ(bare.height, lineSkip);
    // The outline of 3 adds 3 on each side, which gives a width of 0 + 6 and a height of lineSkip
    // + 6.
    Image outlined = text().renderLine(font, "", kWhite, 3, kRed);
    EXPECT_EQ(outlined.width, 6);
    EXPECT_EQ(outlined.height, lineSkip + 6);
    // Alpha is the fourth byte of each pixel, so the loop starts at 3 and steps by 4.
    for (std::size_t i = 3; i < outlined.rgba.size(); i += 4) EXPECT_EQ(outlined.rgba[i], 0);
}

TEST_F(SdlTextTest, MissingOrBrokenFontsGiveNoFontAndNoPixels) {
    std::string dir = tempDir("fonts");
    writeFile(dir + "/broken.ttf", "not a font");
    EXPECT_EQ(text().openFont(dir + "/missing.ttf", 20), 0u);
    EXPECT_EQ(text().openFont(dir + "/broken.ttf", 20), 0u);
    // The file is fine but a size of 0 is refused, with the same 0 that marks a missing font.
    EXPECT_EQ(text().openFont(kFont, 0), 0u);
    // Font 0 may be passed on without a check: rendering gives an empty image, and width and
    // metrics give 0.
    EXPECT_TRUE(text().renderLine(0, "Ab", kWhite, 2, kRed).empty());
    EXPECT_EQ(text().measureWidth(0, "Ab"), 0);
    EXPECT_EQ(text().metrics(0).lineSkip, 0);
    fs::remove_all(dir);
}

TEST_F(SdlTextTest, FontsSurviveTheHostClosing) {
    eng::backend::FontId font = text().openFont(kFont, 24);
    int width = text().measureWidth(font, "Ab");
    // Fonts belong to the text part of the backend and not to the window or renderer, so an id
    // opened before the close keeps working.
    backend_->host().close();
    EXPECT_EQ(text().measureWidth(font, "Ab"), width);
    EXPECT_FALSE(text().renderLine(font, "Ab", kWhite, 1, kRed).empty());
}

// --- audio -----------------------------------------------------------------------

// A mono 16-bit WAV of `samples` frames of a quiet square wave.
std::string tinyWav(int samples) {
    std::string data;
    for (int i = 0; i < samples; ++i) {
        // The sign changes every 50 samples, so one wave takes 100 samples, about 220 waves a
        // second at 22050 samples a second.
        std::int16_t s = (i / 50) % 2 ? 2000 : -2000;
        // WAV stores the low byte first: 2000 is 0x07D0 and goes out as D0, 07.
        data.push_back(static_cast<char>(s & 0xff));
        data.push_back(static_cast<char>((s >> 8) & 0xff));
    }
    auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    // In order: PCM, one channel, 22050 samples a second, 44100 bytes a second, 2 bytes per frame,
    // 16 bits per sample. The byte rate is 22050 * 1 * 2 and has to change along with the others.
    std::string fmt = u16(1) + u16(1) + u32(22050) + u32(44100) + u16(2) + u16(16);
    // The 16 is the length of fmt: 2 + 2 + 4 + 4 + 2 + 2. The data length is two bytes per sample,
    // so 2205 samples give 4410.
    std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" +
                       u32(static_cast<std::uint32_t>(data.size())) + data;
    // The RIFF length leaves out its own 8 byte header. It is 36 plus the data, or 4446 for 2205
    // samples.
    return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

// A burst of more sounds than there are channels (a fast run plays a game's worth in
// seconds): the oldest sound that does not loop makes way; loops are never cut.
TEST_F(SdlBackendTest, WithEveryChannelBusyTheOldestSoundMakesWay) {
    std::string dir = tempDir("audio");
    std::string wav = dir + "/long.wav";
    writeFile(wav, tinyWav(22050 * 20));  // longer than the test runs
    eng::backend::AudioDevice& audio = backend_->audio();
    using Device = eng::backend::SdlAudioDevice;

    std::vector<int> handles;
    int loop = audio.play(wav, true, 1.0f);  // the first loop streams; the next ones take channels
    int channelLoop = audio.play(wav, true, 1.0f);
    ASSERT_GE(loop, 0);
    ASSERT_GE(channelLoop, 0);
    // Together with channelLoop these take all kChannels channels, so the next sound finds none
    // free.
    for (int i = 0; i < Device::kChannels - 1; ++i) handles.push_back(audio.play(wav, false, 1.0f));
    for (int handle : handles) ASSERT_GE(handle, 0);
    int newest = audio.play(wav, false, 1.0f);
    ASSERT_GE(newest, 0) << "a new sound found no channel";
    EXPECT_TRUE(audio.isPlaying(newest));
    // Of the sounds on channels channelLoop is the oldest, but it loops, so the first entry of
    // handles is the one to go. The checks after this show that just one sound was cut.
    EXPECT_FALSE(audio.isPlaying(handles.front())) << "the oldest sound should have made way";
    EXPECT_TRUE(audio.isPlaying(handles[1]));
    EXPECT_TRUE(audio.isPlaying(channelLoop)) << "a loop was cut";
    EXPECT_TRUE(audio.isPlaying(loop));
    audio.stopAll();
}

TEST_F(SdlBackendTest, AudioHandlesNeverReachANewerSound) {
    std::string dir = tempDir("audio");
    std::string wav = dir + "/blip.wav";
    writeFile(wav, tinyWav(2205));
    // Begins like a WAV file, so the decoder has to reject the contents and not merely the first
    // bytes.
    writeFile(dir + "/broken.wav", "RIFF nonsense");
    eng::backend::AudioDevice& audio = backend_->audio();

    EXPECT_EQ(audio.play(dir + "/missing.wav", false, 1.0f), -1);
    EXPECT_EQ(audio.play(dir + "/broken.wav", false, 1.0f), -1);
    // Looped because the sound lasts a tenth of a second: played once, it could end by itself
    // before isPlaying is asked.
    int first = audio.play(wav, true, 0.5f);
    ASSERT_GE(first, 0);
    EXPECT_TRUE(audio.isPlaying(first));
    audio.stop(first);
    EXPECT_FALSE(audio.isPlaying(first));

    int second = audio.play(wav, true, 0.5f);  // takes the channel the first one had
    // Handles count upward and are not channel numbers. That is how a stale one can be told from
    // the sound that now uses the same channel.
    ASSERT_GT(second, first);
    audio.stop(first);
    EXPECT_TRUE(audio.isPlaying(second)) << "a stale handle stopped a newer sound";
    audio.pauseAll();
    EXPECT_TRUE(audio.isPlaying(second)) << "paused still counts as playing";
    audio.resumeAll();
    audio.stopAll();
    EXPECT_FALSE(audio.isPlaying(second));
    // -1 is what a failed play returns, so a caller may stop it without checking. A handle that
    // was not given out is simply not playing.
    audio.stop(-1);
    EXPECT_FALSE(audio.isPlaying(12345));

    audio.shutdown();
    // The next play after a shutdown opens the mixer again by itself.
    int afterShutdown = audio.play(wav, false, 1.0f);
    EXPECT_GT(afterShutdown, second) << "handles keep counting after the mixer reopens";
    fs::remove_all(dir);
}

// The first loop is streamed, a second one meanwhile is decoded: each keeps its own handle.
TEST_F(SdlBackendTest, TwoLoopsAtOnceStopAndPauseOnTheirOwn) {
    std::string dir = tempDir("loops");
    std::string wav = dir + "/hum.wav";
    writeFile(wav, tinyWav(4410));
    writeFile(dir + "/broken.mp3", "ID3 nonsense");
    eng::backend::AudioDevice& audio = backend_->audio();

    // These two are loops, so they fail on the streaming path. Neither failure may keep the stream
    // occupied, as the loop after them still has to start.
    EXPECT_EQ(audio.play(dir + "/missing.mp3", true, 1.0f), -1);
    EXPECT_EQ(audio.play(dir + "/broken.mp3", true, 1.0f), -1);
    int streamed = audio.play(wav, true, 1.0f);
    int decoded = audio.play(wav, true, 0.5f);
    int effect = audio.play(wav, false, 1.0f);
    ASSERT_GE(streamed, 0);
    // Streamed, decoded and one-shot sounds draw their handles from one rising count, so no two of
    // them share a number.
    ASSERT_GT(decoded, streamed);
    ASSERT_GT(effect, decoded);
    audio.pauseAll();
    EXPECT_TRUE(audio.isPlaying(streamed));
    EXPECT_TRUE(audio.isPlaying(decoded));
    audio.resumeAll();

    audio.stop(streamed);
    EXPECT_FALSE(audio.isPlaying(streamed));
    EXPECT_TRUE(audio.isPlaying(decoded)) << "stopping the stream stopped another loop";
    int next = audio.play(wav, true, 1.0f);  // the stream is free again
    ASSERT_GT(next, effect);
    // The old handle and the new one both refer to the single stream, so the stream has to
    // remember which handle it is playing for.
    audio.stop(streamed);
    EXPECT_TRUE(audio.isPlaying(next)) << "a stale handle stopped the new stream";
    audio.stop(decoded);
    EXPECT_FALSE(audio.isPlaying(decoded));
    EXPECT_TRUE(audio.isPlaying(next));
    audio.stopAll();
    EXPECT_FALSE(audio.isPlaying(next));
    fs::remove_all(dir);
}

// --- events ----------------------------------------------------------------------

class SdlEventsTest : public ::testing::Test {
protected:
    // The window is half the design in each direction, so one window pixel is two design points in
    // the mouse tests.
    SdlEventsTest() {
        context_.windowWidth = 375;
        context_.windowHeight = 667;
        context_.designSize = testsupport::kStageSize;
    }
    // The same context goes into each call, so the events of a test are read as one sequence: a
    // press, a finger or a lost focus is still known when the next event arrives.
    std::optional<InputEvent> feed(const SDL_Event& event) {
        return eng::backend::translateEvent(event, context_);
    }
    // SDL_Event is a union, so the coordinates have to go into the member that fits the type. The
    // rest is zeroed, so the event does not carry SDL_TOUCH_MOUSEID and counts as a real mouse.
    std::optional<InputEvent> mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.button = button;
            event.button.x = x;
            event.button.y = y;
        }
        return feed(event);
    }
    // The key code alone is filled in and the scancode stays zero, so translation has to go by
    // keysym.sym.
    std::optional<InputEvent> key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = sym;
        event.key.repeat = repeat;
        return feed(event);
    }
    std::optional<InputEvent> window(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        return feed(event);
    }
    eng::backend::EventContext context_;
};

void expectTouch(const std::optional<InputEvent>& event, InputEvent::Type type, int id,
                 Vec2 point) {
    // A fatal failure leaves this helper, not the test that called it. It is fatal so that the
    // lines below do not read from an empty optional.
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->type, type);
    EXPECT_EQ(event->touchId, id);
    EXPECT_NEAR(event->point.x, point.x, 0.01f);
    EXPECT_NEAR(event->point.y, point.y, 0.01f);
}

// Moving without a press is no touch; the game only hears that the mouse moved.
void expectHover(const std::optional<InputEvent>& event) {
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->type, InputEvent::Type::POINTER_MOVED);
}

TEST_F(SdlEventsTest, LeftMouseButtonIsTheFingerInDesignPoints) {
    expectHover(mouse(SDL_MOUSEMOTION, 10, 10));
    EXPECT_FALSE(mouse(SDL_MOUSEBUTTONUP, 10, 10)) << "a release without a press";
    EXPECT_FALSE(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    // Window y runs down and design y runs up, so the window's top-left is (0, 1334). The mouse is
    // touch 0, and fingers start at 1.
    expectTouch(mouse(SDL_MOUSEBUTTONDOWN, 0, 0), InputEvent::Type::TOUCH_BEGAN, 0, {0, 1334});
    expectTouch(mouse(SDL_MOUSEMOTION, 375, 667), InputEvent::Type::TOUCH_MOVED, 0, {750, 0});
    // x is 75 * 2 = 150 and y is (667 - 500) * 2 = 334.
    expectTouch(mouse(SDL_MOUSEBUTTONUP, 75, 500), InputEvent::Type::TOUCH_ENDED, 0, {150, 334});
    expectHover(mouse(SDL_MOUSEMOTION, 10, 10));

    SDL_Event synthetic{};
    synthetic.type = SDL_MOUSEBUTTONDOWN;
    synthetic.button.button = SDL_BUTTON_LEFT;
    // SDL marks mouse events it makes up from a touch screen with this id. If they were let
    // through, one finger would arrive as two touches.
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(feed(synthetic)) << "touch screens already send finger events";
}

TEST_F(SdlEventsTest, FingersGetSmallIdsFromOne) {
    // SDL gives finger positions as fractions of the window from 0 to 1, with y down, so the
    // window's size in pixels does not enter.
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return feed(event);
    };
    // x is 0.5 * 750 and y is (1 - 0.25) * 1334 = 1000.5. SDL's own finger id, 7001, is replaced
    // by 1.
    expectTouch(finger(SDL_FINGERDOWN, 7001, 0.5f, 0.25f), InputEvent::Type::TOUCH_BEGAN, 1,
                {375, 1000.5f});
    expectTouch(finger(SDL_FINGERDOWN, 42, 0, 1), InputEvent::Type::TOUCH_BEGAN, 2, {0, 0});
    expectTouch(finger(SDL_FINGERMOTION, 7001, 1, 0), InputEvent::Type::TOUCH_MOVED, 1,
                {750, 1334});
    expectTouch(finger(SDL_FINGERUP, 7001, 1, 0), InputEvent::Type::TOUCH_ENDED, 1, {750, 1334});
    EXPECT_FALSE(finger(SDL_FINGERMOTION, 7001, 0, 0)) << "that finger is gone";
    // Finger 42 still holds 2, and 1 became free when 7001 was lifted, so the new finger takes 1.
    expectTouch(finger(SDL_FINGERDOWN, 99, 0, 0), InputEvent::Type::TOUCH_BEGAN, 1, {0, 1334});
}

TEST_F(SdlEventsTest, KeysMapToEngineCodesAndRepeatsAreIgnored) {
    struct Case {
        SDL_Keycode sym;
        eng::KeyCode code;
    } cases[] = {
        {SDLK_ESCAPE, eng::KeyCode::KEY_BACK},
        {SDLK_BACKSPACE, eng::KeyCode::KEY_BACK},
        {SDLK_AC_BACK, eng::KeyCode::KEY_BACK},
        {SDLK_LEFT, eng::KeyCode::KEY_LEFT_ARROW},
        {SDLK_RIGHT, eng::KeyCode::KEY_RIGHT_ARROW},
        {SDLK_UP, eng::KeyCode::KEY_UP_ARROW},
        {SDLK_DOWN, eng::KeyCode::KEY_DOWN_ARROW},
        {SDLK_a, eng::KeyCode::KEY_A},
        {SDLK_z, eng::KeyCode::KEY_Z},
        {SDLK_0, eng::KeyCode::KEY_0},
        {SDLK_9, eng::KeyCode::KEY_9},
        {SDLK_SPACE, eng::KeyCode::KEY_SPACE},
        {SDLK_RETURN, eng::KeyCode::KEY_ENTER},
    };
    for (const Case& c : cases) {
        auto down = key(SDL_KEYDOWN, c.sym);
        ASSERT_TRUE(down) << c.sym;
        EXPECT_EQ(down->type, InputEvent::Type::KEY_DOWN);
        EXPECT_EQ(down->keyCode, static_cast<int>(c.code)) << c.sym;
        // The repeat comes between press and release and gives no event, so a held key is heard
        // once.
        EXPECT_FALSE(key(SDL_KEYDOWN, c.sym, 1)) << "repeat of " << c.sym;
        auto up = key(SDL_KEYUP, c.sym);
        ASSERT_TRUE(up);
        EXPECT_EQ(up->type, InputEvent::Type::KEY_UP);
        EXPECT_EQ(up->keyCode, static_cast<int>(c.code));
    }
    // Events carry key codes as plain ints, so the number itself is pinned and not just the name.
    EXPECT_EQ(static_cast<int>(eng::KeyCode::KEY_BACK), 6);
    EXPECT_FALSE(key(SDL_KEYDOWN, SDLK_F5)) << "keys the engine has no code for";
}

TEST_F(SdlEventsTest, ControllerButtonsArriveAsKeys) {
    struct Case {
        SDL_GameControllerButton button;
        eng::KeyCode code;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, eng::KeyCode::KEY_DPAD_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, eng::KeyCode::KEY_DPAD_DOWN},
        {SDL_CONTROLLER_BUTTON_A, eng::KeyCode::KEY_PAD_A},
        {SDL_CONTROLLER_BUTTON_START, eng::KeyCode::KEY_PAD_START},
        {SDL_CONTROLLER_BUTTON_BACK, eng::KeyCode::KEY_BACK},
    };
    for (const Case& c : cases) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERBUTTONDOWN;
        // The event holds the button as a byte, while SDL's constants are an enum.
        event.cbutton.button = static_cast<Uint8>(c.button);
        auto translated = feed(event);
        ASSERT_TRUE(translated);
        EXPECT_EQ(translated->type, InputEvent::Type::KEY_DOWN);
        EXPECT_EQ(translated->keyCode, static_cast<int>(c.code));
    }
    SDL_Event guide{};
    guide.type = SDL_CONTROLLERBUTTONDOWN;
    guide.cbutton.button = SDL_CONTROLLER_BUTTON_GUIDE;
    // A button without an engine key gives no event at all, not an event with an empty code.
    EXPECT_FALSE(feed(guide));
}

// The left stick is four more buttons: pushed past half way one goes down, back inside a
// third it comes up; in between nothing changes, and the right stick is not heard.
TEST_F(SdlEventsTest, TheLeftStickArrivesAsFourButtons) {
    using eng::KeyCode;
    // One reading of an axis and the event it should cause. Where type is nullopt no event is
    // expected and code is not looked at.
    struct Step {
        SDL_GameControllerAxis axis;
        Sint16 value;
        std::optional<InputEvent::Type> type;
        KeyCode code;
    };
    const auto down = InputEvent::Type::KEY_DOWN, up = InputEvent::Type::KEY_UP;
    // The steps run in order and each depends on what the ones before left held. Half of the range
    // is about 16384 and a third about 10922, so 12000 lies between them: it does not press a
    // released button and does not release a pressed one. In the swing from -32768 to 32767 one
    // reading can give one event, so left comes up first and right goes down with the next
    // reading. Up and down work while right is still held.
    const Step steps[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 12000, std::nullopt, KeyCode::KEY_NONE},  // not yet half way
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, down, KeyCode::KEY_STICK_RIGHT},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, std::nullopt, KeyCode::KEY_NONE},  // still held
        {SDL_CONTROLLER_AXIS_LEFTX, 12000, std::nullopt, KeyCode::KEY_NONE},  // not back yet
        {SDL_CONTROLLER_AXIS_LEFTX, 3000, up, KeyCode::KEY_STICK_RIGHT},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, down, KeyCode::KEY_STICK_LEFT},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, up, KeyCode::KEY_STICK_LEFT},     // a swing across:
        {SDL_CONTROLLER_AXIS_LEFTX, 32000, down, KeyCode::KEY_STICK_RIGHT},  // one at a time
        {SDL_CONTROLLER_AXIS_LEFTY, 30000, down, KeyCode::KEY_STICK_DOWN},   // y grows downward
        {SDL_CONTROLLER_AXIS_LEFTY, 0, up, KeyCode::KEY_STICK_DOWN},
        {SDL_CONTROLLER_AXIS_LEFTY, -30000, down, KeyCode::KEY_STICK_UP},
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, std::nullopt, KeyCode::KEY_NONE},
    };
    for (const Step& step : steps) {
        // Adds the axis and value to any failure in this round, since the steps share the same
        // checks.
        SCOPED_TRACE(testing::Message() << step.axis << " " << step.value);
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.axis = static_cast<Uint8>(step.axis);
        event.caxis.value = step.value;
        const auto translated = feed(event);
        // Fatal, so that past this line the event and the expected type are either both there or
        // both absent.
        ASSERT_EQ(translated.has_value(), step.type.has_value());
        if (!translated) continue;
        EXPECT_EQ(translated->type, *step.type);
        EXPECT_EQ(translated->keyCode, static_cast<int>(step.code));
    }
}

TEST_F(SdlEventsTest, BackgroundAndForegroundAreSentOncePerChange) {
    // Gives a default type for an empty optional instead of reading through it.
    auto type = [](const std::optional<InputEvent>& e) { return e ? e->type : InputEvent::Type{}; };
    auto lost = window(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(lost);
    EXPECT_EQ(type(lost), InputEvent::Type::BACKGROUND);
    EXPECT_FALSE(window(SDL_WINDOWEVENT_MINIMIZED)) << "already in the background";
    EXPECT_FALSE(window(SDL_WINDOWEVENT_FOCUS_LOST));
    // The window had both lost focus and been minimised, yet the first sign of return is enough to
    // bring the game back; the focus event that follows adds nothing.
    auto restored = window(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(restored);
    EXPECT_EQ(type(restored), InputEvent::Type::FOREGROUND);
    EXPECT_FALSE(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(window(SDL_WINDOWEVENT_MOVED));

    auto closed = window(SDL_WINDOWEVENT_CLOSE);
    ASSERT_TRUE(closed);
    EXPECT_EQ(type(closed), InputEvent::Type::QUIT);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Quit is not held back the way background is: feeding the same event twice gives QUIT both
    // times.
    ASSERT_TRUE(feed(quit));
    EXPECT_EQ(feed(quit)->type, InputEvent::Type::QUIT);
}

}  // namespace
