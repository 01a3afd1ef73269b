// Leaving a game for the menu while a second input arrives in the same frame: the
// game screen on its way out hears nothing more, no game screen nobody shows comes
// to life, and the next game starts on a board of its own.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "InGameTest.h"
#include "TestDriver.h"
#include "TestPlatformHost.h"
#include "app/MenuScene.h"
#include "app/QxKeyBackListener.h"
#include "board/GameBoard.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "screens/GameLayer.h"

namespace {

using testsupport::TestDriver;

// One way out of the game and the panel it is taken from.
enum class WayOut { PAUSE_EXIT, GAME_OVER_HOME };
// What else arrives in the frame of the leaving tap.
enum class Second { BACK_KEY, SAME_BUTTON, OTHER_BUTTON };

struct Case {
    const char* name;
    WayOut way;
    Second second;
};

class LeavingTheGameTest : public testsupport::InGameTest,
                           public ::testing::WithParamInterface<Case> {
protected:
    // The panel of the way out, up and grown to full size.
    void openPanel(WayOut way) {
        if (way == WayOut::PAUSE_EXIT) {
            driver->pressKey(eng::KeyCode::KEY_BACK);
        } else {
            GameLayer::getInstance()->getGameBoard()->setGameState(GAME_STATE_OVER);
            driver->step();
        }
        driver->stepSeconds(0.35);
        ASSERT_NE(driver->findByTag(KEY_BACK_PANEL_TAG), nullptr);
    }

    eng::Vec2 buttonCentre(const char* name) const {
        const eng::Node* button = driver->findByName(name);
        EXPECT_NE(button, nullptr) << name;
        return button ? TestDriver::centreOf(button) : eng::Vec2();
    }

    // Settled cells on the board of the game screen.
    static int settledCells() {
        const GameBoard* board = GameLayer::getInstance()->getGameBoard();
        int cells = 0;
        for (int row = 0; row < GameBoard::ROWS; ++row) {
            for (int column = 0; column < GameBoard::COLUMNS; ++column) {
                cells += board->getBlockAtGrid(column, row) ? 1 : 0;
            }
        }
        return cells;
    }

    testsupport::TestPlatformHost host;
};

TEST_P(LeavingTheGameTest, ASecondInputInTheSameFrameReachesNoGameScreen) {
    const Case& c = GetParam();
    // The rising-rows mode, whose new board starts with rubble: a ghost would carry it.
    ASSERT_NE(driver->enterGame(GAME_MODE_GROW), nullptr);
    openPanel(c.way);

    const bool pause = c.way == WayOut::PAUSE_EXIT;
    const eng::Vec2 leave = buttonCentre(pause ? "exitButton" : "homeButton");
    const eng::Vec2 other = buttonCentre(pause ? "restartButton" : "okButton");
    driver->touchDown(leave);
    driver->step();
    driver->touchUp(leave);  // the menu scene comes at the start of the next frame
    switch (c.second) {
        case Second::BACK_KEY:
            driver->keyDown(eng::KeyCode::KEY_BACK);
            driver->keyUp(eng::KeyCode::KEY_BACK);
            break;
        case Second::SAME_BUTTON:
            driver->touchDown(leave);
            driver->touchUp(leave);
            break;
        case Second::OTHER_BUTTON:
            driver->touchDown(other);
            driver->touchUp(other);
            break;
    }
    driver->step(2);

    ASSERT_NE(dynamic_cast<MenuScene*>(eng::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_EQ(GameLayer::getInstance(), nullptr) << "a game screen was made after leaving";
    GameData* data = GameData::getInstance();
    EXPECT_FALSE(data->getIsInGame()) << "a game screen still exists";
    EXPECT_EQ(data->isHasLevelData(), pause) << "left from the pause: the game is on offer";

    // A new classic game, as the menu's prompt starts it, on an empty board.
    data->resetLevelData();
    ASSERT_NE(driver->enterGame(GAME_MODE_CLASSIC), nullptr);
    EXPECT_EQ(settledCells(), 0) << "the new game reuses a board of the game that was left";
    EXPECT_EQ(GameLayer::getInstance()->getCurrentGameState(), GAME_STATE_PLAYING);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, LeavingTheGameTest,
    ::testing::Values(Case{"ExitAndBackKey", WayOut::PAUSE_EXIT, Second::BACK_KEY},
                      Case{"ExitTwice", WayOut::PAUSE_EXIT, Second::SAME_BUTTON},
                      Case{"ExitAndRestart", WayOut::PAUSE_EXIT, Second::OTHER_BUTTON},
                      Case{"HomeAndBackKey", WayOut::GAME_OVER_HOME, Second::BACK_KEY},
                      Case{"HomeTwice", WayOut::GAME_OVER_HOME, Second::SAME_BUTTON},
                      Case{"HomeAndOk", WayOut::GAME_OVER_HOME, Second::OTHER_BUTTON}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
