// The special pieces: the plus and reduce skills fired by the drop command, a
// skill piece vanishing when it lands, and the pass-through dot finding the
// lowest hole of its column.

#include "BoardFixture.h"

namespace {

using boardtest::BoardFixture;

// Each test puts a chosen piece at a column and row with play(), drives it by the drop command or
// by gameLoop(), and reads the result back from the settled blocks. The board can only be made
// once the base fixture is set up.
class SkillsTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        makeBoard();
    }
    // A block's key is row times 10 plus column, so 37 is column 7 in row 3. The rows come in the
    // map's own order, and the tests that compare them with ascending lists rely on it going by
    // key.
    std::vector<int> rowsInColumn(int x) const {
        std::vector<int> rows;
        for (auto& [key, block] : board_->getBoardBlocks()) {
            if (key % 10 == x) rows.push_back(key / 10);
        }
        return rows;
    }
};

TEST_F(SkillsTest, PlusStacksOneCellPerCommandUpToThePiece) {
    BaseBlockGroup* plus = play(shape<PlusGroup>(), 2, 10, 5);
    for (int shot = 1; shot <= 10; ++shot) {
        board_->moveCurrentBlockDown();
        ASSERT_EQ(rowsInColumn(2).size(), static_cast<std::size_t>(shot));
        EXPECT_EQ(board_->getBlockAtGrid(2, shot - 1)->getColorIndex(), 5);
    }
    board_->moveCurrentBlockDown();  // the stack is just below the piece
    EXPECT_EQ(rowsInColumn(2).size(), 10u);
    EXPECT_EQ(board_->getCurrentBlockGroup(), plus) << "a shot never settles the piece";
    EXPECT_EQ(plus->getYNum(), 10);
    // The eleventh command adds no cell but still sounds.
    EXPECT_EQ(playCount("sounds/effect_down.mp3"), 11);
}

TEST_F(SkillsTest, PlusShotThatCompletesARowClearsIt) {
    // Column 2 is the only gap, so a single shot at row 0 completes the row.
    fillRow(0, {2});
    play(shape<PlusGroup>(), 2, 10);
    board_->moveCurrentBlockDown();
    EXPECT_TRUE(board_->getBoardBlocks().empty());
    EXPECT_EQ(GameData::getInstance()->getLevelRemoveRowCount(), 1);
    EXPECT_EQ(playCount("sounds/effect_clear.mp3"), 1);
    EXPECT_EQ(board_->getGameState(), GAME_STATE_PLAYING);
}

TEST_F(SkillsTest, ReduceTakesTheTopOfTheStackDownToTheFloor) {
    for (int y = 0; y <= 4; ++y) addCells({{3, y}});
    play(shape<ReduceGroup>(), 3, 10);
    // The shot at top 4 leaves rows 0 to 3, and the one at top 0 leaves nothing.
    for (int top = 4; top >= 0; --top) {
        board_->moveCurrentBlockDown();
        std::vector<int> expected;
        for (int y = 0; y < top; ++y) expected.push_back(y);
        EXPECT_EQ(rowsInColumn(3), expected) << "after the shot at row " << top;
    }
    // One more shot at an empty column must be harmless and keep a current piece.
    board_->moveCurrentBlockDown();
    EXPECT_TRUE(board_->getBoardBlocks().empty());
    EXPECT_NE(board_->getCurrentBlockGroup(), nullptr);
}

TEST_F(SkillsTest, SkillPieceThatLandsByFallingVanishes) {
    for (BaseBlockGroup* piece : {static_cast<BaseBlockGroup*>(shape<PlusGroup>()),
                                  static_cast<BaseBlockGroup*>(shape<ReduceGroup>())}) {
        SCOPED_TRACE(piece->getSkillType());
        // Clears what the first piece's pass left behind, so the block count below starts from
        // one.
        board_->resetGameBoard();
        addCells({{4, 0}});
        play(piece, 4, 1);
        // Read after play(), so only the piece that follows the landing is counted.
        const int pieces = GameData::getInstance()->getLevelTetrisCount();
        board_->gameLoop(1.0f);  // the fall step fails
        EXPECT_EQ(board_->getBoardBlocks().size(), 1u);
        EXPECT_NE(board_->getCurrentBlockGroup(), piece);
        EXPECT_EQ(piece->getParent(), nullptr);
        EXPECT_EQ(GameData::getInstance()->getLevelTetrisCount(), pieces + 1) << "next one in";
    }
}

TEST_F(SkillsTest, PassThroughDotEndsInTheLowestHoleOfItsColumn) {
    // Column 6: a stack up to row 10 with an empty cell at row 2.
    for (int y = 0; y <= 10; ++y) {
        if (y != 2) addCells({{6, y}});
    }
    for (bool byDrop : {true, false}) {
        SCOPED_TRACE(byDrop ? "drop" : "fall");
        // Reopens the hole that the dot filled in the first pass; on that first pass the cell is
        // still empty.
        board_->removeABlock(board_->getBlockAtGrid(6, 2));
        BaseBlockGroup* dot = play(shape<PassDotGroup>(), 6, 14, 4);
        if (byDrop) {
            board_->moveCurrentBlockDown();
        } else {
            // Twelve steps lead from row 14 to row 2, so 20 leaves slack while still ending the
            // loop if the dot never settles.
            for (int i = 0; i < 20 && board_->getCurrentBlockGroup() == dot; ++i) {
                board_->gameLoop(1.0f);
            }
        }
        ASSERT_NE(board_->getBlockAtGrid(6, 2), nullptr);
        EXPECT_EQ(board_->getBlockAtGrid(6, 2)->getColorIndex(), 4);
        // Ten stacked cells and the dot; none was added on top.
        EXPECT_EQ(rowsInColumn(6).size(), 11u);
    }
}

TEST_F(SkillsTest, PassThroughDotOverAFullColumnLandsOnTop) {
    for (int y = 0; y <= 5; ++y) addCells({{6, y}});
    play(shape<PassDotGroup>(), 6, 14);
    board_->moveCurrentBlockDown();
    // With no hole in rows 0 to 5, the dot settles at row 6.
    EXPECT_EQ(rowsInColumn(6), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

}  // namespace
