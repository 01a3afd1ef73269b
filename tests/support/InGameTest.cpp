/*
 * Each test gets a fresh driver around the real AppDelegate, and startGame moves it on to a board
 * in play.
 */
#include "InGameTest.h"

#include "app/AppDelegate.h"
#include "board/GameBoard.h"
#include "screens/GameLayer.h"

namespace testsupport {

void InGameTest::SetUp() {
    driver = std::make_unique<TestDriver>([] { return std::make_unique<AppDelegate>(); });
    ASSERT_TRUE(driver->launched());
    driver->step();
    GameData::getInstance()->setIsNeedHelp(false);
}

void InGameTest::TearDown() { driver.reset(); }

void InGameTest::startGame(GAME_MODE mode) {
    // A failed ASSERT here returns from startGame only; the calling test body runs on.
    GameLayer* layer = driver->enterGame(mode);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getGameBoard(), nullptr);
    ASSERT_EQ(layer->getGameBoard()->getGameState(), GAME_STATE_PLAYING);
}

}  // namespace testsupport
