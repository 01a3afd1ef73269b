// The board's clock and state machine: fall speed by level, fast fall from a
// held touch, pause, the rising-row timer, and the end of a game (the spiral
// fill, the 2 s wait and the game-over panel, each once).

#include "BoardFixture.h"
#include "board/SpiralWalk.h"
#include "screens/GameOverLayer.h"

namespace {

using boardtest::BoardFixture;
using boardtest::kTick;

class GameLoopTest : public BoardFixture {
protected:
    // Raises GameData's level to `level` by clearing rows at level 1 and up.
    static void reachLevel(int level) {
        // Only climbs: a level below the present one leaves everything as it is, so callers have
        // to ask for rising levels.
        GameData* data = GameData::getInstance();
        while (data->getPlayerLevel() < level) data->cleanUpRowsHandler(1);
    }
    std::vector<GameOverLayer*> panels() const { return childrenOf<GameOverLayer>(scene_); }
};

TEST_F(GameLoopTest, SpeedFollowsTheLevel) {
    makeBoard();
    struct Case {
        int level;
        float fall, rise;
    };
    // The levels are in rising order because reachLevel cannot go back down within a test.
    for (const Case& c : {Case{1, 0.9652f, 15}, Case{2, 0.9316f, 15}, Case{9, 0.7271f, 15},
                          Case{10, 0.7017f, 14}, Case{20, 0.4924f, 13}, Case{50, 0.1702f, 10},
                          Case{75, 0.0702f, 7}, Case{91, 0.0398f, 5}, Case{99, 0.03f, 5}}) {
        SCOPED_TRACE(c.level);
        reachLevel(c.level);
        // The board takes its intervals from GameData's level in this call, so it follows each
        // change of level made by the test.
        board_->updateBoardData();
        EXPECT_NEAR(board_->getFallInterval(), c.fall, 1e-4);
        EXPECT_EQ(board_->getRiseInterval(), c.rise);
    }
}

TEST_F(GameLoopTest, FallsOneRowPerIntervalAndEveryTickAtLevel99) {
    makeBoard();
    play(shape<DotGroup>(), 4, 20);
    ticks(19);  // 0.95 s: not yet 0.9652 s
    EXPECT_EQ(board_->getCurrentBlockGroup()->getYNum(), 20);
    // The twentieth tick brings the timer to 1.0 s, past the 0.9652 s of level 1, for one row.
    ticks(1);
    EXPECT_EQ(board_->getCurrentBlockGroup()->getYNum(), 19);

    reachLevel(99);
    board_->updateBoardData();
    // The interval of 0.03 s is shorter than a tick of 0.05 s, yet a tick moves the piece one row
    // at most: 0.15 s would hold five intervals, but the piece goes from 19 to 16.
    ticks(3);
    EXPECT_EQ(board_->getCurrentBlockGroup()->getYNum(), 16);
}

TEST_F(GameLoopTest, HoldLongerThanATenthStartsFastFallFromTheNextTick) {
    makeBoard();
    BaseBlockGroup* dot = play(shape<DotGroup>(), 4, 20);
    board_->setIsPress(true);
    ticks(2);  // held 0.1 s: not more than 0.1 s
    EXPECT_FALSE(board_->getIsFastDrop());
    ticks(1);
    EXPECT_TRUE(board_->getIsFastDrop());
    EXPECT_EQ(dot->getYNum(), 20) << "switched on, not yet moving";
    // Fast fall moves one row per tick. The normal fall has no part in it, as only 0.25 s have
    // passed in all.
    ticks(2);
    EXPECT_EQ(dot->getYNum(), 18);

    board_->setIsPress(false);  // lifting the finger ends it at once
    EXPECT_FALSE(board_->getIsFastDrop());
    EXPECT_EQ(board_->getPressTime(), 0.0f);
    ticks(3);
    EXPECT_EQ(dot->getYNum(), 18);
}

TEST_F(GameLoopTest, ShortHoldNeverStartsFastFall) {
    makeBoard();
    play(shape<DotGroup>(), 4, 20);
    board_->setIsPress(true);
    ticks(2);
    board_->setIsPress(false);
    // With the two ticks before, this makes 0.6 s, still short of the normal interval, so a move
    // could only come from fast fall.
    ticks(10);
    EXPECT_FALSE(board_->getIsFastDrop());
    EXPECT_EQ(board_->getCurrentBlockGroup()->getYNum(), 20);
}

TEST_F(GameLoopTest, PauseFreezesEveryTimerAndResumeWaitsAFullInterval) {
    makeBoard(GAME_MODE_GROW);
    BaseBlockGroup* dot = play(shape<DotGroup>(), 4, 20);
    board_->setIsPress(true);
    ticks(1);
    board_->pauseGame();
    // Read after one tick with the finger down, so that timers which stand still can be told from
    // timers set back to zero.
    const float fall = board_->getFallTime(), press = board_->getPressTime(),
                rise = board_->getRiseTime();
    // Twenty seconds, longer than both the fall interval and the 15 s between rising rows, so a
    // timer that kept running would have fired.
    ticks(400);
    EXPECT_EQ(board_->getFallTime(), fall);
    EXPECT_EQ(board_->getPressTime(), press);
    EXPECT_EQ(board_->getRiseTime(), rise);
    EXPECT_EQ(dot->getYNum(), 20);

    board_->setIsPress(false);
    board_->resumeGame();
    EXPECT_EQ(board_->getGameState(), GAME_STATE_PLAYING);
    // The fall timer starts again from zero. If the tick before the pause still counted, the
    // nineteen ticks below would reach 1.0 s and move the piece too early.
    EXPECT_EQ(board_->getFallTime(), 0.0f);
    ticks(19);
    EXPECT_EQ(dot->getYNum(), 20);
    ticks(1);
    EXPECT_EQ(dot->getYNum(), 19);
}

TEST_F(GameLoopTest, OnlyAPausedGameResumesAndAFinishedOneIsNotPaused) {
    makeBoard();
    board_->resumeGame();
    EXPECT_EQ(board_->getGameState(), GAME_STATE_NONE) << "nothing to resume";
    // Gives the board something to save, so a save made by the refused pause would show up as
    // level data.
    addCells({{3, 3}});
    board_->setGameState(GAME_STATE_OVER_ACTION);
    board_->pauseGame();
    EXPECT_EQ(board_->getGameState(), GAME_STATE_OVER_ACTION);
    EXPECT_FALSE(GameData::getInstance()->isHasLevelData()) << "the fill was saved as a game";
}

TEST_F(GameLoopTest, GameLoopRunsOnStageEveryTwentiethOfASecond) {
    makeBoard();
    board_->startGame();
    BaseBlockGroup* piece = board_->getCurrentBlockGroup();
    ASSERT_NE(piece, nullptr);
    // Three frames make one tick, so the piece holds still for 57 frames and moves within the next
    // three.
    frames(57);  // 19 ticks
    EXPECT_EQ(piece->getYNum(), GameBoard::TOP_ROW);
    frames(3);
    EXPECT_EQ(piece->getYNum(), GameBoard::TOP_ROW - 1);

    board_->removeFromParent();
    EXPECT_FALSE(board_->isScheduled("gameLoop"));
}

TEST_F(GameLoopTest, RisingRowEveryIntervalWithOrWithoutAPiece) {
    makeBoard(GAME_MODE_GROW);
    // The state is set directly instead of through startGame, which would deal a piece.
    board_->setGameState(GAME_STATE_PLAYING);  // no falling piece
    const std::size_t start = board_->getBoardBlocks().size();
    ticks(29, 0.5f);
    EXPECT_EQ(board_->getBoardBlocks().size(), start);
    ticks(1, 0.5f);  // 15 s
    EXPECT_GT(board_->getBoardBlocks().size(), start);
    EXPECT_EQ(board_->findTopNoEmptyRow(3), 3) << "three rows lifted to make room";
    EXPECT_EQ(board_->getRiseTime(), 0.0f);
}

TEST_F(GameLoopTest, RisingRowIntoTheTopRowEndsTheGameWhileThePieceCouldMove) {
    makeBoard(GAME_MODE_GROW);
    // The column's top cell is at row 21, so a single lift carries it into row 22, the last row of
    // the field.
    for (int y = 3; y <= 21; ++y) addCells({{0, y}});
    BaseBlockGroup* dot = play(shape<DotGroup>(), 6, 22);
    // A row takes two of these half-second ticks, so the piece falls from row 22 to row 7. That is
    // still above the three rows of rubble, in a column where it could go on falling.
    ticks(30, 0.5f);  // fifteen rows down, then the row rises
    EXPECT_EQ(board_->getGameState(), GAME_STATE_OVER_ACTION);
    EXPECT_EQ(board_->getCurrentBlockGroup(), dot) << "it stays above the fill";
}

TEST_F(GameLoopTest, LockThatEndsTheGameRaisesNoRowIntoTheFill) {
    makeBoard();
    GameData::getInstance()->setGameMode(GAME_MODE_GROW);  // no rubble: only the column below
    // Only row 22 stays free in column 4, so the next piece there locks as soon as it tries to
    // fall.
    for (int y = 0; y <= 21; ++y) addCells({{4, y}});
    board_->setGameState(GAME_STATE_PLAYING);
    ticks(29, 0.5f);  // the rising timer at 14.5 s
    board_->addANewBlockGroup(shape<DotGroup>());
    // One long tick makes both timers due: 1.0 s passes the fall interval and 14.5 s becomes 15.5
    // s. The lock ends the game first, and the rise must then notice that play is over.
    ticks(1, 1.0f);  // locks into row 22 as the timer passes 15 s
    ASSERT_EQ(board_->getGameState(), GAME_STATE_OVER_ACTION);
    EXPECT_EQ(board_->getBoardBlocks().size(), 230u);
    // Keys are row * 10 + column, so the field ends at 229. A row pushed in from below would lift
    // the top row to keys from 230 on.
    EXPECT_LT(board_->getBoardBlocks().rbegin()->first, 230) << "a row rose under the fill";
}

TEST_F(GameLoopTest, PanelAfterMoreThanTwoSecondsOfFillOnce) {
    makeBoard();
    board_->setGameState(GAME_STATE_OVER_ACTION);
    // Setting the same state again must not repeat its entry work, or the sound would play twice.
    board_->setGameState(GAME_STATE_OVER_ACTION);
    EXPECT_EQ(playCount("sounds/effect_fail.mp3"), 1);
    EXPECT_EQ(board_->getBoardBlocks().size(), 230u);
    EXPECT_EQ(childrenOf<BaseBlock>(board_).size(), 230u);
    ticks(4, 0.5f);  // exactly 2.0 s
    EXPECT_EQ(board_->getGameState(), GAME_STATE_OVER_ACTION);
    EXPECT_TRUE(panels().empty());
    ticks(1, 0.01f);
    EXPECT_EQ(board_->getGameState(), GAME_STATE_OVER);
    // Neither entering the finished state again nor more ticks may add a second panel.
    board_->setGameState(GAME_STATE_OVER);
    ticks(10);
    ASSERT_EQ(panels().size(), 1u);
    EXPECT_EQ(panels()[0]->getTag(), 16716340);
}

TEST_F(GameLoopTest, SpiralRunsRowZeroFirstAndEndsInside) {
    const std::vector<GridCell> walk = spiralWalk(GameBoard::COLUMNS, GameBoard::ROWS);
    ASSERT_EQ(walk.size(), 230u);
    EXPECT_EQ(walk[0], (GridCell{0, 0}));
    EXPECT_EQ(walk[9], (GridCell{9, 0}));
    // The first ring is ten cells along row 0, then 22 up column 9 to index 31, nine back along
    // row 22 to index 40 and 21 down column 0 to index 61. The next ring starts one cell further
    // in.
    EXPECT_EQ(walk[10], (GridCell{9, 1}));
    EXPECT_EQ(walk[31], (GridCell{9, 22}));
    EXPECT_EQ(walk[40], (GridCell{0, 22}));
    EXPECT_EQ(walk[61], (GridCell{0, 1}));
    EXPECT_EQ(walk[62], (GridCell{1, 1}));
    EXPECT_EQ(walk.back(), (GridCell{4, 5}));
    std::vector<int> keys;
    for (const GridCell& cell : walk) keys.push_back(cell.y * 10 + cell.x);
    // Sorting brings equal keys side by side, so finding no equal neighbours means the 230 steps
    // visit 230 different cells.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

TEST_F(GameLoopTest, FillColoursEveryFieldCellInTurnWithinTwoPointThreeSeconds) {
    makeBoard();
    // These two cells exist before the fill and keep colour 3 until their turn. They are steps 5
    // and 229 of the walk, and at 0.01 s per step they wait 0.05 s and 2.29 s.
    addCells({{5, 0}, {4, 5}}, 3);
    board_->setGameState(GAME_STATE_OVER_ACTION);
    BaseBlock* first = board_->getBlockAtGrid(0, 0);
    BaseBlock* last = board_->getBlockAtGrid(4, 5);
    EXPECT_FALSE(first->isVisible());
    frames(1);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(board_->getBlockAtGrid(5, 0)->getColorIndex(), 3) << "its turn comes at 0.05 s";
    frames(3);
    EXPECT_EQ(board_->getBlockAtGrid(5, 0)->getColorIndex(), 0);
    frames(126);  // 2.17 s
    EXPECT_EQ(last->getColorIndex(), 3) << "the last cell waits 2.29 s";
    const GridCell beforeLast = spiralWalk(GameBoard::COLUMNS, GameBoard::ROWS)[228];
    // This cell was empty, so its block is new and stays hidden until its turn at 2.28 s.
    EXPECT_FALSE(board_->getBlockAtGrid(beforeLast.x, beforeLast.y)->isVisible());
    frames(8);  // 2.3 s
    EXPECT_EQ(last->getColorIndex(), 0);
    for (int key = 0; key < 230; ++key) {
        BaseBlock* block = board_->getBlockAtGrid(key % 10, key / 10);
        ASSERT_NE(block, nullptr) << key;
        EXPECT_EQ(block->getColorIndex(), 0) << key;
        EXPECT_TRUE(block->isVisible()) << key;
    }
    EXPECT_EQ(panels().size(), 1u) << "the wait ran out on the scheduled tick";
}

}  // namespace
