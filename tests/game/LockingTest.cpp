// Locking a piece: its cells settle, full rows clear with their effects and one
// report, the rows above close the gaps, and either the next piece enters at
// its column or the game ends.

#include "BoardFixture.h"
#include "board/RowClearEffect.h"
#include "scene/ParticleSystem.h"

namespace {

using boardtest::BoardFixture;

// The locking tests build a known stack with fillRow and addCells, set a falling piece above it
// with play, then call moveCurrentBlockDown once, which drops the piece all the way and locks it
// within that call. Results are read from the board's cells and child nodes, the audio play log
// and the counters in GameData. Score and sounds add up over a test, so the score is taken and the
// log cleared just before the lock that is measured.
constexpr char kClearSound[] = "sounds/effect_clear.mp3";

class LockingTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        makeBoard();
    }
    GameData* data() const { return GameData::getInstance(); }
    // An empty cell gives -1, so one comparison checks gaps and colours of a whole row.
    std::vector<int> colorsOfRow(int row) const {
        std::vector<int> colors;
        for (int x = 0; x < GameBoard::COLUMNS; ++x) {
            BaseBlock* block = board_->getBlockAtGrid(x, row);
            colors.push_back(block ? block->getColorIndex() : -1);
        }
        return colors;
    }
};

TEST_F(LockingTest, RowsZeroAndTwoClearOnceAndTheRestCloseUp) {
    // The number list names the columns left open. Rows 0 and 2 lack just column 9, which the bar
    // fills; row 1 also lacks column 8 and so survives between two cleared rows.
    fillRow(0, {9});
    fillRow(1, {8, 9}, 3);
    fillRow(2, {9});
    addCells({{0, 3}}, 5);
    play(shape<LineGroup>(1), 9, 10, 6);  // upright bar into column 9, rows 0 to 3
    const int scoreBefore = data()->getLevelScore();
    eng::AudioEngine::clearPlayLog();
    board_->moveCurrentBlockDown();

    EXPECT_EQ(playCount(kClearSound), 1);
    EXPECT_EQ(data()->getLevelRemoveRowCount(), 2);
    // The 100 is for both rows together, and the 10 comes from dealing the next piece after the
    // lock.
    EXPECT_EQ(data()->getLevelScore() - scoreBefore, 100 + 10) << "one report of two rows";
    // Old row 1 is now row 0 and old row 3 is row 1, each keeping its own colours plus one cell of
    // the bar (6) in column 9.
    EXPECT_EQ(colorsOfRow(0), (std::vector<int>{3, 3, 3, 3, 3, 3, 3, 3, -1, 6}));
    EXPECT_EQ(colorsOfRow(1), (std::vector<int>{5, -1, -1, -1, -1, -1, -1, -1, -1, 6}));
    EXPECT_EQ(board_->findTopNoEmptyRow(2), -1);

    std::vector<float> lightRows;
    for (RowClearEffect* light : childrenOf<RowClearEffect>(board_)) {
        EXPECT_EQ(light->getLocalZOrder(), GameBoard::EFFECT_Z_ORDER);
        EXPECT_EQ(light->getPositionX(), static_cast<int>(board_->getContentSize().width) / 2 + 46);
        lightRows.push_back(light->getPositionY());
    }
    // Rows are 42 apart, so 191 - 107 = 84 is two rows: the lights stand where rows 0 and 2 were
    // before the stack closed up.
    EXPECT_EQ(lightRows, (std::vector<float>{107, 191}));
    // Two cleared rows of ten cells make 20.
    EXPECT_EQ(childrenOf<eng::ParticleSystem>(board_).size(), 20u);
    frames(30);
    EXPECT_TRUE(childrenOf<RowClearEffect>(board_).empty()) << "the light takes itself off";
}

TEST_F(LockingTest, LockWithoutAFullRowReportsNothing) {
    // Two gaps and a one-cell piece: column 5 stays open, so the row cannot fill.
    fillRow(0, {4, 5});
    play(shape<DotGroup>(), 4, 8);
    eng::AudioEngine::clearPlayLog();
    board_->moveCurrentBlockDown();
    EXPECT_EQ(playCount(kClearSound), 0);
    EXPECT_EQ(data()->getLevelRemoveRowCount(), 0);
    EXPECT_TRUE(occupied(4, 0));
    EXPECT_TRUE(childrenOf<RowClearEffect>(board_).empty());
}

TEST_F(LockingTest, NewPiecesEnterAtTheirColumnOnTheTopRow) {
    struct Case {
        BaseBlockGroup* piece;
        int column;
    };
    // The columns match (10 - width) / 2 rounded down: width 4 gives 3, width 3 gives 3, width 2
    // gives 4, width 1 gives 4.
    const Case cases[] = {{shape<LineGroup>(), 3},
                          {shape<CenterBulgeGroup>(), 3},
                          {shape<SquareGroup>(), 4},
                          {shape<DotGroup>(), 4},
                          {shape<LineGroup>(1), 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece->getXBlockCount());
        const int pieces = data()->getLevelTetrisCount();
        board_->addANewBlockGroup(c.piece);
        EXPECT_EQ(board_->getCurrentBlockGroup(), c.piece);
        EXPECT_EQ(c.piece->getParent(), board_);
        EXPECT_EQ(c.piece->getLocalZOrder(), 1);
        EXPECT_EQ(c.piece->getXNum(), c.column);
        EXPECT_EQ(c.piece->getYNum(), GameBoard::TOP_ROW);
        EXPECT_EQ(c.piece->getPosition(), eng::Vec2(c.column * 42 + 46, 1010));
        EXPECT_EQ(data()->getLevelTetrisCount(), pieces + 1);
    }
    // Five pieces were added in turn, so a new piece must take its predecessor and the old shadow
    // off the board.
    EXPECT_EQ(childrenOf<BaseBlockGroup>(board_).size(), 2u) << "one falling piece and its shadow";
}

TEST_F(LockingTest, ThePreviewPieceIsTheOneThatEntersNext) {
    board_->startGame();
    BaseBlockGroup* preview = board_->getNextBlockGroup();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getParent(), layer_);
    EXPECT_EQ(preview->getScale(), 0.8f);
    const eng::Vec2 centre = layer_->getNextBlockPosition();
    // 16.8 is half a 42-unit cell at scale 0.8, so the offset is half the piece's size and centres
    // it on the preview point.
    EXPECT_EQ(preview->getPosition(), eng::Vec2(centre.x - 16.8f * preview->getXBlockCount(),
                                                centre.y - 16.8f * preview->getYBlockCount()));
    const int kind = preview->getGroupType(), color = preview->getColorIndex();

    board_->moveCurrentBlockDown();
    BaseBlockGroup* entered = board_->getCurrentBlockGroup();
    EXPECT_EQ(entered->getGroupType(), kind);
    EXPECT_EQ(entered->getColorIndex(), color);
    EXPECT_EQ(entered->getScale(), 1.0f);
    EXPECT_EQ(preview->getParent(), nullptr) << "taken out of the preview";
    EXPECT_NE(board_->getNextBlockGroup(), preview);
    EXPECT_EQ(data()->getLevelScore(), 20) << "two pieces dealt";
}

TEST_F(LockingTest, LockIntoTheTopRowEndsTheGameAndKeepsThePreview) {
    board_->startGame();
    BaseBlockGroup* preview = board_->getNextBlockGroup();
    // The reset empties the board but leaves the preview piece, which the checks below rely on.
    board_->resetGameBoard();
    for (int y = 0; y <= 21; ++y) addCells({{4, y}});
    play(shape<DotGroup>(), 4, 22);
    board_->moveCurrentBlockDown();
    EXPECT_EQ(board_->getGameState(), GAME_STATE_OVER_ACTION);
    EXPECT_EQ(board_->getCurrentBlockGroup(), nullptr);
    EXPECT_EQ(board_->getNextBlockGroup(), preview);
    EXPECT_EQ(preview->getParent(), layer_);
}

TEST_F(LockingTest, LockReachingTheTopRowThatClearsRowsPlaysOn) {
    // The lone cell at row 18 stops the bar, whose lower three cells fill the gaps in rows 19 to
    // 21 while the fourth reaches row 22.
    addCells({{4, 18}});
    for (int row : {19, 20, 21}) fillRow(row, {4});
    play(shape<LineGroup>(1), 4, 22);  // lands on (4, 18): rows 19 to 22
    board_->moveCurrentBlockDown();
    EXPECT_EQ(board_->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(data()->getLevelRemoveRowCount(), 3);
    EXPECT_EQ(board_->getBoardBlocks().size(), 2u);
    EXPECT_TRUE(occupied(4, 0));
    // Closing up packs the remaining rows from the floor instead of moving them down by the three
    // cleared rows: row 18 lands on 0 and row 22 on 1.
    EXPECT_TRUE(occupied(4, 1)) << "the bar's top cell, closed down from row 22";
    EXPECT_NE(board_->getCurrentBlockGroup(), nullptr);
}

}  // namespace
