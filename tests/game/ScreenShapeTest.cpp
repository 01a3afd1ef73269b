// The game on screens of other shapes than its own: the design area letterboxed,
// the margins continuing the screen's background, and the margins deaf to the
// player's touches. Screenshots of each screen at both shapes go to SCREENSHOT_DIR
// for looking at.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "TestDriver.h"
#include "app/AppDelegate.h"
#include "app/QxKeyBackListener.h"
#include "backend/BackdropImage.h"
#include "backend/Letterbox.h"
#include "backend/sdl/SdlEvents.h"
#include "board/GameBoard.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "io/FileUtils.h"
#include "pieces/BaseBlockGroup.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"

namespace {

using testsupport::TestDriver;

// Every button press in these tests is counted by how often this sound was played, so clicks() can
// tell a press from a miss.
constexpr char kButtonSound[] = "sounds/effect_button.wav";
// box() fits this size while mouse() translates with AppDelegate::kDesignSize; if the two
// differed, a point sent through windowPointOf() would come back somewhere else.
constexpr eng::Size kDesign{750, 1334};

struct Shape {
    const char* name;
    int width, height;
    // A window point in a margin, and where a swipe there runs to.
    int marginX, marginY, marginSwipeX, marginSwipeY;
};
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

// With the design area centred, 1000x600 scales by 600/1334, about 0.45, leaving margins some 331
// pixels wide at the sides, so x 120 is outside. 390x844 scales by 0.52, leaving about 75 pixels
// above and below, so y 20 is outside. The first swipe runs down like a drop, the second runs left
// like a sideways move, and both stay in their margin.
const Shape kShapes[] = {
    {"landscape", 1000, 600, 120, 300, 120, 500},
    {"tall-phone", 390, 844, 195, 20, 60, 20},
};

// Runs the whole app in a window of the given shape. Tests find a node's design point, turn it
// into a window point with the letterbox, and send it back through the event translation to the
// driver, so both directions of the mapping are exercised.
class ScreenShapeTest : public ::testing::TestWithParam<Shape> {
protected:
    // The driver and the event context must get the same window size, or clicks would land by
    // another letterbox than the one drawn. A failed launch is fatal here, which keeps the test
    // body from running on a dead driver.
    void SetUp() override {
        TestDriver::Options options;
        options.width = GetParam().width;
        options.height = GetParam().height;
        driver =
            std::make_unique<TestDriver>([] { return std::make_unique<AppDelegate>(); }, options);
        ASSERT_TRUE(driver->launched());
        driver->step();
        events.windowWidth = GetParam().width;
        events.windowHeight = GetParam().height;
        events.designSize = AppDelegate::kDesignSize;
    }
    void TearDown() override { driver.reset(); }

    eng::backend::Letterbox box() const {
        return eng::backend::Letterbox::fit(kDesign, GetParam().width, GetParam().height);
    }
    // Where a design point shows in the window.
    SDL_Point windowPointOf(eng::Vec2 design) const {
        float x = 0, y = 0;
        box().toOutput(design, x, y);
        // The cast drops the fraction, so a point can shift by almost one window pixel, which is
        // about 2.2 design units in landscape and 1.9 on the tall phone.
        return {static_cast<int>(x), static_cast<int>(y)};
    }
    // A mouse button event of the window, through the desktop's event translation, to
    // the game; returns the design point it became.
    eng::Vec2 mouse(Uint32 type, SDL_Point at) {
        SDL_Event event{};
        event.type = type;
        // SDL_Event is a union, so only the member that belongs to the type may be filled in.
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = at.x;
            event.motion.y = at.y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = at.x;
            event.button.y = at.y;
        }
        // Points in the margins must translate to touches too, as drag() presses there; ignoring
        // them is left to what lies behind the driver.
        auto translated = eng::backend::translateEvent(event, events);
        if (!translated) {
            ADD_FAILURE() << "the click was not a touch";
            return {};
        }
        if (type == SDL_MOUSEBUTTONDOWN) driver->touchDown(translated->point);
        if (type == SDL_MOUSEMOTION) driver->touchMove(translated->point);
        if (type == SDL_MOUSEBUTTONUP) driver->touchUp(translated->point);
        // One frame per event, so a press, its moves and its release are not lumped together.
        driver->step();
        return translated->point;
    }
    void drag(SDL_Point from, SDL_Point to) {
        mouse(SDL_MOUSEBUTTONDOWN, from);
        // Quarter steps, the last exactly at the end point: a drag of 60 pixels moves by 15, 30,
        // 45 and 60.
        for (int i = 1; i <= 4; ++i)
            mouse(SDL_MOUSEMOTION,
                  {from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
        mouse(SDL_MOUSEBUTTONUP, to);
    }
    int clicks() const { return driver->timesPlayed(kButtonSound); }
    // Looks at direct children of the running scene only; a panel nested deeper would not be
    // counted.
    int panels() const {
        int count = 0;
        for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren())
            if (child->getTag() == KEY_BACK_PANEL_TAG) ++count;
        return count;
    }
    eng::Vec2 centreOf(const char* name) const {
        eng::Node* node = driver->findByName(name);
        // ASSERT cannot be used in a function that returns a value, so a missing node is reported
        // here and yields the zero point.
        EXPECT_NE(node, nullptr) << name;
        if (!node) return {};
        eng::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    void saveShot(const std::string& screen) {
        std::filesystem::create_directories(SCREENSHOT_DIR);
        EXPECT_TRUE(driver->screenshot(std::string(SCREENSHOT_DIR) + "/" + screen + "-" +
                                       GetParam().name + ".png"));
    }
    // The margins as the backdrop of picture should draw them.
    void expectBackdropOf(const char* picture) {
        std::string path = eng::FileUtils::getInstance()->fullPathForFilename(picture);
        // The comparison below is exact, so softening before scaling to the whole window is part
        // of what is expected.
        eng::backend::Image expected = eng::backend::coverScaled(
            eng::backend::softenForBackdrop(eng::backend::Backend::get().images().load(path)),
            GetParam().width, GetParam().height);
        eng::backend::Image frame = driver->capture();
        ASSERT_EQ(frame.width, GetParam().width);
        ASSERT_EQ(frame.height, GetParam().height);
        ASSERT_FALSE(expected.empty()) << picture;
        eng::backend::Letterbox area = box();
        int checked = 0;
        // Sampling every seventh pixel each way gives 143 by 86 points in landscape, enough
        // without comparing the full frame.
        for (int y = 0; y < frame.height; y += 7) {
            for (int x = 0; x < frame.width; x += 7) {
                // The pixel's centre decides its side, since the area's edge may fall inside a
                // pixel.
                if (area.contains(x + 0.5f, y + 0.5f)) continue;
                ASSERT_EQ(frame.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
                ++checked;
            }
        }
        // Keeps the test from passing when the area wrongly fills the window and no pixel was
        // compared.
        EXPECT_GT(checked, 100);
    }

    std::unique_ptr<TestDriver> driver;
    eng::backend::EventContext events;
};

TEST_P(ScreenShapeTest, TheMenuIsCentredWithItsBackgroundContinuedInTheMargins) {
    expectBackdropOf("imgs/bgs/menu_bg.png");
    saveShot("menu");
}

TEST_P(ScreenShapeTest, AClickInTheMarginsReachesNoButtonAndOneInsideItsDesignPoint) {
    const Shape& shape = GetParam();
    const eng::Vec2 play = centreOf("playButton");
    // From the margin onto the button and released there: the press began outside.
    drag({shape.marginX, shape.marginY}, windowPointOf(play));
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(panels(), 0);

    eng::Vec2 pressed = mouse(SDL_MOUSEBUTTONDOWN, windowPointOf(play));
    // The tolerance covers the whole-pixel rounding of windowPointOf().
    EXPECT_NEAR(pressed.x, play.x, 3);
    EXPECT_NEAR(pressed.y, play.y, 3);
    mouse(SDL_MOUSEBUTTONUP, windowPointOf(play));
    // Exactly one, counted from the start of the test, so the earlier drag added none.
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(panels(), 1) << "the mode choice opened";
    driver->step(30);  // grown to its full size
    saveShot("mode-choice");
}

TEST_P(ScreenShapeTest, ASwipeInTheMarginsMovesNoPiece) {
    const Shape& shape = GetParam();
    GameData::getInstance()->setIsNeedHelp(false);
    GameLayer* layer = driver->enterGame(GAME_MODE_CLASSIC);
    ASSERT_NE(layer, nullptr);
    GameBoard* board = layer->getGameBoard();
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    expectBackdropOf("imgs/bgs/game_bg.png");
    saveShot("game");

    // Column and settled block count reveal a sideways move or a drop. The row is left out because
    // the drag steps frames, during which the piece may fall by itself.
    auto piece = [&] {
        BaseBlockGroup* current = board->getCurrentBlockGroup();
        return std::make_pair(current->getXNum(), board->getBoardBlocks().size());
    };
    const auto before = piece();
    drag({shape.marginX, shape.marginY}, {shape.marginSwipeX, shape.marginSwipeY});
    EXPECT_EQ(piece(), before) << "nothing moved";

    // The same kind of swipe on the board drops the piece.
    SDL_Point onBoard = windowPointOf({250, 700});
    // Only the block count is compared, as the current piece is a new one after the drop and its
    // column says nothing.
    drag(onBoard, {onBoard.x, onBoard.y + 60});
    EXPECT_NE(piece().second, before.second) << "the piece dropped";

    // The pause button near the design area's edge is still in reach.
    SDL_Point pause = windowPointOf(centreOf("pauseButton"));
    mouse(SDL_MOUSEBUTTONDOWN, pause);
    mouse(SDL_MOUSEBUTTONUP, pause);
    EXPECT_EQ(panels(), 1) << "the pause panel opened";
    driver->step(30);
    saveShot("pause");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapeTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) {
                             // Test names may not contain a hyphen, so tall-phone becomes
                             // tallphone; the screenshot names keep it.
                             std::string name = info.param.name;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace
