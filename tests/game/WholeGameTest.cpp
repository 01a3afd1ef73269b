// One whole game in each mode, left to the tick alone: the pieces are never
// moved, so they stack up in the middle until the top row is reached. After
// every step the rules of tests/support/BoardInvariants must hold (score, rows,
// level, cells, and the store against the scene graph after a lock); the game
// ends with the panel up.

#include "BoardFixture.h"
#include "BoardInvariants.h"
#include "screens/GameOverLayer.h"

namespace {

using boardtest::BoardFixture;

constexpr int kFrameLimit = 60 * 60 * 10;  // ten minutes of play

class WholeGameTest : public BoardFixture, public ::testing::WithParamInterface<GAME_MODE> {};

TEST_P(WholeGameTest, GamePlayedByTheTickAloneEndsWithThePanel) {
    const GAME_MODE mode = GetParam();
    std::srand(20240 + static_cast<unsigned>(mode));
    makeBoard(mode);
    board_->startGame();
    GameData* data = GameData::getInstance();
    ASSERT_EQ(data->getLevelScore(), 10) << "the first piece";
    testsupport::BoardInvariants rules;
    int finalScore = data->getLevelScore();
    for (int frame = 0; frame < kFrameLimit && board_->getGameState() != GAME_STATE_OVER; ++frame) {
        rules.before(board_);
        frames(1);
        if (board_->getGameState() == GAME_STATE_OVER) break;
        finalScore = data->getLevelScore();
        rules.after(board_);
        if (!rules.failures().empty()) {
            FAIL() << "frame " << frame << ": " << rules.failures().front();
        }
    }
    ASSERT_EQ(board_->getGameState(), GAME_STATE_OVER);
    EXPECT_GT(rules.locks(), 5);
    std::vector<GameOverLayer*> panels = childrenOf<GameOverLayer>(scene_);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->getTag(), 16716340);
    EXPECT_EQ(data->bestRecords[mode], finalScore) << "the panel closed the game";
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
