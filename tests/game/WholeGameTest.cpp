// One whole game in each mode, left to the tick alone: the pieces are never
// moved, so they stack up in the middle until the top row is reached. After
// every lock the store and the scene graph must agree cell for cell, and score,
// rows and level must follow the rules; the game ends with the panel up.

#include <set>

#include "BoardFixture.h"
#include "screens/GameOverLayer.h"

namespace {

using boardtest::BoardFixture;

constexpr int kRowClearPoints[] = {40, 100, 300, 1200};
constexpr int kFrameLimit = 60 * 60 * 10;  // ten minutes of play

class WholeGameTest : public BoardFixture, public ::testing::WithParamInterface<GAME_MODE> {
protected:
    // What one frame did, read from GameData and the board before and after it.
    struct Counters {
        int pieces = 0, rows = 0, level = 0, cells = 0;
        float riseTime = 0;
        GAME_STATE state = GAME_STATE_NONE;
    };
    Counters read() const {
        GameData* data = GameData::getInstance();
        return {data->getLevelTetrisCount(), data->getLevelRemoveRowCount(),
                data->getPlayerLevel(),      static_cast<int>(board_->getBoardBlocks().size()),
                board_->getRiseTime(),       board_->getGameState()};
    }
    static int cellsLeftBy(BaseBlockGroup* piece) {
        if (!piece || !piece->getIsCanAddToBoard()) return 0;
        return static_cast<int>(piece->getBlockList().size());
    }

    // Every stored cell is a child of the board at its own cell, and no cell is drawn that
    // the store does not know.
    void expectStoreMatchesTheBoard() const {
        std::set<BaseBlock*> seen;
        for (auto& [key, block] : board_->getBoardBlocks()) {
            ASSERT_NE(block, nullptr) << key;
            EXPECT_TRUE(seen.insert(block).second) << "one cell under two keys: " << key;
            const int x = block->getXNum(), y = block->getYNum();
            EXPECT_EQ(key, y * 10 + x);
            EXPECT_TRUE(x >= 0 && x <= 9 && y >= 0) << key;
            EXPECT_EQ(block->getParent(), board_) << key;
            EXPECT_EQ(block->getPosition(), eng::Vec2(x * 42 + 46, y * 42 + 86)) << key;
        }
        EXPECT_EQ(childrenOf<BaseBlock>(board_).size(), board_->getBoardBlocks().size());
        for (int row = 0; row <= GameBoard::TOP_ROW; ++row) {
            EXPECT_FALSE(board_->isRowFull(row)) << "a full row was left: " << row;
        }
    }
};

TEST_P(WholeGameTest, GamePlayedByTheTickAloneEndsWithThePanel) {
    const GAME_MODE mode = GetParam();
    std::srand(20240 + static_cast<unsigned>(mode));
    makeBoard(mode);
    board_->startGame();
    GameData* data = GameData::getInstance();
    int expectedScore = 10;  // the first piece
    int locks = 0;
    Counters before = read();
    for (int frame = 0; frame < kFrameLimit && board_->getGameState() != GAME_STATE_OVER; ++frame) {
        const int settling = cellsLeftBy(board_->getCurrentBlockGroup());
        frames(1);
        if (board_->getGameState() == GAME_STATE_OVER) break;
        const Counters after = read();
        const bool locked =
            after.pieces != before.pieces ||
            (after.state == GAME_STATE_OVER_ACTION && before.state == GAME_STATE_PLAYING);
        if (locked) {
            SCOPED_TRACE(::testing::Message() << "lock " << locks << " at frame " << frame);
            ++locks;
            const int cleared = after.rows - before.rows;
            ASSERT_GE(cleared, 0);
            ASSERT_LE(cleared, 4);
            if (cleared > 0) expectedScore += before.level * kRowClearPoints[cleared - 1];
            expectedScore += 10 * (after.pieces - before.pieces);
            EXPECT_EQ(data->getLevelScore(), expectedScore);
            EXPECT_EQ(after.level, std::min(after.rows / 10 + 1, 99));
            const bool rose = after.riseTime < before.riseTime;
            if (after.state == GAME_STATE_PLAYING && !rose) {
                EXPECT_EQ(after.cells, before.cells + settling - 10 * cleared)
                    << "cells lost or made by the lock";
            }
            if (after.state == GAME_STATE_PLAYING) expectStoreMatchesTheBoard();
            if (::testing::Test::HasFailure()) return;
        }
        before = after;
    }
    ASSERT_EQ(board_->getGameState(), GAME_STATE_OVER);
    EXPECT_GT(locks, 5);
    std::vector<GameOverLayer*> panels = childrenOf<GameOverLayer>(scene_);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->getTag(), 16716340);
    EXPECT_EQ(data->bestRecords[mode], expectedScore) << "the panel closed the game";
    EXPECT_FALSE(data->isHasLevelData());
    int fieldCells = 0;
    for (auto& [key, block] : board_->getBoardBlocks()) fieldCells += key < 230 ? 1 : 0;
    EXPECT_EQ(fieldCells, 230) << "the fill covers the field";
}

std::string modeName(const ::testing::TestParamInfo<GAME_MODE>& info) {
    static const char* const names[] = {"Classic", "Grow", "Move", "Expend"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryMode, WholeGameTest,
                         ::testing::Values(GAME_MODE_CLASSIC, GAME_MODE_GROW, GAME_MODE_MOVE,
                                           GAME_MODE_EXPEND),
                         modeName);

}  // namespace
