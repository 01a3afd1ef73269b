// Rows that change by themselves and the saved board: rubble rows and the lift,
// the row turn of the shifting mode, saving at pause and restoring in a new
// process, and emptying the board for a restart.

#include <map>
#include <set>

#include "BoardFixture.h"
#include "board/RubbleRow.h"

namespace {

using boardtest::BoardFixture;

// Tests see the settled cells through two views: a map from key to colour for comparing whole
// boards, and a count per row for rubble, whose exact cells are random.
class RowsAndSaveTest : public BoardFixture {
protected:
    // key -> colour of every settled cell.
    std::map<int, int> cellColors() const {
        // A map of plain numbers outlives the blocks it was read from, so it can be compared after
        // the board was changed or replaced.
        std::map<int, int> colors;
        for (auto& [key, block] : board_->getBoardBlocks()) colors[key] = block->getColorIndex();
        return colors;
    }
    int cellsInRow(int row) const {
        int count = 0;
        for (int x = 0; x < GameBoard::COLUMNS; ++x) count += occupied(x, row) ? 1 : 0;
        return count;
    }
    // What a new process finds: every singleton made again from the same store file.
    void restartProcess() {
        // The scene goes first, while the singletons its nodes may use still exist. With the
        // store's instance destroyed too, the next use has to load the file, so values that were
        // never flushed do not come back.
        closeScene();
        BlockGroupFactory::releaseInstance();
        GameData::releaseInstance();
        QxSoundEngine::releaseInstance();
        eng::UserDefault::destroyInstance();
        openScene();
        board_ = GameBoard::create();
        layer_->setGameBoard(board_);
    }
};

TEST_F(RowsAndSaveTest, RubbleRowsHaveTwoToFourHolesAndSevenColours) {
    std::set<int> holeCounts, colors;
    // Two hundred seeds give room for each hole count and each colour to turn up, which the two
    // checks after the loop demand.
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::srand(seed);
        const RubbleRow row = drawRubbleRow();
        int holes = 0;
        for (int color : row) {
            // A negative entry is a hole; the others are colour indexes from 0 to 6.
            if (color < 0) {
                ++holes;
            } else {
                EXPECT_LE(color, 6);
                colors.insert(color);
            }
        }
        EXPECT_GE(holes, 2);
        EXPECT_LE(holes, 4);
        holeCounts.insert(holes);
        // The same seed must give the same row again, so the draw may depend on nothing but the
        // std::rand sequence.
        std::srand(seed);
        EXPECT_EQ(drawRubbleRow(), row) << "a seeded game repeats";
    }
    EXPECT_EQ(holeCounts, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(colors.size(), 7u);
}

TEST_F(RowsAndSaveTest, RisingRowLiftsEverythingAndFillsRowZero) {
    makeBoard();
    // Row 21 is the highest that can rise and still be on the field: the lift takes it to row 22,
    // the top one.
    addCells({{3, 21}}, 2);
    addCells({{3, 0}, {7, 0}}, 5);
    board_->addARandomRowAtBottom();
    EXPECT_EQ(board_->getBlockAtGrid(3, 22)->getColorIndex(), 2);
    // The block's place on screen has to move together with its key in the board's map.
    EXPECT_EQ(board_->getBlockAtGrid(3, 22)->getPosition(), GameBoard::getBlockPosition(3, 22));
    EXPECT_EQ(board_->getBlockAtGrid(7, 1)->getColorIndex(), 5);
    EXPECT_FALSE(occupied(3, 21));
    // Ten columns less two to four holes leave six to eight blocks.
    EXPECT_GE(cellsInRow(0), 6);
    EXPECT_LE(cellsInRow(0), 8);
    EXPECT_TRUE(board_->isGameOver()) << "for the caller to act on";
    // The lift reports a full board through isGameOver but leaves the game state alone.
    EXPECT_EQ(board_->getGameState(), GAME_STATE_NONE);
    // As many block nodes as map entries: no block was left behind on screen or lost from the map.
    EXPECT_EQ(childrenOf<BaseBlock>(board_).size(), board_->getBoardBlocks().size());
}

TEST_F(RowsAndSaveTest, NewRisingRowsBoardStartsWithThreeRubbleRows) {
    makeBoard(GAME_MODE_GROW);
    for (int row = 0; row <= 2; ++row) {
        EXPECT_GE(cellsInRow(row), 6) << row;
        EXPECT_LE(cellsInRow(row), 8) << row;
    }
    // Rows 0 to 2 hold the rubble, so looking from row 3 must find nothing.
    EXPECT_EQ(board_->findTopNoEmptyRow(3), -1);
}

TEST_F(RowsAndSaveTest, RowTurnsLeftAsARing) {
    makeBoard();
    addCells({{0, 5}}, 2);
    addCells({{5, 5}}, 4);
    fillRow(8, {}, 6);
    board_->translateToLeftOneLine();
    // Column 0 wraps round to 9 and column 5 moves to 4, while the full row 8 stays full.
    EXPECT_EQ(board_->getBlockAtGrid(9, 5)->getColorIndex(), 2);
    EXPECT_EQ(board_->getBlockAtGrid(9, 5)->getPosition(), GameBoard::getBlockPosition(9, 5));
    EXPECT_EQ(board_->getBlockAtGrid(4, 5)->getColorIndex(), 4);
    EXPECT_EQ(cellsInRow(5), 2);
    EXPECT_TRUE(board_->isRowFull(8));

    board_->addARandomRowAtBottom();
    const std::map<int, int> start = cellColors();
    for (int turn = 1; turn <= 10; ++turn) {
        board_->translateToLeftOneLine();
        // The row with colours 2 and 4 rules out an earlier match. After five turns its two blocks
        // stand in the same columns again, but with their colours swapped. Ten turns bring each
        // block home.
        if (turn < 10) {
            EXPECT_NE(cellColors(), start) << turn;
        }
    }
    EXPECT_EQ(cellColors(), start);
    EXPECT_EQ(childrenOf<BaseBlock>(board_).size(), start.size());
}

TEST_F(RowsAndSaveTest, ShiftingModeTurnsTheRowsAfterEachLock) {
    makeBoard(GAME_MODE_MOVE);
    addCells({{0, 0}}, 2);
    addCells({{5, 0}}, 4);
    play(shape<DotGroup>(), 4, 22, 6);
    board_->moveCurrentBlockDown();  // lands at (4, 0)
    // The piece locks at column 4 before the turn, so it moves too: column 4 goes to 3 with colour
    // 6, 5 to 4 with colour 4, and 0 round to 9 with colour 2. In row 0 the key equals the column.
    EXPECT_EQ(cellColors(), (std::map<int, int>{{3, 6}, {4, 4}, {9, 2}}));
}

TEST_F(RowsAndSaveTest, PausedGameSurvivesAProcessRestart) {
    makeBoard(GAME_MODE_GROW);
    addCells({{2, 5}}, 0);
    addCells({{9, 22}}, 6);
    addCells({{4, 23}}, 3);  // above the field: not part of the saved board
    board_->startGame();
    board_->pauseGame();
    // Taken after the pause, since the rubble is random and cannot be written down beforehand. The
    // falling piece is not among the settled cells and is not expected back.
    std::map<int, int> saved = cellColors();
    saved.erase(GameBoard::getBlockKeyByGrid(4, 23));

    restartProcess();
    EXPECT_TRUE(GameData::getInstance()->isHasLevelData());
    EXPECT_EQ(GameData::getInstance()->getGameMode(), GAME_MODE_GROW);
    EXPECT_EQ(cellColors(), saved) << "no fresh rubble for a continued game";
    EXPECT_EQ(board_->getGameState(), GAME_STATE_NONE);
    EXPECT_EQ(board_->getCurrentBlockGroup(), nullptr);
    board_->startGame();
    EXPECT_NE(board_->getCurrentBlockGroup(), nullptr) << "a new falling piece";
}

TEST_F(RowsAndSaveTest, RestoreKeepsOnlyColourIndexes) {
    GameData* data = GameData::getInstance();
    // Written before the board is made, because making it is what restores the cells. Indexes are
    // row, then column, so [1][0] comes back under key 10.
    data->levelBoardData[0][0] = 3;
    data->levelBoardData[0][1] = 7;
    data->levelBoardData[4][4] = 100;
    data->levelBoardData[22][9] = -5;
    data->levelBoardData[1][0] = 6;
    makeBoard();
    // 3 and 6 lie within 0 to 6 and stay. 7, 100 and -5 are dropped and leave their cells empty.
    EXPECT_EQ(cellColors(), (std::map<int, int>{{0, 3}, {10, 6}}));
}

TEST_F(RowsAndSaveTest, ResetLeavesAnEmptyBoardAndKeepsThePreview) {
    for (GAME_MODE mode : {GAME_MODE_CLASSIC, GAME_MODE_GROW}) {
        SCOPED_TRACE(mode);
        makeBoard(mode);
        board_->startGame();
        fillRow(5, {3});
        // Kept as a pointer to show that the reset leaves this very piece in place. The next start
        // must then bring its type into play.
        BaseBlockGroup* preview = board_->getNextBlockGroup();
        board_->resetGameBoard();
        EXPECT_EQ(board_->getCurrentBlockGroup(), nullptr);
        EXPECT_EQ(board_->getChildByTag(GameBoard::SHADOW_TAG), nullptr);
        EXPECT_TRUE(childrenOf<BaseBlockGroup>(board_).empty());
        EXPECT_EQ(board_->getNextBlockGroup(), preview);
        EXPECT_EQ(childrenOf<BaseBlock>(board_).size(), board_->getBoardBlocks().size());
        // A reset board of rising rows gets its three rubble rows anew, so there the search begins
        // above them; the classic board must be empty from row 0.
        EXPECT_EQ(board_->findTopNoEmptyRow(mode == GAME_MODE_GROW ? 3 : 0), -1);
        EXPECT_EQ(board_->getBoardBlocks().empty(), mode != GAME_MODE_GROW);

        board_->startGame();
        EXPECT_EQ(board_->getCurrentBlockGroup()->getGroupType(), preview->getGroupType());
        // Takes this board out of the scene before the next mode makes its own.
        board_->removeFromParent();
    }
}

}  // namespace
