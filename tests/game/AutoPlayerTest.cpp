// The built-in player, driven through the test driver as the executable drives
// it: it gets from the menu into a game in each mode and plays it well.

#include <gtest/gtest.h>

#include "TestDriver.h"
#include "app/AppDelegate.h"
#include "app/AutoPlayer.h"
#include "core/Director.h"
#include "data/GameData.h"

namespace {
// One run of the parameterised test: the mode the player must reach, which is also the mode
// checked at the end, and the number of driver steps it gets to reach it and clear a row.
struct ModeCase {
    GAME_MODE mode;
    int frames;
};

class AutoPlayerTest : public ::testing::TestWithParam<ModeCase> {};

// Empties the player's pending events until nextEvent returns false, so several can go in before
// one step. Only the start and end of a touch are passed on; an event of another type is taken and
// dropped.
void feed(testsupport::TestDriver& driver, AutoPlayer& player) {
    using Type = eng::backend::InputEvent::Type;
    eng::backend::InputEvent event;
    while (player.nextEvent(event)) {
        if (event.type == Type::TOUCH_BEGAN) driver.touchDown(event.point, event.touchId);
        if (event.type == Type::TOUCH_ENDED) driver.touchUp(event.point, event.touchId);
    }
}
}  // namespace

TEST_P(AutoPlayerTest, StartsAGameAndClearsRows) {
    testsupport::TestDriver driver([] { return std::make_unique<AppDelegate>(); });
    ASSERT_TRUE(driver.launched());
    AutoPlayer player(GetParam().mode);
    for (int frame = 0; frame < GetParam().frames; ++frame) {
        // Input goes in before the step, so each frame runs with the events meant for it.
        feed(driver, player);
        driver.step();
    }
    GameData* data = GameData::getInstance();
    EXPECT_EQ(data->getGameMode(), GetParam().mode);
    EXPECT_GT(data->getLevelRemoveRowCount(), 0);
    // Every piece is worth 10; rows cleared bring more.
    EXPECT_GT(data->getLevelScore(), 10 * data->getLevelTetrisCount());
}

// GAME_MODE_EXPEND runs twice as many frames as the other modes before the same checks.
INSTANTIATE_TEST_SUITE_P(EveryMode, AutoPlayerTest,
                         ::testing::Values(ModeCase{GAME_MODE_CLASSIC, 3000},
                                           ModeCase{GAME_MODE_GROW, 3000},
                                           ModeCase{GAME_MODE_MOVE, 3000},
                                           ModeCase{GAME_MODE_EXPEND, 6000}));

TEST(AutoPlayerChoice, FillsTheGapThatCompletesARow) {
    AutoPlayer::Grid grid{};
    // Row 0 is filled except at column 7. Filling that gap levels the row, so the cell then put at
    // (3, row 1) makes column 3 the only one two cells high.
    for (int x = 0; x < 10; ++x) grid[0][x] = x != 7;
    EXPECT_EQ(AutoPlayer::deepestHoleColumn(grid), 7);
    grid[0][7] = true;
    grid[1][3] = true;
    EXPECT_EQ(AutoPlayer::highestColumn(grid), 3);
}
