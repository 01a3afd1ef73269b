// Screens of any shape: where the design area sits on an output (kept proportions,
// centred), the mapping of window positions to design points both ways, the drawing
// of the margins (the backdrop, never the scene) and the window's remembered state.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "OffscreenStage.h"
#include "TestDriver.h"
#include "backend/BackdropImage.h"
#include "backend/Backend.h"
#include "backend/Letterbox.h"
#include "backend/sdl/SdlBackend.h"
#include "backend/sdl/SdlEvents.h"
#include "io/WindowState.h"

namespace {

using eng::Color4B;
using eng::Size;
using eng::Vec2;
using eng::WindowState;
using eng::backend::Image;
using eng::backend::InputEvent;
using eng::backend::Letterbox;
namespace fs = std::filesystem;

constexpr Size kDesign{750, 1334};

// The scale is the smaller of the two side ratios. For 1000x600 that is 600/1334, about 0.45, so
// the width is 337 and the left band (1000 - 337) / 2, cut to 331. For 390x844 it is 390/750 =
// 0.52, so the height is 694 and the top band 75.
TEST(LetterboxTest, TheDesignAreaIsTheLargestCentredRectangleOfItsShape) {
    const struct {
        int outputWidth, outputHeight;
        int left, top, width, height;
    } cases[] = {
        {750, 1334, 0, 0, 750, 1334},     // the design's own size: nothing moves
        {375, 667, 0, 0, 375, 667},       // its shape, smaller
        {389, 691, 0, 0, 389, 691},       // its shape but for rounding: no hairline margin
        {1000, 600, 331, 0, 337, 600},    // landscape: bands left and right
        {390, 844, 0, 75, 390, 694},      // a tall phone: bands above and below
        {1500, 1334, 375, 0, 750, 1334},  // wider at the design's height
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outputWidth << "x" << c.outputHeight);
        Letterbox box = Letterbox::fit(kDesign, c.outputWidth, c.outputHeight);
        EXPECT_EQ(box.left, c.left);
        EXPECT_EQ(box.top, c.top);
        EXPECT_EQ(box.width, c.width);
        EXPECT_EQ(box.height, c.height);
        // Margins exist as soon as one side of the area is shorter than the output's.
        EXPECT_EQ(box.hasMargins(), c.width != c.outputWidth || c.height != c.outputHeight);
    }
    // A zero side on either the output or the design leaves no scale to compute, so the answer is
    // an empty box.
    EXPECT_TRUE(Letterbox::fit(kDesign, 0, 600).empty());
    EXPECT_TRUE(Letterbox::fit({0, 0}, 1000, 600).empty());
}

// The box here is 337x600 at left 331. Design y grows upwards, so output y 0 is design 1334. A
// position in a margin is mapped on past the edge, not clamped: x 100 gives (100 - 331) / 337 *
// 750, about -514.1.
TEST(LetterboxTest, PositionsMapBothWaysAndTheMarginsLieOutsideTheDesign) {
    Letterbox box = Letterbox::fit(kDesign, 1000, 600);
    const struct {
        float x, y;
        Vec2 design;
        bool inside;
    } cases[] = {
        {331, 0, {0, 1334}, true},        // the design area's top-left corner
        {668, 600, {750, 0}, true},       // its bottom-right corner
        {499.5f, 300, {375, 667}, true},  // its centre
        {100, 300, {-514.1f, 667}, false}, {900, 300, {1266.3f, 667}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Vec2 design = box.toDesign(c.x, c.y);
        EXPECT_NEAR(design.x, c.design.x, 0.2f);
        EXPECT_NEAR(design.y, c.design.y, 0.2f);
        // The right and bottom edges count as inside: x 668 is 331 + 337, and it is still
        // contained.
        EXPECT_EQ(box.contains(c.x, c.y), c.inside);
        float x = 0, y = 0;
        // Goes back from the computed point and not from the rounded one in the table, which is
        // why the tolerance can be so much tighter here.
        box.toOutput(design, x, y);
        EXPECT_NEAR(x, c.x, 0.01f);
        EXPECT_NEAR(y, c.y, 0.01f);
    }
}

TEST(BackdropImageTest, TheSoftPictureIsSmallOpaqueAndDarkerAndCoversAnyOutput) {
    // An opaque picture with its top 100 rows fully transparent, so that the soft copy's top
    // corner and its middle come from different kinds of pixel.
    Image picture = Image::filled(750, 1334, Color4B(200, 100, 40, 255));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 750; ++x) picture.setPixel(x, y, Color4B(0, 0, 0, 0));
    Image soft = eng::backend::softenForBackdrop(picture);
    // Must hold before pixels are read below, as an empty image has none.
    ASSERT_FALSE(soft.empty());
    EXPECT_LT(soft.width, 100);
    Color4B middle = soft.pixel(soft.width / 2, soft.height / 2);
    EXPECT_EQ(middle.a, 255);
    EXPECT_LT(middle.r, 200) << "dimmed";
    EXPECT_GT(middle.r, 60) << "but the picture still shows";
    EXPECT_LT(soft.pixel(0, 0).r, middle.r) << "a transparent part counts as dark";
    EXPECT_TRUE(eng::backend::softenForBackdrop(Image{}).empty());

    Image cover = eng::backend::coverScaled(soft, 1000, 600);
    ASSERT_EQ(cover.width, 1000);
    ASSERT_EQ(cover.height, 600);
    EXPECT_EQ(cover.pixel(500, 300).a, 255);
    // The centre of the soft picture lands on the centre of the output. Scaling may round the
    // colour a little but must not dim it a second time.
    EXPECT_NEAR(cover.pixel(500, 300).r, middle.r, 2);
}

// --- window positions through SDL's events ---------------------------------------

std::optional<InputEvent> click(eng::backend::EventContext& context, Uint32 type, int x, int y) {
    // Builds a left button event by hand and translates it directly, so no window or event queue
    // is needed.
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    return eng::backend::translateEvent(event, context);
}

TEST(ScreenShapeEventsTest, ClicksMapThroughTheLetterboxOfTheWindow) {
    const struct {
        int windowWidth, windowHeight, x, y;
        Vec2 design;
    } cases[] = {
        {1000, 600, 331, 0, {0, 1334}},
        {1000, 600, 500, 300, {376.1f, 667}},
        {1000, 600, 100, 300, {-514.1f, 667}},  // in the left margin
        {390, 844, 195, 75, {375, 1334}},
        {390, 844, 195, 10, {375, 1459}},  // in the top margin
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.windowWidth << "x" << c.windowHeight << " at " << c.x << "," << c.y);
        // A fresh context for each case, so that no button state or window size is carried over
        // from the one before.
        eng::backend::EventContext context;
        context.designSize = testsupport::kStageSize;
        context.windowWidth = c.windowWidth;
        context.windowHeight = c.windowHeight;
        // Window 390x844 has its box at top 75, 694 high. A click at y 10 lies 65 pixels above it,
        // which is 65 / 694 * 1334, about 125 design units over 1334: 1459.
        auto down = click(context, SDL_MOUSEBUTTONDOWN, c.x, c.y);
        // A click in a margin is still delivered, with a point outside the design area, and is not
        // swallowed. The assertion also guards the dereferences below.
        ASSERT_TRUE(down);
        EXPECT_NEAR(down->point.x, c.design.x, 0.5f);
        EXPECT_NEAR(down->point.y, c.design.y, 0.5f);
        ASSERT_TRUE(click(context, SDL_MOUSEBUTTONUP, c.x, c.y));
    }
}

TEST(ScreenShapeEventsTest, F11AndAltEnterAreTheFullscreenSwitch) {
    auto keyEvent = [](Uint32 type, SDL_Keycode sym, Uint16 mod) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        return event;
    };
    EXPECT_TRUE(eng::backend::isFullscreenToggle(keyEvent(SDL_KEYDOWN, SDLK_F11, KMOD_NONE)));
    // The release counts as the switch too, so the game does not get a key-up without its
    // key-down.
    EXPECT_TRUE(eng::backend::isFullscreenToggle(keyEvent(SDL_KEYUP, SDLK_F11, KMOD_NONE)));
    EXPECT_TRUE(eng::backend::isFullscreenToggle(keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)));
    EXPECT_TRUE(eng::backend::isFullscreenToggle(keyEvent(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT)));
    EXPECT_FALSE(eng::backend::isFullscreenToggle(keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE)))
        << "Enter alone is the game's";
    EXPECT_FALSE(eng::backend::isFullscreenToggle(keyEvent(SDL_KEYDOWN, SDLK_F10, KMOD_NONE)));
}

// --- drawing on an offscreen frame of another shape -------------------------------

class ScreenShapeDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already chosen in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        backend_ = eng::backend::createSdlBackend();
        eng::backend::WindowOptions options;
        options.offscreen = true;
        options.softwareRenderer = true;
        options.designSize = testsupport::kStageSize;
        options.width = 1000;
        options.height = 600;
        std::string error;
        // Stops here if the frame cannot be opened, since the tests draw on it without asking
        // again.
        ASSERT_TRUE(backend_->host().open(options, error)) << error;
    }
    void TearDown() override { backend_->host().close(); }
    std::unique_ptr<eng::backend::Backend> backend_;
};

TEST_F(ScreenShapeDrawingTest, TheSceneStaysInTheDesignAreaAndTheMarginsShowTheBackdrop) {
    eng::backend::RenderDevice& render = backend_->render();
    const Color4B backdrop(90, 60, 30, 255), red(255, 0, 0, 255), clear(20, 20, 20, 255);
    // The design area takes x 331 to 667 of the 1000 pixels, which leaves 331 on the left and 332
    // on the right.
    EXPECT_TRUE(render.hasMargins());
    // One even colour, so however the image is scaled and cropped to the output, the margin pixels
    // can be compared exactly. It also differs from the clear colour, which would otherwise pass
    // for it.
    render.setBackdrop(Image::filled(8, 8, backdrop));
    render.beginFrame(clear);
    // Wider than the design area on both sides: what lies outside it must not show.
    const Vec2 wide[4] = {{-400, 0}, {1150, 0}, {1150, 1334}, {-400, 1334}};
    render.drawSolidQuad(wide, red);
    // The clip asked for is wider than the design area, so taking it as it stands would open the
    // margins to the second quad. It has to be intersected with the area already in force.
    render.pushClip(eng::Rect(-400, 0, 1550, 667));  // a clip reaching out is cut back too
    const Vec2 lower[4] = {{-400, 0}, {1150, 0}, {1150, 667}, {-400, 667}};
    render.drawSolidQuad(lower, red);
    render.popClip();
    render.endFrame();
    // Pixels are read after endFrame, once the margins have had their chance to be drawn.
    Image frame = render.readPixels();
    ASSERT_EQ(frame.width, 1000);
    ASSERT_EQ(frame.height, 600);
    const struct {
        int x, y;
        Color4B color;
    } cases[] = {
        {0, 0, backdrop},     {330, 300, backdrop}, {331, 300, red}, {667, 300, red},
        {668, 300, backdrop}, {999, 599, backdrop}, {331, 0, red},   {667, 599, red},
    };
    // Pairs of neighbours pin the borders to the pixel: 330 and 331 on the left, 667 and 668 on
    // the right.
    for (const auto& c : cases) EXPECT_EQ(frame.pixel(c.x, c.y), c.color) << c.x << "," << c.y;
}

TEST_F(ScreenShapeDrawingTest, WithoutABackdropTheMarginsKeepTheClearColour) {
    eng::backend::RenderDevice& render = backend_->render();
    const Color4B clear(20, 20, 20, 255);
    // An empty image stands for no backdrop.
    render.setBackdrop(Image{});
    render.beginFrame(clear);
    render.endFrame();
    // Pixel (10, 10) lies well inside the left margin, which ends at 330.
    EXPECT_EQ(render.readPixels().pixel(10, 10), clear);
}

// --- the window's state file -------------------------------------------------------

// A fresh folder of its own, removed when the test ends.
class Folder {
public:
    Folder() : path_(testsupport::makeTempDir("window-state")) {}
    ~Folder() { testsupport::removeTree(path_); }
    // Two copies would hold the same path, and the first to be destroyed would remove the folder
    // under the other.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(WindowStateTest, WhatIsWrittenIsReadBack) {
    Folder folder;
    // The folder "nested" does not exist yet, so the first write has to make it.
    std::string path = folder.path() + "/nested/cubetumble.window";
    WindowState read;
    std::string error;
    // A first run has no file. That is told apart from a broken one, which also needs a reason.
    EXPECT_EQ(eng::readWindowState(path, read, error), eng::WindowStateRead::MISSING);
    // Negative positions are valid, as a display can lie to the left of or above the main one. The
    // second write also replaces an existing file.
    for (const WindowState& state :
         {WindowState{120, -40, 518, 921, false}, WindowState{-1900, 30, 390, 844, true}}) {
        ASSERT_TRUE(eng::writeWindowState(path, state, error)) << error;
        ASSERT_EQ(eng::readWindowState(path, read, error), eng::WindowStateRead::OK) << error;
        EXPECT_EQ(read, state);
    }
    EXPECT_FALSE(testsupport::temporaryLeftBeside(path));
    // The key repeat is kept beside the window; a file from before it was kept reads
    // the default.
    const WindowState window{0, 0, 518, 921, false};
    eng::KeyRepeat repeat;
    ASSERT_TRUE(eng::writeWindowState(path, window, error, {250, 33})) << error;
    ASSERT_EQ(eng::readWindowState(path, read, error, &repeat), eng::WindowStateRead::OK) << error;
    EXPECT_EQ(repeat, (eng::KeyRepeat{250, 33}));
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << "cubetumble-window 1\nx 0\ny 0\nwidth 518\nheight 921\nfullscreen 0\n";
    ASSERT_EQ(eng::readWindowState(path, read, error, &repeat), eng::WindowStateRead::OK) << error;
    EXPECT_EQ(read, window);
    // repeat still holds {250, 33} from the read before, so a file without the line must set the
    // default and not just leave the argument alone.
    EXPECT_EQ(repeat, eng::KeyRepeat{});
}

TEST(WindowStateTest, ABrokenFileIsRefusedWithAReason) {
    // Encoded by the real writer, so the cut and the padded variants stay close to a true file if
    // the format grows.
    const std::string good = eng::encodeWindowState({10, 20, 300, 400, true});
    std::vector<std::string> cases = {
        "",
        "hello\n",
        good.substr(0, good.size() / 2),
        "cubetumble-window 2\nx 1\ny 1\nwidth 3\nheight 4\nfullscreen 0\n",
        "cubetumble-window 1\nx 1\ny 1\nwidth 0\nheight 4\nfullscreen 0\n",
        "cubetumble-window 1\nx 1\ny 1\nwidth 3\nheight 4\nfullscreen 2\n",
        "cubetumble-window 1\nx one\ny 1\nwidth 3\nheight 4\nfullscreen 0\n",
        "cubetumble-window 1\ny 1\nx 1\nwidth 3\nheight 4\nfullscreen 0\n",
        "cubetumble-window 1\nx 1 2\ny 1\nwidth 3\nheight 4\nfullscreen 0\n",
        "cubetumble-window 1\nx 1\ny 1\nwidth 99999999999\nheight 4\nfullscreen 0\n",
        // Below the 16 pixels the command line takes for a side.
        "cubetumble-window 1\nx 1\ny 1\nwidth 15\nheight 400\nfullscreen 0\n",
        "cubetumble-window 1\nx 1\ny 1\nwidth 300\nheight 1\nfullscreen 0\n",
        good + std::string(5000, ' '),
    };
    // Complete and within the limits without a repeat line, so in the cases built on it the added
    // line is what gets the file refused: a zero or negative number, one missing, one too many,
    // one too large, an unknown key.
    const std::string noRepeat =
        "cubetumble-window 1\nx 1\ny 1\nwidth 300\nheight 400\nfullscreen 0\n";
    for (const char* repeat : {"key-repeat 0 50", "key-repeat 170", "key-repeat 170 50 9",
                               "key-repeat 170 99999999", "key-repeat -5 50", "repeat 170 50"}) {
        cases.push_back(noRepeat + repeat + "\n");
    }
    Folder folder;
    std::string path = folder.path() + "/cubetumble.window";
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        // Values unlike a default state, so both a partly filled and a reset result would be
        // noticed.
        WindowState state{1, 2, 3, 4, false};
        std::string error;
        EXPECT_EQ(eng::readWindowState(path, state, error), eng::WindowStateRead::BROKEN);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(state, (WindowState{1, 2, 3, 4, false})) << "a refused file changes nothing";
    }
    // A folder at the path is there but cannot be read as a file: BROKEN, not MISSING.
    fs::remove(path);
    fs::create_directory(path);
    WindowState state;
    std::string error;
    EXPECT_EQ(eng::readWindowState(path, state, error), eng::WindowStateRead::BROKEN);
    // A pipe in its place is refused at once: opening it to read would wait for a writer.
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(eng::readWindowState(path, state, error), eng::WindowStateRead::BROKEN);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

// The display spans x 0 to 1920 and y 30 to 1080. The size is cut to the display and the position
// then moved just far enough: x 3000 becomes 1920 - 518 = 1402, y 500 becomes 1080 - 921 = 159.
// The fullscreen flag passes through unchanged.
TEST(WindowStateTest, AWindowThatWouldNotFitComesBackInsideTheDisplay) {
    const eng::DisplayArea display{0, 30, 1920, 1050};
    const struct {
        WindowState saved, placed;
    } cases[] = {
        {{100, 100, 518, 921, false}, {100, 100, 518, 921, false}},    // inside: kept
        {{3000, 100, 518, 921, false}, {1402, 100, 518, 921, false}},  // a display gone
        {{-800, -500, 518, 921, true}, {0, 30, 518, 921, true}},       // above and left
        {{100, 500, 518, 921, false}, {100, 159, 518, 921, false}},    // hangs off below
        {{100, 100, 2560, 1440, false}, {0, 30, 1920, 1050, false}},   // larger than it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved.x << "," << c.saved.y);
        EXPECT_EQ(eng::placedInside(c.saved, display), c.placed);
    }
}

}  // namespace

// --- the window itself, on SDL's dummy video driver ----------------------------------

class ScreenShapeWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* previous = std::getenv("SDL_VIDEODRIVER");
        // Copied before setenv below, which may invalidate the pointer getenv returned.
        if (previous) savedDriver_ = previous;
        hadDriver_ = previous != nullptr;
        // Overwrites any driver in the environment, so that no real window opens. TearDown puts
        // the old value back for later tests in the same process.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        statePath_ = folder_.path() + "/cubetumble.window";
        backend_ = eng::backend::createSdlBackend();
    }
    void TearDown() override {
        // Some tests have closed the host themselves by now, so close() must also work when
        // nothing is open.
        backend_->host().close();
        if (hadDriver_)
            setenv("SDL_VIDEODRIVER", savedDriver_.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    // Sets no width or height, so the window's size comes from the state file or the default.
    // Without a keyRepeat the host falls back on the one kept in that file. A test may call this
    // again after close() to play a second run.
    void open(std::optional<eng::KeyRepeat> keyRepeat = std::nullopt) {
        eng::backend::WindowOptions options;
        options.keyRepeat = keyRepeat;
        options.title = "test";
        options.softwareRenderer = true;
        options.designSize = testsupport::kStageSize;
        options.windowStatePath = statePath_;
        std::string error;
        ASSERT_TRUE(backend_->host().open(options, error)) << error;
    }
    // The host does not hand out its SDL window, so ids are tried from 1 upwards; an id without a
    // window gives null.
    static SDL_Window* window() {
        // The one window of the process.
        for (Uint32 id = 1; id < 100; ++id)
            if (SDL_Window* found = SDL_GetWindowFromID(id)) return found;
        return nullptr;
    }
    // Sends a key through SDL's real queue. The host acts on the switch while it is polled, so the
    // loop has to drain the queue before a test looks at the window's flags.
    void press(SDL_Keycode sym, Uint16 mod) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        // SDL copies the event into its queue, so the same variable can be changed and pushed
        // again as the release.
        SDL_PushEvent(&event);
        event.type = SDL_KEYUP;
        SDL_PushEvent(&event);
        InputEvent translated;
        while (backend_->host().pollEvent(translated))
            EXPECT_NE(translated.type, InputEvent::Type::KEY_DOWN) << "the switch reached the game";
    }

    // Declared before backend_ and so destroyed after it: the folder of the state file outlives
    // the host that writes there.
    Folder folder_;
    std::unique_ptr<eng::backend::Backend> backend_;
    std::string statePath_;
    std::string savedDriver_;
    // Tells a variable that was unset from one that was set but empty, since the two are restored
    // differently.
    bool hadDriver_ = false;
};

TEST_F(ScreenShapeWindowTest, AWindowLeftOffTheDisplayComesBackInsideIt) {
    std::string error;
    // Far to the right of the display and far above it, so both coordinates have to be corrected.
    ASSERT_TRUE(eng::writeWindowState(statePath_, {5000, -3000, 300, 500, false}, error));
    open();
    SDL_Window* shown = window();
    ASSERT_NE(shown, nullptr);
    SDL_Rect display;
    // The usable area is asked of SDL instead of being assumed, so the expectations hold for
    // whatever size the dummy driver reports.
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &display), 0) << SDL_GetError();
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(shown, &x, &y);
    SDL_GetWindowSize(shown, &w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 500);
    // Moved only as far as needed: the window's right edge touches the display's, while its size
    // is kept.
    EXPECT_EQ(x, display.x + display.w - 300);
    EXPECT_EQ(y, display.y);
}

TEST_F(ScreenShapeWindowTest, SizePlaceAndFullscreenAreKeptAcrossRuns) {
    std::string error;
    ASSERT_TRUE(eng::writeWindowState(statePath_, {40, 30, 300, 500, false}, error));
    open();
    press(SDLK_F11, KMOD_NONE);
    EXPECT_TRUE(SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN);
    // Closing is what writes the state file, so it has to come before the read.
    backend_->host().close();
    WindowState saved;
    ASSERT_EQ(eng::readWindowState(statePath_, saved, error), eng::WindowStateRead::OK) << error;
    // If the fullscreen size were saved, the 300x500 window to go back to would be lost for the
    // next run.
    EXPECT_EQ(saved, (WindowState{40, 30, 300, 500, true})) << "the size outside fullscreen";

    open();
    EXPECT_TRUE(SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN) << "back in fullscreen";
    press(SDLK_RETURN, KMOD_LALT);
    EXPECT_FALSE(SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN);
    backend_->host().close();
    ASSERT_EQ(eng::readWindowState(statePath_, saved, error), eng::WindowStateRead::OK) << error;
    EXPECT_FALSE(saved.fullscreen);
    // The width has now been through a fullscreen start and the way back, and is still the one
    // first written.
    EXPECT_EQ(saved.width, 300);
}

// A repeat given once (--key-repeat) is the desk's from then on, until another is given.
TEST_F(ScreenShapeWindowTest, AKeyRepeatGivenOnceIsKeptWithTheWindow) {
    // No state file exists yet, so there is no kept repeat to find.
    open();
    EXPECT_EQ(backend_->host().keyRepeat(), eng::KeyRepeat{}) << "the default at first";
    backend_->host().close();
    // A repeat given now wins over the one the first run left in the file.
    open(eng::KeyRepeat{220, 40});
    EXPECT_EQ(backend_->host().keyRepeat(), (eng::KeyRepeat{220, 40}));
    backend_->host().close();
    // Nothing is given this time, so 220 and 40 can only come from the file.
    open();
    EXPECT_EQ(backend_->host().keyRepeat(), (eng::KeyRepeat{220, 40})) << "kept";
    backend_->host().close();
    eng::KeyRepeat kept;
    WindowState saved;
    std::string error;
    // Reads the file directly as well: the third run must have written the repeat back and not
    // dropped it because it was not given again.
    ASSERT_EQ(eng::readWindowState(statePath_, saved, error, &kept), eng::WindowStateRead::OK);
    EXPECT_EQ(kept, (eng::KeyRepeat{220, 40}));
}

TEST_F(ScreenShapeWindowTest, ABrokenStateFileOpensTheDefaultWindowAndIsReplaced) {
    std::ofstream(statePath_) << "not a window\n";
    // A file that cannot be used must not keep the game from starting.
    open();
    // Writes a proper state over the broken one, which the read below confirms.
    backend_->host().close();
    WindowState saved;
    std::string error;
    EXPECT_EQ(eng::readWindowState(statePath_, saved, error), eng::WindowStateRead::OK) << error;
    EXPECT_GT(saved.height, saved.width) << "the default portrait window";
}
