// A pad on the desktop, as SDL sees one: a virtual game controller on SDL's dummy
// video driver, its buttons and left stick read by the window's host like any pad's.
// It works the menus, starts a game, moves the piece with the stick and pauses.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "TestDriver.h"
#include "app/AppDelegate.h"
#include "app/MenuKeys.h"
#include "app/QxKeyBackListener.h"
#include "board/GameBoard.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "menus/ChooseLevelLayer.h"
#include "menus/HelpLayer.h"
#include "pieces/BaseBlockGroup.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"
#include "screens/PauseLayer.h"

namespace {

using testsupport::TestDriver;

class VirtualPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy window may not hold the keyboard focus; the pad is heard all the same.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        TestDriver::Options options;
        options.output = TestDriver::Options::Output::DUMMY_WINDOW;
        driver =
            std::make_unique<TestDriver>([] { return std::make_unique<AppDelegate>(); }, options);
        ASSERT_TRUE(driver->launched());
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(index));
        frames(30);  // the host opens the pad as it is plugged in
        pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
        ASSERT_NE(pad, nullptr);
    }
    void TearDown() override {
        driver.reset();
        if (index >= 0) SDL_JoystickDetachVirtual(index);
    }

    // Frames as the executable runs them: the host's input first.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            driver->readHostInput();
            driver->step();
        }
    }
    void button(SDL_GameControllerButton which) {
        SDL_JoystickSetVirtualButton(pad, which, 1);
        frames(2);
        SDL_JoystickSetVirtualButton(pad, which, 0);
        frames(8);
    }
    void stick(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(pad, axis, value);
        frames(2);
        SDL_JoystickSetVirtualAxis(pad, axis, 0);
        frames(8);
    }
    eng::Node* focused() const {
        auto* keys = dynamic_cast<MenuKeys*>(
            eng::Director::getInstance()->getRunningScene()->getChildByName("menuKeys"));
        return keys ? keys->getFocused() : nullptr;
    }
    eng::Node* panel() const { return driver->findByTag(KEY_BACK_PANEL_TAG); }

    std::unique_ptr<TestDriver> driver;
    int index = -1;
    SDL_Joystick* pad = nullptr;
};

TEST_F(VirtualPadTest, APadAloneStartsAGameMovesThePieceAndPauses) {
    button(SDL_CONTROLLER_BUTTON_A);
    ASSERT_NE(focused(), nullptr) << "the first press shows the focus";
    EXPECT_EQ(focused()->getName(), "playButton");
    button(SDL_CONTROLLER_BUTTON_A);
    frames(40);
    ASSERT_NE(dynamic_cast<ChooseLevelLayer*>(panel()), nullptr);
    stick(SDL_CONTROLLER_AXIS_LEFTY, 32767);  // down to the second mode
    button(SDL_CONTROLLER_BUTTON_A);
    frames(40);
    ASSERT_NE(GameLayer::getInstance(), nullptr);
    EXPECT_EQ(GameData::getInstance()->getGameMode(), GAME_MODE_GROW);
    if (dynamic_cast<HelpLayer*>(panel())) {
        button(SDL_CONTROLLER_BUTTON_B);
        frames(40);
    }
    ASSERT_EQ(panel(), nullptr);

    GameBoard* board = GameLayer::getInstance()->getGameBoard();
    const int column = board->getCurrentBlockGroup()->getXNum();
    stick(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_EQ(board->getCurrentBlockGroup()->getXNum(), column - 1) << "the stick moves it";
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(board->getCurrentBlockGroup()->getXNum(), column);

    button(SDL_CONTROLLER_BUTTON_START);
    frames(40);
    ASSERT_NE(dynamic_cast<PauseLayer*>(panel()), nullptr);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PAUSE);
    ASSERT_NE(focused(), nullptr) << "the pad opened the panel: its focus shows";
    EXPECT_EQ(focused()->getName(), "continueButton");
    button(SDL_CONTROLLER_BUTTON_A);
    frames(40);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
}

}  // namespace
