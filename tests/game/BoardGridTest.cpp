// The board grid: keys and pixel geometry, the cell store and its references,
// row queries, and the collision and placement queries every move rests on.

#include "BoardFixture.h"
#include "scene/Sprite.h"

namespace {

using boardtest::BoardFixture;

// Lays out small stacks of settled cells on a fresh board and asks the board about them, without
// playing a game. Settled cells go in through addCells and fillRow, while the pieces stay loose
// and are passed in as arguments, so a query can be repeated with other positions on the same
// layout. SetUp has to open the base scene first, because makeBoard puts the new board into the
// game screen that scene holds.
class BoardGridTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        makeBoard();
    }
    // A loose piece of T at grid (x, y), not on the board.
    template <typename T>
    static T* at(int x, int y, int turns = 0) {
        // The turns come before the position is set, so (x, y) holds for the piece as turned,
        // whatever transform does to it.
        T* piece = shape<T>(turns);
        piece->setXNum(x);
        piece->setYNum(y);
        return piece;
    }
};

TEST_F(BoardGridTest, KeysAndPositions) {
    struct Case {
        int x, y, key;
        float px, py;
    };
    // A key is row * 10 + column, so (3, 2) gives 23. Cells are 42 points apart starting at (46,
    // 86), so column 3 lies at 46 + 3 * 42 = 172. Column 10 is not refused: (10, 1) gives 20, the
    // same key as (0, 2), so a caller must check the column before using a key.
    for (const Case& c : {Case{3, 2, 23, 172, 170}, Case{0, 0, 0, 46, 86},
                          Case{9, 22, 229, 424, 1010}, Case{10, 1, 20, 466, 128}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GameBoard::getBlockKeyByGrid(c.x, c.y), c.key);
        EXPECT_EQ(GameBoard::getBlockPosition(c.x, c.y), eng::Vec2(c.px, c.py));
    }
}

TEST_F(BoardGridTest, StoreHoldsOneReferencePerCellAndKeepsNodesInStep) {
    BaseBlock* block = BaseBlock::create();
    // Counts are compared with this starting value, which already includes the pool's reference;
    // that one stays until a frame drains the pool.
    const unsigned loose = block->getReferenceCount();
    block->setXNum(4);
    block->setYNum(24);  // above the field: a tall piece locked at the top reaches here
    board_->addABlock(block);
    EXPECT_EQ(board_->getBlockAtGrid(4, 24), block);
    EXPECT_EQ(block->getParent(), board_);
    EXPECT_EQ(block->getPosition(), GameBoard::getBlockPosition(4, 24));
    EXPECT_EQ(block->getReferenceCount(), loose + 2) << "the store's and the parent's";

    // A move has to empty the old cell as well as fill the new one, and must leave the count
    // unchanged: one reference too few would free a block still on show, one too many would leak
    // it.
    board_->moveBlockToGrid(block, 2, 3);
    EXPECT_EQ(board_->getBlockAtGrid(4, 24), nullptr);
    EXPECT_EQ(board_->getBlockAtGrid(2, 3), block);
    EXPECT_EQ(block->getPosition(), GameBoard::getBlockPosition(2, 3));
    EXPECT_EQ(block->getReferenceCount(), loose + 2);

    board_->removeABlock(block);
    EXPECT_TRUE(board_->getBoardBlocks().empty());
    EXPECT_EQ(block->getParent(), nullptr);
    EXPECT_EQ(block->getReferenceCount(), loose);
}

TEST_F(BoardGridTest, StoringOverACellReplacesItAndTakesItOff) {
    addCells({{5, 5}}, 3);
    BaseBlock* first = board_->getBlockAtGrid(5, 5);
    const unsigned stored = first->getReferenceCount();
    addCells({{5, 5}}, 4);
    EXPECT_EQ(board_->getBlockAtGrid(5, 5)->getColorIndex(), 4);
    EXPECT_EQ(first->getParent(), nullptr);
    // The replaced block loses both the store's and the parent's reference. It can still be read
    // here because the pool, not yet drained, holds it.
    EXPECT_EQ(first->getReferenceCount(), stored - 2);
    EXPECT_EQ(childrenOf<BaseBlock>(board_).size(), 1u);
}

TEST_F(BoardGridTest, DestroyingTheBoardReleasesEveryCell) {
    addCells({{0, 0}, {9, 22}});
    BaseBlock* block = board_->getBlockAtGrid(9, 22);
    // The test's own reference keeps the block readable once the board is gone. A final count of 1
    // then shows that the store, the parent and the pool have all let go.
    block->retain();
    board_->removeFromParent();
    // The screen must drop its board before the frame below runs, or it would enter that frame
    // still pointing at a board taken off stage.
    layer_->setGameBoard(nullptr);
    frames(1);  // drains the pool
    EXPECT_EQ(block->getReferenceCount(), 1u);
    block->release();
}

TEST_F(BoardGridTest, RowQueries) {
    EXPECT_EQ(board_->findTopNoEmptyRow(0), -1);
    EXPECT_EQ(board_->findTopNoEmptyRow(23), -1);
    fillRow(1);
    fillRow(4, {7});
    EXPECT_TRUE(board_->isRowFull(1));
    EXPECT_FALSE(board_->isRowFull(4));
    EXPECT_TRUE(board_->isRowEmpty(0));
    EXPECT_FALSE(board_->isRowEmpty(4));
    // The search runs upward from the given row and stops at the first row holding a cell, so from
    // 0 it gives 1 although row 4 is occupied too. With nothing at or above the start it gives -1.
    EXPECT_EQ(board_->findTopNoEmptyRow(0), 1);
    EXPECT_EQ(board_->findTopNoEmptyRow(2), 4);
    EXPECT_EQ(board_->findTopNoEmptyRow(5), -1);
    EXPECT_FALSE(board_->isGameOver());
    // One cell in row 22 is enough to end the game, while the full row 1 and the nearly full row 4
    // were not.
    addCells({{9, 22}});
    EXPECT_TRUE(board_->isGameOver());
    EXPECT_EQ(board_->findTopNoEmptyRow(23), -1);
}

TEST_F(BoardGridTest, MoveLegalityWallsFloorCellsAndNoCeiling) {
    addCells({{5, 0}});
    SquareGroup* square = shape<SquareGroup>();
    struct Case {
        int x, y;
        bool legal;
    };
    // The position is the square's lower left cell. At column 8 it covers 8 and 9 and fits, at 9
    // it would need column 10. At (4, 0) its right half meets the cell at (5, 0), and at (5, 1) it
    // stands on it.
    for (const Case& c :
         {Case{0, 0, true}, Case{-1, 3, false}, Case{8, 3, true}, Case{9, 3, false},
          Case{2, -1, false}, Case{4, 0, false}, Case{5, 1, true}, Case{3, 40, true}}) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(board_->isCanMoveToGrid(square, c.x, c.y), c.legal);
    }
    EXPECT_FALSE(board_->isCanMoveToGrid(nullptr, 0, 0));
}

TEST_F(BoardGridTest, PassThroughDotSlipsThroughWhileItsColumnHasAHole) {
    // Column 2: rows 0 to 10 settled except row 2. Column 6: rows 0 to 10 all settled.
    for (int y = 0; y <= 10; ++y) {
        if (y != 2) addCells({{2, y}});
        addCells({{6, y}});
    }
    PassDotGroup* dot = shape<PassDotGroup>();
    DotGroup* plain = shape<DotGroup>();
    struct Case {
        int x, y;
        bool dotOverlaps, plainOverlaps;
    };
    // The hole must lie below the dot. From (2, 8) the hole at row 2 is still ahead, so the
    // settled cell does not count; from (2, 1) it is already above, so it does.
    for (const Case& c : {Case{2, 8, false, true}, Case{2, 2, false, false}, Case{2, 1, true, true},
                          Case{6, 5, true, true}, Case{6, 11, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(board_->isOverlapWithBoardBlocks(dot, c.x, c.y), c.dotOverlaps);
        EXPECT_EQ(board_->isOverlapWithBoardBlocks(plain, c.x, c.y), c.plainOverlaps);
    }
}

TEST_F(BoardGridTest, HoldAndDropQueries) {
    addCells({{3, 4}});
    LineGroup* line = shape<LineGroup>();
    EXPECT_FALSE(board_->isWillDrop(line, 0, 0));
    fillRow(0);
    EXPECT_FALSE(board_->isWillDrop(line, 0, 0)) << "the floor holds whatever is stored";
    EXPECT_FALSE(board_->isCanHoldBlock(line, 0, 0));
    // The line is four wide. At column 2 it covers 2 to 5 and the cell under column 3 holds it; at
    // column 4 it covers 4 to 7 and nothing does.
    EXPECT_FALSE(board_->isWillDrop(line, 2, 5)) << "resting on (3, 4)";
    EXPECT_TRUE(board_->isWillDrop(line, 4, 5));
    EXPECT_TRUE(board_->isCanHoldBlock(line, 4, 4));
    EXPECT_FALSE(board_->isCanHoldBlock(line, 3, 4));
    EXPECT_FALSE(board_->isCanHoldBlock(nullptr, 0, 5));
    EXPECT_TRUE(board_->isWillDrop(nullptr, 0, 5));
}

TEST_F(BoardGridTest, DropPositions) {
    addCells({{3, 4}, {3, 0}, {3, 1}, {3, 3}});  // column 3: hole at row 2, stack to row 4
    struct Case {
        BaseBlockGroup* piece;
        bool passThrough;
        eng::Vec2 rest;
    };
    const Case cases[] = {
        {at<LineGroup>(2, 12), false, {2, 5}},     // lands on the cell at (3, 4)
        {at<LineGroup>(2, 5), false, {2, 5}},      // already resting: its own row
        {at<LineGroup>(5, 12), false, {5, 0}},     // clear to the floor
        {at<PassDotGroup>(3, 12), true, {3, 2}},   // into the lowest hole
        {at<PassDotGroup>(3, 2), true, {3, 2}},    // standing in it
        {at<PassDotGroup>(3, 1), true, {-1, -1}},  // over nothing it could rest in
        {nullptr, false, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rest.x << "," << c.rest.y);
        EXPECT_EQ(board_->getDropPosition(c.piece, c.passThrough), c.rest);
    }
}

TEST_F(BoardGridTest, FreeRunAroundAColumn) {
    addCells({{1, 6}, {7, 8}});
    struct Case {
        int height, x, y;
        float left, right;
    };
    // The run must be free in every row of the given height, counted upward from y. From row 6
    // with height 3, the cell at (7, 8) cuts the right end to 6. A blocked start column gives just
    // itself, and height 0 tests no row, so the whole width comes back.
    for (const Case& c : {Case{1, 4, 6, 2, 9}, Case{3, 4, 6, 2, 6}, Case{3, 1, 5, 1, 1},
                          Case{1, 4, 0, 0, 9}, Case{0, 1, 6, 0, 9}}) {
        SCOPED_TRACE(::testing::Message() << c.height << " " << c.x << "," << c.y);
        EXPECT_EQ(board_->getXRange(c.height, c.x, c.y), std::make_pair(c.left, c.right));
    }
}

TEST_F(BoardGridTest, TurnNeedsOneColumnMoreThanTheTurnedWidth) {
    // A well between walls at columns 2 and 7 (four free columns), then at 2 and 8 (five).
    for (int wall : {2, 7}) addCells({{wall, 0}});
    LineGroup* upright = at<LineGroup>(3, 0, 1);
    EXPECT_FALSE(board_->isCanTransform(upright));
    board_->removeABlock(board_->getBlockAtGrid(7, 0));
    addCells({{8, 0}});
    EXPECT_TRUE(board_->isCanTransform(upright));

    // The walls stand only in row 0, so the refusal at row 5 comes from the kind of piece and not
    // from a lack of room.
    ReduceGroup* skill = at<ReduceGroup>(4, 5);
    EXPECT_FALSE(board_->isCanTransform(skill));
    EXPECT_FALSE(board_->isCanTransform(nullptr));
}

TEST_F(BoardGridTest, NewBoardHasItsTwoPicturesAndNothingElse) {
    std::vector<int> zOrders;
    for (eng::Sprite* picture : childrenOf<eng::Sprite>(board_)) {
        EXPECT_EQ(picture->getAnchorPoint(), eng::Vec2(0, 0));
        zOrders.push_back(picture->getLocalZOrder());
    }
    EXPECT_EQ(zOrders, (std::vector<int>{0, 2})) << "grid below the cells, frame above the piece";
    EXPECT_EQ(board_->getGameState(), GAME_STATE_NONE);
    EXPECT_TRUE(board_->getBoardBlocks().empty());
    EXPECT_EQ(board_->getCurrentBlockGroup(), nullptr);
}

}  // namespace
