// Cells and pieces: the quarter turn of every shape, copies, colours, fading and
// the spark. Block and spark frames are stand-ins without images, registered in
// the sprite-frame cache, so pictures can be told apart by frame.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/Director.h"
#include "io/AnimationCache.h"
#include "io/SpriteFrameCache.h"
#include "pieces/BaseBlock.h"
#include "pieces/BaseBlockGroup.h"
#include "pieces/ShapeCatalogue.h"
#include "pieces/Shapes.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "services/QxAnimationManager.h"

namespace {

// Creates pieces from a table of expected layouts and checks them after turning, copying,
// colouring, fading and sparking. Each row of kShapes pairs a factory with four layouts;
// expectLayout and expectColoured compare a live piece with such a layout or with a colour index.
// The fixture fills the sprite-frame cache before a test creates anything, because pictures are
// told apart by comparing frame pointers with the cache. Tests that depend on time add their node
// to scene_ and then step the director with frames(). TearDown destroys the shared singletons, so
// a test may replace or remove frames without affecting the next one.
constexpr float kDt = 1.0f / 60;
// Side of one grid square, equal to what the pieces return from getGridWidth(). A cell at (2, 1)
// is expected at position (84, 42).
constexpr float kGrid = 42;
// The place in this array is the colour index, so 2 means block_orange.png and 4 means
// block_purple.png. Valid indices run from 0 to 6, which makes 7 the first one out of range.
constexpr std::array<const char*, 7> kColorFrames = {
    "block_blue.png",   "block_green.png", "block_orange.png", "block_pink.png",
    "block_purple.png", "block_red.png",   "block_yellow.png",
};

// Gives the factories one function type that returns the base class, so that create() of different
// shape classes can be stored in the same table.
template <typename Shape>
BaseBlockGroup* make() {
    return Shape::create();
}

// Expected box and cells of a piece after some number of quarter turns. A turn swaps width and
// height and moves a cell from (x, y) to (y, width - 1 - x): in the line four wide, (0, 0) goes to
// (0, 3) and (3, 0) goes to (0, 0). The cells keep their list order, so they are compared by index
// and not as a set.
struct Layout {
    int width;
    int height;
    std::vector<ShapeCell> cells;  // in list order
};

// One row per kind. The row number has to equal the kind number, because some tests use it as the
// kind and compare it with getGroupType().
struct ShapeCase {
    BaseBlockGroup* (*make)();
    // Must match the className in the shape catalogue, which is compared with it as a string. It
    // also labels failures through SCOPED_TRACE.
    const char* name;
    std::array<Layout, 4> turns;  // after 0, 1, 2 and 3 quarter turns
};

// Indexed by kind. The layouts after each turn were checked square by square against
// the pictures of the shapes.
const ShapeCase kShapes[] = {
    {make<LineGroup>,
     "LineGroup",
     {{{4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
       {1, 4, {{0, 3}, {0, 2}, {0, 1}, {0, 0}}},
       {4, 1, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
       {1, 4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}}}}},
    {make<SquareGroup>,
     "SquareGroup",
     {{{2, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
       {2, 2, {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},
       {2, 2, {{1, 1}, {1, 0}, {0, 1}, {0, 0}}},
       {2, 2, {{1, 0}, {0, 0}, {1, 1}, {0, 1}}}}}},
    {make<CenterBulgeGroup>,
     "CenterBulgeGroup",
     {{{3, 2, {{0, 0}, {1, 0}, {2, 0}, {1, 1}}},
       {2, 3, {{0, 2}, {0, 1}, {0, 0}, {1, 1}}},
       {3, 2, {{2, 1}, {1, 1}, {0, 1}, {1, 0}}},
       {2, 3, {{1, 0}, {1, 1}, {1, 2}, {0, 1}}}}}},
    {make<LeftBulgeGroup>,
     "LeftBulgeGroup",
     {{{3, 2, {{0, 0}, {1, 0}, {2, 0}, {0, 1}}},
       {2, 3, {{0, 2}, {0, 1}, {0, 0}, {1, 2}}},
       {3, 2, {{2, 1}, {1, 1}, {0, 1}, {2, 0}}},
       {2, 3, {{1, 0}, {1, 1}, {1, 2}, {0, 0}}}}}},
    {make<RightBulgeGroup>,
     "RightBulgeGroup",
     {{{3, 2, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
       {2, 3, {{0, 2}, {0, 1}, {0, 0}, {1, 0}}},
       {3, 2, {{2, 1}, {1, 1}, {0, 1}, {0, 0}}},
       {2, 3, {{1, 0}, {1, 1}, {1, 2}, {0, 2}}}}}},
    {make<LeftStairGroup>,
     "LeftStairGroup",
     {{{3, 2, {{1, 0}, {2, 0}, {0, 1}, {1, 1}}},
       {2, 3, {{0, 1}, {0, 0}, {1, 2}, {1, 1}}},
       {3, 2, {{1, 1}, {0, 1}, {2, 0}, {1, 0}}},
       {2, 3, {{1, 1}, {1, 2}, {0, 0}, {0, 1}}}}}},
    {make<RightStairGroup>,
     "RightStairGroup",
     {{{3, 2, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
       {2, 3, {{0, 2}, {0, 1}, {1, 1}, {1, 0}}},
       {3, 2, {{2, 1}, {1, 1}, {1, 0}, {0, 0}}},
       {2, 3, {{1, 0}, {1, 1}, {0, 1}, {0, 2}}}}}},
    {make<DotGroup>,
     "DotGroup",
     {{{1, 1, {{0, 0}}}, {1, 1, {{0, 0}}}, {1, 1, {{0, 0}}}, {1, 1, {{0, 0}}}}}},
    {make<BigLeftStairGroup>,
     "BigLeftStairGroup",
     {{{3, 3, {{0, 1}, {1, 1}, {2, 1}, {0, 2}, {2, 0}}},
       {3, 3, {{1, 2}, {1, 1}, {1, 0}, {2, 2}, {0, 0}}},
       {3, 3, {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {0, 2}}},
       {3, 3, {{1, 0}, {1, 1}, {1, 2}, {0, 0}, {2, 2}}}}}},
    {make<BigRightStairGroup>,
     "BigRightStairGroup",
     {{{3, 3, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {2, 2}}},
       {3, 3, {{1, 2}, {1, 1}, {1, 0}, {0, 2}, {2, 0}}},
       {3, 3, {{2, 1}, {1, 1}, {0, 1}, {2, 2}, {0, 0}}},
       {3, 3, {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {0, 2}}}}}},
    {make<CrossGroup>,
     "CrossGroup",
     {{{3, 3, {{0, 1}, {1, 1}, {2, 1}, {1, 0}, {1, 2}}},
       {3, 3, {{1, 2}, {1, 1}, {1, 0}, {0, 1}, {2, 1}}},
       {3, 3, {{2, 1}, {1, 1}, {0, 1}, {1, 2}, {1, 0}}},
       {3, 3, {{1, 0}, {1, 1}, {1, 2}, {2, 1}, {0, 1}}}}}},
    {make<TGroup>,
     "TGroup",
     {{{3, 3, {{0, 2}, {1, 2}, {2, 2}, {1, 0}, {1, 1}}},
       {3, 3, {{2, 2}, {2, 1}, {2, 0}, {0, 1}, {1, 1}}},
       {3, 3, {{2, 0}, {1, 0}, {0, 0}, {1, 2}, {1, 1}}},
       {3, 3, {{0, 0}, {0, 1}, {0, 2}, {2, 1}, {1, 1}}}}}},
    {make<ConcaveGroup>,
     "ConcaveGroup",
     {{{3, 2, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}}},
       {2, 3, {{0, 2}, {0, 1}, {0, 0}, {1, 2}, {1, 0}}},
       {3, 2, {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {0, 0}}},
       {2, 3, {{1, 0}, {1, 1}, {1, 2}, {0, 0}, {0, 2}}}}}},
    {make<LeftThreeGroup>,
     "LeftThreeGroup",
     {{{2, 2, {{0, 0}, {1, 0}, {0, 1}}},
       {2, 2, {{0, 1}, {0, 0}, {1, 1}}},
       {2, 2, {{1, 1}, {0, 1}, {1, 0}}},
       {2, 2, {{1, 0}, {1, 1}, {0, 0}}}}}},
    {make<RightThreeGroup>,
     "RightThreeGroup",
     {{{2, 2, {{0, 0}, {1, 0}, {1, 1}}},
       {2, 2, {{0, 1}, {0, 0}, {1, 0}}},
       {2, 2, {{1, 1}, {0, 1}, {0, 0}}},
       {2, 2, {{1, 0}, {1, 1}, {0, 1}}}}}},
    {make<PassDotGroup>,
     "PassDotGroup",
     {{{1, 1, {{0, 0}}}, {1, 1, {{0, 0}}}, {1, 1, {{0, 0}}}, {1, 1, {{0, 0}}}}}},
    // The skill pieces are never turned by the board, but the turn itself still works.
    {make<ReduceGroup>,
     "ReduceGroup",
     {{{1, 2, {{0, 0}, {0, 1}}},
       {2, 1, {{0, 0}, {1, 0}}},
       {1, 2, {{0, 1}, {0, 0}}},
       {2, 1, {{1, 0}, {0, 0}}}}}},
    {make<PlusGroup>,
     "PlusGroup",
     {{{1, 3, {{0, 0}, {0, 1}, {0, 2}}},
       {3, 1, {{0, 0}, {1, 0}, {2, 0}}},
       {1, 3, {{0, 2}, {0, 1}, {0, 0}}},
       {3, 1, {{2, 0}, {1, 0}, {0, 0}}}}}},
};
// Stops the build when a kind is added without a row. Only the number of rows is checked here;
// rows in the wrong order are caught by the tests that compare the row number with the piece's
// kind.
static_assert(std::size(kShapes) == kBlockGroupKindCount);

// Relies on the picture being the first child of the cell. The cell must have a child, and the
// result is null if that child is not a sprite.
eng::Sprite* pictureOf(eng::Node* cell) {
    return dynamic_cast<eng::Sprite*>(cell->getChildren().front());
}

// Looks the frame up afresh on each call. A test that replaces a cached frame therefore has to
// keep the old pointer itself if it wants to compare with it later.
eng::SpriteFrame* frameNamed(const std::string& name) {
    return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// Checks the box, then each cell's grid coordinates and its position inside the piece, which must
// agree with each other.
void expectLayout(BaseBlockGroup* piece, const Layout& want) {
    EXPECT_EQ(piece->getXBlockCount(), want.width);
    EXPECT_EQ(piece->getYBlockCount(), want.height);
    eng::RefVector<BaseBlock> cells = piece->getBlockList();
    // Guards the indexing below against lists of different length. A failed ASSERT leaves only
    // this helper, so the calling test carries on with its next statement.
    ASSERT_EQ(cells.size(), want.cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        EXPECT_EQ(cells[i]->getXNum(), want.cells[i].x);
        EXPECT_EQ(cells[i]->getYNum(), want.cells[i].y);
        // Whole multiples of 42 this small are exact in floating point, so the positions can be
        // compared without a tolerance.
        EXPECT_EQ(cells[i]->getPosition(),
                  eng::Vec2(want.cells[i].x * kGrid, want.cells[i].y * kGrid));
    }
}

// The piece, its cells and the pictures each show the colour separately, so all three are checked.
// The colour has to be between 0 and 6, since it indexes kColorFrames.
void expectColoured(BaseBlockGroup* piece, int colour) {
    EXPECT_EQ(piece->getColorIndex(), colour);
    for (BaseBlock* cell : piece->getBlockList()) {
        EXPECT_EQ(cell->getColorIndex(), colour);
        EXPECT_EQ(pictureOf(cell)->getSpriteFrame(), frameNamed(kColorFrames[colour]));
    }
}

class PiecesTest : public ::testing::Test {
protected:
    // The frames must be in the cache before a cell is coloured or sparks. Block frames are 42
    // wide like a grid square, and the smaller spark frames are 20.
    void SetUp() override {
        for (const char* name : kColorFrames) addFrame(name, 42);
        for (int i = 0; i < 5; ++i) addFrame("spark_" + std::to_string(i) + ".png", 20);
        scene_ = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene_);
    }
    // The director goes first because it runs the scene, and the animation and frame singletons
    // follow. Without this, a frame that one test replaced or removed, or a cached spark
    // animation, would carry over into the next test.
    void TearDown() override {
        eng::Director::destroyInstance();
        QxAnimationManager::releaseInstance();
        eng::AnimationCache::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
    }

    // The frame has no texture, only a square rectangle of the given side. That is enough for a
    // sprite to get a size and for tests to compare frame pointers.
    static void addFrame(const std::string& name, float side) {
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(
            eng::SpriteFrame::create(nullptr, eng::Rect(0, 0, side, side)), name);
    }
    // Steps the main loop by a fixed 1/60 s each time, so durations turn into frame counts: half a
    // second is 30 frames, and 31 frames are just past it.
    void frames(int count) {
        for (int i = 0; i < count; ++i) eng::Director::getInstance()->mainLoop(kDt);
    }

    // The scene the director runs, set in SetUp. It must not be used once TearDown has destroyed
    // the director.
    eng::Scene* scene_ = nullptr;
};

// --- the catalogue ---------------------------------------------------------------

TEST_F(PiecesTest, EveryShapeTurnsClockwiseInItsBoxAndFourTurnsRestoreIt) {
    for (const ShapeCase& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        BaseBlockGroup* piece = shape.make();
        ASSERT_NE(piece, nullptr);
        // Values other than the initial 0, so that a turn which resets or changes the grid
        // position is noticed.
        piece->setXNum(3);
        piece->setYNum(9);
        const eng::RefVector<BaseBlock> firstList = piece->getBlockList();
        // Five passes: the layout is checked before each turn, so the pass with turns equal to 4
        // compares with turns[0] again and proves that four turns restore the piece.
        for (int turns = 0; turns <= 4; ++turns) {
            SCOPED_TRACE("after " + std::to_string(turns) + " turns");
            expectLayout(piece, shape.turns[turns % 4]);
            // Also runs on the last pass, so the list comparison after the loop sees the piece
            // after five turns.
            piece->transform();
        }
        // The same cells in the same order, and the grid position is the board's business.
        const eng::RefVector<BaseBlock> lastList = piece->getBlockList();
        EXPECT_TRUE(std::equal(firstList.begin(), firstList.end(), lastList.begin()));
        EXPECT_EQ(piece->getXNum(), 3);
        EXPECT_EQ(piece->getYNum(), 9);
    }
}

TEST_F(PiecesTest, NewShapesCarryTheirKindFlagsAndSkillUncoloured) {
    // Expected properties of a kind that differs from the ordinary shapes.
    struct Special {
        BLOCK_GROUP_TYPE kind;
        bool canPassThrough, canAddToBoard, canTransform;
        SKILL_TYPE skill;
        bool blinks;
    };
    const Special specials[] = {
        {BLOCK_GROUP_PASS_DOT, true, true, true, SKILL_NONE, true},
        {BLOCK_GROUP_REDUCE, false, false, false, SKILL_REDUCE, false},
        {BLOCK_GROUP_PLUS, false, false, false, SKILL_PLUS, false},
    };
    for (int kind = 0; kind < kBlockGroupKindCount; ++kind) {
        SCOPED_TRACE(kShapes[kind].name);
        // Ordinary kinds stay out of filled squares, can join the board, can turn, have no skill
        // and do not blink. A matching row in specials replaces the whole set.
        Special want{static_cast<BLOCK_GROUP_TYPE>(kind), false, true, true, SKILL_NONE, false};
        for (const Special& special : specials) {
            if (special.kind == kind) want = special;
        }
        BaseBlockGroup* piece = kShapes[kind].make();
        EXPECT_EQ(piece->getGroupType(), kind);
        EXPECT_EQ(piece->getIsCanPassThrough(), want.canPassThrough);
        EXPECT_EQ(piece->getIsCanAddToBoard(), want.canAddToBoard);
        EXPECT_EQ(piece->getIsCanTransform(), want.canTransform);
        EXPECT_EQ(piece->getSkillType(), want.skill);
        // Blinking is the only action a new piece may have, so the pass dot counts one and the
        // others none, even before they are added to a scene.
        EXPECT_EQ(piece->getNumberOfRunningActions(), want.blinks ? 1u : 0u);
        EXPECT_EQ(piece->getGridWidth(), 42);
        EXPECT_EQ(piece->getXNum(), 0);
        EXPECT_EQ(piece->getYNum(), 0);
        // -1 stands for uncoloured. It goes together with a picture that has no frame yet, which
        // is checked for each cell below.
        EXPECT_EQ(piece->getColorIndex(), -1);
        for (BaseBlock* cell : piece->getBlockList()) {
            EXPECT_EQ(cell->getParent(), piece);
            EXPECT_EQ(cell->getColorIndex(), -1);
            EXPECT_EQ(pictureOf(cell)->getSpriteFrame(), nullptr);
            // With the anchor in the corner, the picture starts at the cell's position and covers
            // the square to the right of and above it.
            EXPECT_EQ(pictureOf(cell)->getAnchorPoint(), eng::Vec2(0, 0));
        }
    }
}

TEST_F(PiecesTest, KindNumbersMakeTheirOwnShapeClass) {
    for (int kind = 0; kind < kBlockGroupKindCount; ++kind) {
        SCOPED_TRACE(kShapes[kind].name);
        BaseBlockGroup* piece = createShapeOfKind(kind);
        ASSERT_NE(piece, nullptr);
        // typeid of the dereferenced pointers gives the class of the object itself, so a factory
        // that returns a different shape with the same cells would still fail.
        EXPECT_EQ(typeid(*piece), typeid(*kShapes[kind].make()));
        EXPECT_STREQ(ShapeCatalogue::find(kind)->className, kShapes[kind].name);
    }
    // With 18 kinds the valid numbers are 0 to 17. The values tried are the one just below, the
    // one just above and one far outside.
    for (int notAKind : {-1, kBlockGroupKindCount, 1000}) {
        EXPECT_EQ(createShapeOfKind(notAKind), nullptr);
        EXPECT_EQ(ShapeCatalogue::find(notAKind), nullptr);
    }
}

// --- copies ----------------------------------------------------------------------

TEST_F(PiecesTest, CopiesKeepClassTurnedLayoutColourAndFlags) {
    for (const ShapeCase& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        BaseBlockGroup* piece = shape.make();
        // Turned once so that a copy which merely creates a new piece of the same class fails: it
        // would have the layout turns[0] instead of turns[1].
        piece->transform();
        piece->setXNum(4);
        piece->setYNum(11);
        piece->setColorIndex(3);
        // Node state is not part of a copy.
        piece->setPosition(100, 200);
        piece->setOpacity(60);
        // Gives the original a parent, so that the null parent expected of the copy says
        // something.
        scene_->addChild(piece);

        BaseBlockGroup* copy = piece->copySelf();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(typeid(*copy), typeid(*piece));
        expectLayout(copy, shape.turns[1]);
        expectColoured(copy, 3);
        EXPECT_EQ(copy->getXNum(), 4);
        EXPECT_EQ(copy->getYNum(), 11);
        EXPECT_EQ(copy->getGroupType(), piece->getGroupType());
        EXPECT_EQ(copy->getSkillType(), piece->getSkillType());
        EXPECT_EQ(copy->getIsCanPassThrough(), piece->getIsCanPassThrough());
        EXPECT_EQ(copy->getIsCanAddToBoard(), piece->getIsCanAddToBoard());
        EXPECT_EQ(copy->getIsCanTransform(), piece->getIsCanTransform());
        EXPECT_EQ(copy->getPosition(), eng::Vec2(0, 0));
        EXPECT_EQ(copy->getOpacity(), 255);
        EXPECT_EQ(copy->getParent(), nullptr);
        // One for the pass dot and zero for the others: the copy has to start its own blinking.
        EXPECT_EQ(copy->getNumberOfRunningActions(), piece->getNumberOfRunningActions());
        // The copy must own separate cells. If it shared them, turning or colouring one piece
        // would change the other.
        for (BaseBlock* cell : copy->getBlockList()) {
            EXPECT_FALSE(piece->getBlockList().contains(cell));
        }
        // Takes the piece out of the scene again, so that pieces do not pile up there from one
        // shape to the next.
        piece->removeFromParent();
    }
}

// Only the copy is added to the scene, so the blinking seen here has to come from its own action
// and not from the original.
TEST_F(PiecesTest, ACopiedPassDotBlinksOnItsOwn) {
    BaseBlockGroup* copy = PassDotGroup::create()->copySelf();
    scene_->addChild(copy);
    // One blink every 0.2 s, hidden in the first half of each.
    frames(3);
    // Three frames are about 0.05 s, inside the hidden half that runs from 0 to 0.1 s.
    EXPECT_FALSE(copy->isVisible());
    frames(6);
    // Nine frames, about 0.15 s, fall in the visible half of the first blink.
    EXPECT_TRUE(copy->isVisible());
    frames(4);
    // Thirteen frames, about 0.22 s, are in the hidden half of the second blink.
    EXPECT_FALSE(copy->isVisible());
    // Past the first second the blinking starts over.
    frames(50);
    // Now 63 frames, about 1.05 s, have passed. The repeated action is in the hidden half of its
    // first blink again, and six frames later it is visible.
    EXPECT_FALSE(copy->isVisible());
    frames(6);
    EXPECT_TRUE(copy->isVisible());
}

TEST_F(PiecesTest, ACellCopyHasTheSamePictureAndCoordinatesAtTheOrigin) {
    BaseBlock* cell = BaseBlock::create();
    cell->setXNum(5);
    cell->setYNum(17);
    cell->setColorIndex(4);
    cell->setPosition(300, 400);
    scene_->addChild(cell);

    BaseBlock* copy = cell->copySelf();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getXNum(), 5);
    EXPECT_EQ(copy->getYNum(), 17);
    EXPECT_EQ(copy->getColorIndex(), 4);
    EXPECT_EQ(pictureOf(copy)->getSpriteFrame(), frameNamed("block_purple.png"));
    // The position is left out on purpose of the comparison with the original: the copy starts at
    // the origin although the original stands at (300, 400).
    EXPECT_EQ(copy->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(copy->getParent(), nullptr);
    // Just the picture: copying the coordinates and the colour must not add a second one.
    EXPECT_EQ(copy->getChildrenCount(), 1u);
}

// A target of another shape has another number of cells: only the cells both have are
// copied, and nothing is read or written past either list.
TEST_F(PiecesTest, CopyingStateBetweenShapesOfOtherCellCountsIsSafe) {
    struct Case {
        const char* name;
        BaseBlockGroup* (*source)();
        BaseBlockGroup* (*target)();
    };
    // Targets with fewer cells, with more cells and with no cells are tried, as well as a source
    // with no cells. Lambdas without captures convert to the function pointers of the struct.
    const Case cases[] = {
        {"line into dot", make<LineGroup>, make<DotGroup>},
        {"dot into cross", make<DotGroup>, make<CrossGroup>},
        {"cross into plus", make<CrossGroup>, make<PlusGroup>},
        {"line into plain piece", make<LineGroup>, [] { return BaseBlockGroup::create(); }},
        {"plain piece into cross", [] { return BaseBlockGroup::create(); }, make<CrossGroup>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseBlockGroup* source = c.source();
        BaseBlockGroup* target = c.target();
        // A turned source differs from a fresh one. The line becomes 1 by 4 with its first cell at
        // (0, 3), so the dot's only cell has to move from (0, 0) to (0, 3), position (0, 126).
        source->transform();
        source->setColorIndex(1);
        const eng::RefVector<BaseBlock> sourceCells = source->getBlockList();
        const eng::RefVector<BaseBlock> targetCells = target->getBlockList();
        // Coordinates are saved as values because targetCells refers to the live cells, which the
        // copy below changes.
        std::vector<ShapeCell> targetBefore;
        for (BaseBlock* cell : targetCells)
            targetBefore.push_back({cell->getXNum(), cell->getYNum()});

        // The state flows from the object the method is called on into the argument, not the other
        // way round.
        source->setBlockPropertyBySelf(target);

        EXPECT_EQ(target->getXBlockCount(), source->getXBlockCount());
        EXPECT_EQ(target->getYBlockCount(), source->getYBlockCount());
        EXPECT_EQ(target->getColorIndex(), source->getColorIndex());
        ASSERT_EQ(target->getBlockList().size(), targetCells.size());
        for (std::size_t i = 0; i < targetCells.size(); ++i) {
            // For dot into cross only index 0 is shared. That cell takes the dot's (0, 0), while
            // the other four keep the cross's own coordinates even though the box is now 1 by 1.
            const bool shared = i < sourceCells.size();
            BaseBlock* cell = targetCells[i];
            const ShapeCell want =
                shared ? ShapeCell{sourceCells[i]->getXNum(), sourceCells[i]->getYNum()}
                       : targetBefore[i];
            EXPECT_EQ(cell->getXNum(), want.x);
            EXPECT_EQ(cell->getYNum(), want.y);
            // Holds for the cells that were not copied too: their positions still have to fit
            // their own coordinates.
            EXPECT_EQ(cell->getPosition(), eng::Vec2(want.x * kGrid, want.y * kGrid));
        }
    }
}

TEST_F(PiecesTest, APlainPieceCopiesAsAPlainPieceAndAnEmptyBoxDoesNotTurn) {
    BaseBlockGroup* plain = BaseBlockGroup::create();
    // Only the width is set, so the box is 3 by 0. If it were turned, the counts would swap to 0
    // by 3.
    plain->setXBlockCount(3);
    plain->transform();
    EXPECT_EQ(plain->getXBlockCount(), 3);
    EXPECT_EQ(plain->getYBlockCount(), 0);

    // Gives the plain piece the kind number of another class. The copy has to follow the class of
    // the object and carry the kind along as data, without gaining the cells of a T.
    plain->setGroupType(BLOCK_GROUP_T);
    BaseBlockGroup* copy = plain->copySelf();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(typeid(*copy), typeid(BaseBlockGroup));
    EXPECT_EQ(copy->getGroupType(), BLOCK_GROUP_T);
    EXPECT_EQ(copy->getXBlockCount(), 3);
    EXPECT_TRUE(copy->getBlockList().empty());
}

TEST_F(PiecesTest, TheBlockListIsANewListHoldingItsOwnReferences) {
    BaseBlockGroup* piece = SquareGroup::create();
    BaseBlock* first = piece->getBlockList()[0];
    // Counted after the temporary list of the line above is gone, so this is the number of
    // references held without any list from getBlockList().
    const unsigned before = first->getReferenceCount();
    {
        eng::RefVector<BaseBlock> list = piece->getBlockList();
        // The returned list adds one reference of its own and gives it back at the end of the
        // block.
        EXPECT_EQ(first->getReferenceCount(), before + 1);
    }
    EXPECT_EQ(first->getReferenceCount(), before);
}

// --- colour, opacity, spark ------------------------------------------------------

TEST_F(PiecesTest, ACellIgnoresNegativeOutOfRangeAndRepeatedColours) {
    BaseBlock* cell = BaseBlock::create();
    cell->setColorIndex(2);
    eng::SpriteFrame* orange = frameNamed("block_orange.png");
    ASSERT_EQ(pictureOf(cell)->getSpriteFrame(), orange);
    // A repeated index must not reload the picture: swap the cached frame to see it.
    addFrame("block_orange.png", 42);
    // 2 is the current colour, -1 and -7 are negative, and 7 is just past the last frame. The
    // cache now holds a different orange frame, so even reloading the same colour would change the
    // pointer.
    for (int ignored : {2, -1, -7, 7}) {
        cell->setColorIndex(ignored);
        EXPECT_EQ(cell->getColorIndex(), 2) << ignored;
        EXPECT_EQ(pictureOf(cell)->getSpriteFrame(), orange) << ignored;
    }
    // A valid new index must still work after the ignored ones.
    cell->setColorIndex(5);
    EXPECT_EQ(pictureOf(cell)->getSpriteFrame(), frameNamed("block_red.png"));
}

TEST_F(PiecesTest, APieceIgnoresNegativeOutOfRangeAndRepeatedColours) {
    BaseBlockGroup* piece = TGroup::create();
    piece->setColorIndex(2);
    expectColoured(piece, 2);
    // A cell set aside shows whether the piece touched its cells again.
    BaseBlock* marker = piece->getBlockList()[0];
    // The marker now has 4 while the piece still has 2. If the piece passed an ignored index on to
    // its cells, the marker would lose its 4.
    marker->setColorIndex(4);
    for (int ignored : {2, -1, 7}) {
        piece->setColorIndex(ignored);
        EXPECT_EQ(piece->getColorIndex(), 2) << ignored;
        EXPECT_EQ(marker->getColorIndex(), 4) << ignored;
    }
    // A real change reaches the marker as well, so the piece and its cells agree again.
    piece->setColorIndex(6);
    expectColoured(piece, 6);
}

TEST_F(PiecesTest, BlockOpacityReachesEveryCellAndItsPicture) {
    BaseBlockGroup* piece = CrossGroup::create();
    piece->setColorIndex(0);
    scene_->addChild(piece);
    piece->setBlockOpacity(60);
    // The opacity is set on the cells, not on the piece itself, which stays fully opaque.
    EXPECT_EQ(piece->getOpacity(), 255);
    for (BaseBlock* cell : piece->getBlockList()) {
        EXPECT_EQ(cell->getOpacity(), 60);
        // The displayed opacity includes what the picture inherits from its cell, so this checks
        // that the fading is passed down.
        EXPECT_EQ(pictureOf(cell)->getDisplayedOpacity(), 60);
    }
}

TEST_F(PiecesTest, ASparkPlaysOnThePictureAndGoesAfterHalfASecond) {
    BaseBlock* cell = BaseBlock::create();
    cell->setColorIndex(1);
    cell->setPosition(84, 126);
    scene_->addChild(cell);
    eng::Sprite* picture = pictureOf(cell);

    cell->showSpark();
    ASSERT_EQ(picture->getChildrenCount(), 1u);
    auto* spark = dynamic_cast<eng::Sprite*>(picture->getChildren().front());
    ASSERT_NE(spark, nullptr);
    // Half of the 42 wide picture in both directions. The spark is a child of the picture, so the
    // cell's own place at (84, 126) does not enter into it.
    EXPECT_EQ(spark->getPosition(), eng::Vec2(21, 21));
    // The first frame of the animation shows at once, before the main loop has run.
    EXPECT_EQ(spark->getSpriteFrame(), frameNamed("spark_0.png"));
    // The picture fades its spark with it.
    cell->setOpacity(60);
    EXPECT_EQ(spark->getDisplayedOpacity(), 60);

    frames(12);
    cell->showSpark();  // a second spark overlaps the first
    EXPECT_EQ(picture->getChildrenCount(), 2u);
    frames(17);  // 29 frames after the first
    EXPECT_EQ(picture->getChildrenCount(), 2u);
    // 31 frames after the first spark, about 0.52 s, it is gone. The second is only 19 frames old
    // and remains.
    frames(2);
    EXPECT_EQ(picture->getChildrenCount(), 1u);
    // Brings the second spark to 31 frames, so it goes as well.
    frames(12);
    EXPECT_EQ(picture->getChildrenCount(), 0u);

    // The spark leaves nothing behind: the cell still has its one picture, its colour and its
    // place.
    EXPECT_EQ(cell->getChildrenCount(), 1u);
    EXPECT_EQ(cell->getColorIndex(), 1);
    EXPECT_EQ(cell->getPosition(), eng::Vec2(84, 126));
}

TEST_F(PiecesTest, APieceSparksEveryCell) {
    BaseBlockGroup* piece = LineGroup::create();
    scene_->addChild(piece);
    piece->showSpark();
    for (BaseBlock* cell : piece->getBlockList()) {
        EXPECT_EQ(pictureOf(cell)->getChildrenCount(), 1u);
    }
    // One frame more than the half second a spark lasts.
    frames(31);
    for (BaseBlock* cell : piece->getBlockList()) {
        EXPECT_EQ(pictureOf(cell)->getChildrenCount(), 0u);
    }
}

TEST_F(PiecesTest, WithoutSparkFramesTheSparkGoesAtOnce) {
    // Removed before any spark is shown in this test, so the animation has to be built without a
    // single frame.
    for (int i = 0; i < 5; ++i) {
        eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName("spark_" + std::to_string(i) +
                                                                      ".png");
    }
    BaseBlock* cell = BaseBlock::create();
    scene_->addChild(cell);
    cell->showSpark();
    // One step is enough, as an animation without frames has no duration. The spark must still
    // remove itself instead of staying on the picture.
    frames(1);
    EXPECT_EQ(pictureOf(cell)->getChildrenCount(), 0u);
}

}  // namespace
