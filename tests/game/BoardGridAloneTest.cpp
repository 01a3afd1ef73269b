// The grid on its own, with no scene, no director and no board around it: its
// cells hold one reference each through every operation, and collision, row
// clearing and packing, rising and shifting move the very cells they should.
// Layouts are pictures, top row first: a letter is one cell (so that a cell can be
// followed as it moves), '.' an empty place.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "board/BoardGrid.h"
#include "pieces/BaseBlock.h"
#include "pieces/Shapes.h"

namespace {

using Picture = std::vector<std::string>;

class BoardGridAloneTest : public ::testing::Test {
protected:
    void TearDown() override {
        grid.clear();
        eng::AutoreleasePool::current().drain();
    }

    // Puts picture's cells into the grid, its last line as row 0.
    void lay(const Picture& picture) {
        const int rows = static_cast<int>(picture.size());
        for (int line = 0; line < rows; ++line) {
            for (int x = 0; x < static_cast<int>(picture[line].size()); ++x) {
                if (picture[line][x] == '.') continue;
                BaseBlock* cell = BaseBlock::create();
                cell->setXNum(x);
                cell->setYNum(rows - 1 - line);
                EXPECT_EQ(grid.put(cell), nullptr);
                names[cell] = picture[line][x];
            }
        }
    }

    // The grid's rows 0 to rows - 1 as a picture. Each stored cell must know its own place
    // and be held by the grid and by the pool that made it, no more and no less.
    Picture picture(int rows) const {
        Picture out(rows, std::string(BoardGrid::COLUMNS, '.'));
        for (const auto& [key, cell] : grid.getCells()) {
            EXPECT_EQ(key, BoardGrid::getBlockKeyByGrid(cell->getXNum(), cell->getYNum()));
            EXPECT_EQ(cell->getReferenceCount(), 2u) << "cell " << names.at(cell);
            const int row = key / BoardGrid::COLUMNS;
            if (row < rows) out[rows - 1 - row][key % BoardGrid::COLUMNS] = names.at(cell);
        }
        return out;
    }

    std::string named(const std::vector<BaseBlock*>& cells) const {
        std::string out;
        for (BaseBlock* cell : cells) out += names.at(cell);
        return out;
    }

    BoardGrid grid;
    std::map<const BaseBlock*, char> names;
};

TEST_F(BoardGridAloneTest, AStoredCellIsHeldOnceAndOneItReplacesIsHandedBack) {
    lay({"a........."});
    BaseBlock* a = grid.getBlockAtGrid(0, 0);
    BaseBlock* b = BaseBlock::create();
    names[b] = 'b';
    EXPECT_EQ(grid.move(b, 0, 0), a) << "a goes to the caller, with the grid's reference";
    EXPECT_EQ(a->getReferenceCount(), 2u);
    a->release();
    EXPECT_EQ(grid.put(b), nullptr) << "storing a cell where it already is replaces nothing";
    EXPECT_EQ(picture(1), (Picture{"b........."}));

    grid.erase(a);  // not the cell stored there: nothing happens
    EXPECT_EQ(grid.getBlockAtGrid(0, 0), b);
    EXPECT_EQ(grid.move(b, 4, 24), nullptr);  // above the field is allowed
    EXPECT_EQ(grid.getBlockAtGrid(0, 0), nullptr);
    EXPECT_EQ(grid.getBlockAtGrid(4, 24), b);
    grid.erase(b);
    EXPECT_TRUE(grid.getCells().empty());
    EXPECT_EQ(b->getReferenceCount(), 1u);
}

TEST_F(BoardGridAloneTest, PiecesMeetCellsWallsAndFloorButNoCeiling) {
    lay({"..a.......",  // row 3
         "..b......c",  // row 2
         ".........g",  // row 1: the hole in column 2
         "..d......e"});
    SquareGroup* square = SquareGroup::create();
    PassDotGroup* dot = PassDotGroup::create();
    struct Case {
        BaseBlockGroup* piece;
        int x, y;
        bool canMove;
    };
    for (const Case& c :
         {Case{square, 0, 0, true}, Case{square, 1, 0, false}, Case{square, 3, 2, true},
          Case{square, 8, 1, false}, Case{square, 9, 5, false}, Case{square, -1, 5, false},
          Case{square, 0, -1, false}, Case{square, 4, 60, true}, Case{dot, 2, 3, true},
          Case{dot, 9, 2, false}, Case{nullptr, 0, 0, false}}) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(grid.isCanMoveToGrid(c.piece, c.x, c.y), c.canMove);
    }
    // The pass-through dot rests in the hole under the stack; a square straight below.
    dot->setXNum(2);
    dot->setYNum(10);
    EXPECT_EQ(grid.getDropPosition(dot, true), eng::Vec2(2, 1));
    square->setXNum(1);
    square->setYNum(10);
    EXPECT_EQ(grid.getDropPosition(square, false), eng::Vec2(1, 4));
    EXPECT_EQ(grid.getXRange(2, 5, 2), std::make_pair(3.0f, 8.0f));
}

TEST_F(BoardGridAloneTest, ClearedRowsAreHandedOverAndTheRowsAbovePackDown) {
    lay({"....f.....",  // row 4
         "..........",  // row 3
         "ABCDEFGHIJ",  // row 2, full
         "...e......",  // row 1
         "abcdabcdab"});
    ASSERT_TRUE(grid.isRowFull(0));
    ASSERT_TRUE(grid.isRowFull(2));
    std::vector<BaseBlock*> taken = grid.takeRow(2);
    EXPECT_EQ(named(taken), "ABCDEFGHIJ") << "left to right";
    for (BaseBlock* cell : taken) {
        EXPECT_EQ(cell->getReferenceCount(), 2u) << "the grid's reference is the caller's now";
        cell->release();
    }
    for (BaseBlock* cell : grid.takeRow(0)) cell->release();

    const BoardGrid::Change change = grid.packRowsDown();
    EXPECT_EQ(picture(5), (Picture{"..........",  //
                                   "..........",  //
                                   "..........",  //
                                   "....f.....",  //
                                   "...e......"}));
    EXPECT_EQ(named(change.moved), "ef");
    EXPECT_TRUE(change.wrapped.empty());
    EXPECT_TRUE(change.displaced.empty());
}

TEST_F(BoardGridAloneTest, RisingLiftsEveryCellARowAndLeavesRowZeroEmpty) {
    std::vector<std::string> rows(25, "..........");
    rows[0] = "...t......";   // row 24, above the field
    rows[2] = "s........r";   // row 22, the top row
    rows[23] = ".q........";  // row 1
    rows[24] = "pp.p......";  // row 0
    lay(rows);
    const BoardGrid::Change change = grid.raiseRows();
    const Picture after = picture(26);
    EXPECT_EQ(after[0], "...t......") << "row 25";
    EXPECT_EQ(after[2], "s........r") << "row 23";
    EXPECT_EQ(after[23], ".q........") << "row 2";
    EXPECT_EQ(after[24], "pp.p......") << "row 1";
    EXPECT_EQ(after[25], "..........") << "row 0";
    EXPECT_EQ(named(change.moved), "trsqppp") << "the top ones first";
    EXPECT_TRUE(change.displaced.empty());
}

TEST_F(BoardGridAloneTest, ShiftingTurnsEveryRowLeftWithTheLeftmostCellGoingRound) {
    std::vector<std::string> rows(25, "..........");
    rows[0] = "x.y.......";   // row 24, above the field
    rows[22] = "abcdefghij";  // row 2, full
    rows[23] = ".k.......l";  // row 1: nothing in column 0
    rows[24] = "m........n";  // row 0: both edges taken
    lay(rows);
    const BoardGrid::Change change = grid.shiftRowsLeft();
    const Picture after = picture(25);
    EXPECT_EQ(after[0], ".y.......x");
    EXPECT_EQ(after[22], "bcdefghija");
    EXPECT_EQ(after[23], "k.......l.");
    EXPECT_EQ(after[24], "........nm");
    EXPECT_EQ(named(change.wrapped), "xam") << "one per row, the top row first";
    for (char name : std::string("xyabcdefghijklmn")) {
        EXPECT_NE(named(change.moved).find(name), std::string::npos) << name << " moved";
    }
    EXPECT_TRUE(change.displaced.empty());
}

}  // namespace
