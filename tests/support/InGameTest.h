#pragma once
// InGameTest: a test on the whole application, started offscreen on its menu by a
// player who has already seen the first game's help, so a game entered plays at once.

#include <gtest/gtest.h>

#include <memory>

#include "TestDriver.h"
#include "data/GameData.h"

namespace testsupport {

class InGameTest : public ::testing::Test {
protected:
    // Starts the application, runs its first frame and marks the help as seen.
    void SetUp() override;
    void TearDown() override;

    // Enters a game of mode as the mode choice does; fails unless it plays.
    void startGame(GAME_MODE mode = GAME_MODE_CLASSIC);

    std::unique_ptr<TestDriver> driver;
};

}  // namespace testsupport
