// The player's moves: shifts against walls and cells, turns with their room
// test and column search (and the turn back when no column fits), the drop,
// moves refused outside play, and the drop shadow.

#include "BoardFixture.h"

namespace {

using boardtest::BoardFixture;

constexpr char kMoveSound[] = "sounds/effect_move.wav";
constexpr char kDownSound[] = "sounds/effect_down.mp3";

// Starts each test with a board from makeBoard(). The helpers ask the board again on every call,
// because the falling piece changes when one locks, and a pointer kept from before a drop would no
// longer be the current piece.
class MovesTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        makeBoard();
    }
    BaseBlockGroup* piece() const { return board_->getCurrentBlockGroup(); }
    std::pair<int, int> where() const { return {piece()->getXNum(), piece()->getYNum()}; }
    // The cells' places inside the group, without the group's own column and row. Two layouts
    // compare equal while the piece shifts or falls, and differ once a turn has moved a cell. The
    // list keeps the group's own order, so equality asks for the same cells in the same order.
    static std::vector<std::pair<int, int>> layout(BaseBlockGroup* group) {
        std::vector<std::pair<int, int>> cells;
        for (BaseBlock* cell : group->getBlockList()) {
            cells.emplace_back(cell->getXNum(), cell->getYNum());
        }
        return cells;
    }
    // Whether every cell of the falling piece is inside the walls and on an empty cell.
    bool pieceStandsLegally() const {
        for (auto [lx, ly] : layout(piece())) {
            // A cell's board place is the group's place plus its place inside the group: a group
            // at column 3 with a cell at local column 1 covers column 4. Height has no upper limit
            // here.
            const int x = piece()->getXNum() + lx, y = piece()->getYNum() + ly;
            if (x < 0 || x > 9 || y < 0 || occupied(x, y)) return false;
        }
        return true;
    }
    eng::Node* shadow() const { return board_->getChildByTag(GameBoard::SHADOW_TAG); }
};

TEST_F(MovesTest, ShiftsStopAtWallsAndCellsButAlwaysSound) {
    // With (6, 5) filled, a square at column 4 covers 4 and 5 and cannot go right, and one at
    // column 7 covers 7 and 8 and cannot go left. At column 8 it covers 8 and 9, against the right
    // wall. From column 2 both ways are free.
    addCells({{6, 5}});
    struct Case {
        int x;
        bool right;
        int expectedX;
    };
    // A square (two wide) on row 5.
    for (const Case& c : {Case{0, false, 0}, Case{8, true, 8}, Case{4, true, 4}, Case{7, false, 7},
                          Case{2, true, 3}, Case{2, false, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.x << (c.right ? " right" : " left"));
        play(shape<SquareGroup>(), c.x, 5);
        // Cleared after the piece is placed, so that the count of one below belongs to the shift
        // alone.
        eng::AudioEngine::clearPlayLog();
        c.right ? board_->moveCurrentBlockToRight() : board_->moveCurrentBlockToLeft();
        EXPECT_EQ(where(), std::make_pair(c.expectedX, 5));
        // The drawn position has to agree with the column and row, also where the shift was
        // blocked.
        EXPECT_EQ(piece()->getPosition(), GameBoard::getBlockPosition(c.expectedX, 5));
        EXPECT_EQ(playCount(kMoveSound), 1);
    }
}

TEST_F(MovesTest, NoMoveOrSoundOutsidePlay) {
    for (GAME_STATE state : {GAME_STATE_PAUSE, GAME_STATE_NONE, GAME_STATE_OVER_ACTION}) {
        SCOPED_TRACE(state);
        board_->resetGameBoard();
        play(shape<LeftBulgeGroup>(), 3, 10);
        const auto before = layout(piece());
        board_->setGameState(state);
        eng::AudioEngine::clearPlayLog();
        board_->moveCurrentBlockToLeft();
        board_->moveCurrentBlockToRight();
        board_->transformCurrentBlock();
        // All four moves run in a row before the checks, so a single move that got through would
        // show in the place, the layout or the sound count.
        board_->moveCurrentBlockDown();
        EXPECT_EQ(where(), std::make_pair(3, 10));
        EXPECT_EQ(layout(piece()), before);
        // A refused move is silent, unlike a shift blocked by a wall in play, which still sounds.
        EXPECT_EQ(soundCount(), 0);
    }
    // This part goes on with the piece that the loop's last pass left at (3, 10), and tries just
    // the drop.
    board_->setGameState(GAME_STATE_OVER);
    eng::AudioEngine::clearPlayLog();
    board_->moveCurrentBlockDown();
    EXPECT_EQ(soundCount(), 0);
    EXPECT_EQ(where(), std::make_pair(3, 10));
}

TEST_F(MovesTest, UprightBarTurnsOnlyInAWellFiveWide) {
    struct Case {
        int rightWall;
        bool turns;
        int column;
    };
    // Left wall at column 2; the bar stands in column 3, its foot on row 0.
    for (const Case& c : {Case{7, false, 3}, Case{8, true, 3}}) {
        SCOPED_TRACE(c.rightWall);
        board_->resetGameBoard();
        addCells({{2, 0}, {c.rightWall, 0}});
        play(shape<LineGroup>(1), 3, 0);
        board_->transformCurrentBlock();
        // The width tells the two outcomes apart, as the column is 3 in both: 4 for a lying bar, 1
        // for a standing one.
        EXPECT_EQ(piece()->getXBlockCount(), c.turns ? 4 : 1);
        EXPECT_EQ(where(), std::make_pair(c.column, 0));
        EXPECT_TRUE(pieceStandsLegally());
        // The turn sounds once whether or not the bar turned.
        EXPECT_EQ(playCount(kMoveSound), 1);
        // The next pass expects a count of one again, so this pass's sound has to go first.
        eng::AudioEngine::clearPlayLog();
    }
}

TEST_F(MovesTest, TurnGoesToTheCentredColumnElseNearestOnTheRightFirst) {
    struct Case {
        std::vector<std::pair<int, int>> cells;
        int column;
    };
    // A lying bar at column 3, row 5, turns upright: centred column 4, then 5, 6, then 3.
    const Case cases[] = {
        {{}, 4},
        {{{4, 7}}, 5},
        {{{4, 7}, {5, 8}, {6, 6}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        board_->resetGameBoard();
        addCells(c.cells);
        play(shape<LineGroup>(), 3, 5);
        board_->transformCurrentBlock();
        EXPECT_EQ(piece()->getYBlockCount(), 4);
        EXPECT_EQ(where(), std::make_pair(c.column, 5)) << "the row never changes";
        EXPECT_TRUE(pieceStandsLegally());
    }
}

TEST_F(MovesTest, TurnWithRoomButNoLegalColumnTurnsBack) {
    // An L standing two wide, three tall; the turned piece (three wide) would need (4, 6),
    // which the room test, measured on columns 0 to 3, does not see.
    addCells({{4, 6}});
    play(shape<LeftBulgeGroup>(1), 3, 5);
    const auto before = layout(piece());
    board_->transformCurrentBlock();
    EXPECT_EQ(playCount(kMoveSound), 1);
    // After the turn and the turn back the cells are where they were, in the same list order, so a
    // failed turn leaves no trace but its sound.
    EXPECT_EQ(layout(piece()), before);
    EXPECT_EQ(piece()->getXBlockCount(), 2);
    EXPECT_EQ(where(), std::make_pair(3, 5));
    EXPECT_TRUE(pieceStandsLegally());
}

TEST_F(MovesTest, SkillPieceIsNeverTurned) {
    play(shape<PlusGroup>(), 4, 10);
    const auto before = layout(piece());
    board_->transformCurrentBlock();
    // The request is heard though the piece keeps its layout, so the sound does not tell whether a
    // turn took place.
    EXPECT_EQ(playCount(kMoveSound), 1);
    EXPECT_EQ(layout(piece()), before);
    EXPECT_EQ(where(), std::make_pair(4, 10));
}

TEST_F(MovesTest, DropLocksAtOnceWhereThePieceComesToRestAndShakesTheBoard) {
    // The square covers columns 4 and 5. The cell at (5, 0) stops it with its foot on row 1, so it
    // fills rows 1 and 2 and leaves (4, 0) empty beneath it.
    addCells({{5, 0}});
    const eng::Vec2 home = board_->getPosition();
    play(shape<SquareGroup>(), 4, 15);
    // Kept for comparing addresses; it is not read through after the drop.
    BaseBlockGroup* dropped = piece();
    board_->moveCurrentBlockDown();
    EXPECT_EQ(playCount(kDownSound), 1);
    EXPECT_NE(piece(), dropped) << "the next piece is in";
    for (auto [x, y] : {std::pair{4, 1}, {5, 1}, {4, 2}, {5, 2}}) EXPECT_TRUE(occupied(x, y));
    // No frame has run between the drop and the checks above, so the lock does not wait for one.
    // The shake does: the board is below its place after one frame and back in it after four.
    frames(1);
    EXPECT_LT(board_->getPositionY(), home.y);
    frames(3);
    EXPECT_NEAR(board_->getPositionY(), home.y, 1e-3);
}

TEST_F(MovesTest, DropOfARestingPieceLocksItWhereItIs) {
    fillRow(0, {4, 5});
    // The square already stands on row 0, so the drop has no distance to cover and the cells
    // settle on rows 1 and 2.
    play(shape<SquareGroup>(), 0, 1);
    board_->moveCurrentBlockDown();
    for (auto [x, y] : {std::pair{0, 1}, {1, 1}, {0, 2}, {1, 2}}) EXPECT_TRUE(occupied(x, y));
}

TEST_F(MovesTest, ShadowShowsTheRestingPlaceAndFollowsTheSetting) {
    // At column 2 the square has a clear way to row 0. Three shifts bring it over columns 5 and 6,
    // where the cell at (6, 2) holds its shadow up on row 3.
    addCells({{6, 2}});
    play(shape<SquareGroup>(), 2, 12);
    ASSERT_NE(shadow(), nullptr);
    auto* faint = static_cast<BaseBlockGroup*>(shadow());
    EXPECT_EQ(faint->getYNum(), 0);
    EXPECT_EQ(faint->getPosition(), GameBoard::getBlockPosition(2, 0));
    EXPECT_EQ(faint->getLocalZOrder(), 0);
    for (BaseBlock* cell : faint->getBlockList()) EXPECT_EQ(cell->getOpacity(), 60);

    for (int i = 0; i < 3; ++i) board_->moveCurrentBlockToRight();
    // Looked up again after the shifts, so that the checks do not depend on the earlier shadow
    // node still being there.
    faint = static_cast<BaseBlockGroup*>(shadow());
    EXPECT_EQ(faint->getXNum(), 5);
    EXPECT_EQ(faint->getYNum(), 3) << "now over the cell at (6, 2)";
    // A shadow left behind by one of the three shifts would make this count larger than two.
    EXPECT_EQ(childrenOf<BaseBlockGroup>(board_).size(), 2u) << "the piece and one shadow";

    GameData::getInstance()->setIsUsePredict(false);
    board_->updateShadow();
    EXPECT_EQ(shadow(), nullptr);
    // A shift must not bring the shadow back while the setting is off.
    board_->moveCurrentBlockToLeft();
    EXPECT_EQ(shadow(), nullptr);
    GameData::getInstance()->setIsUsePredict(true);
    board_->updateShadow();
    EXPECT_NE(shadow(), nullptr);
}

}  // namespace
