// The piece factory: every bag is a permutation of the mode's kinds, dealt from
// the back; a bag outlives a change of mode; pieces come coloured. Runs are made
// repeatable with srand, and a refill is replayed from a copy of the factory's
// shuffle generator.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "TestDriver.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "io/UserDefault.h"
#include "pieces/BaseBlockGroup.h"
#include "pieces/BlockGroupFactory.h"
#include "pieces/Shapes.h"

namespace {

// Deals piece kinds from the shared factory and checks each bag, either sorted against the list 0
// to count - 1 or element by element against a replayed shuffle. A reset only empties the bag. The
// refill happens at the next deal and takes the mode set at that moment, so tests set the mode
// before they deal. The factory, the game data and rand()'s state are shared by the whole process,
// which is why the fixture renews them around each test.
struct ModeCase {
    GAME_MODE mode;
    int kinds;
};
const ModeCase kModes[] = {
    {GAME_MODE_CLASSIC, 7},
    {GAME_MODE_GROW, 7},
    {GAME_MODE_MOVE, 7},
    {GAME_MODE_EXPEND, 18},
};

std::vector<int> allKinds(int count) {
    std::vector<int> kinds(static_cast<std::size_t>(count));
    std::iota(kinds.begin(), kinds.end(), 0);
    return kinds;
}

// Takes its own copy because it sorts. Comparing whole vectors makes a repeated kind, a missing
// one or a wrong count fail alike.
bool isPermutationOf(std::vector<int> dealt, int count) {
    std::sort(dealt.begin(), dealt.end());
    return dealt == allKinds(count);
}

// The game's scaled draw, written out on its own: rand() to [0, 1000], then modulo.
int scaledDraw(int modulo) {
    // A rand() of 1073741824 is half of 2^31 and gives 500, and 500 % 7 is 3. The largest values
    // round up to 2^31 when turned into float, so 1000 itself can come out.
    const float r = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f) * 1000.0f;
    return static_cast<int>(r) % modulo;
}

class BlockGroupFactoryTest : public ::testing::Test {
protected:
    // The store path is set before setMode asks for the game data, so a store opened from then on
    // lies in this test's own directory. Releasing the factory drops any bag left by an earlier
    // test.
    void SetUp() override {
        dir_ = testsupport::makeTempDir("factory");
        eng::UserDefault::setStorePath(dir_ + "/store");
        BlockGroupFactory::releaseInstance();
        setMode(GAME_MODE_CLASSIC);
        std::srand(20240611);
    }
    void TearDown() override {
        BlockGroupFactory::releaseInstance();
        GameData::releaseInstance();
        eng::UserDefault::destroyInstance();
        eng::Director::destroyInstance();
        testsupport::removeTree(dir_);
    }

    static void setMode(GAME_MODE mode) { GameData::getInstance()->setGameMode(mode); }
    static std::vector<int> deal(int count) {
        std::vector<int> kinds;
        for (int i = 0; i < count; ++i) kinds.push_back(factory()->randomTetrisType());
        return kinds;
    }
    // Asked for on each use, because SetUp and TearDown release the instance and a kept pointer
    // would dangle.
    static BlockGroupFactory* factory() { return BlockGroupFactory::getInstance(); }

    std::string dir_;
};

TEST_F(BlockGroupFactoryTest, EveryBagHoldsEachKindOfTheModeOnce) {
    for (const ModeCase& mode : kModes) {
        SCOPED_TRACE("mode " + std::to_string(mode.mode));
        setMode(mode.mode);
        factory()->resetFactoryCache();
        // The first bag and the one refilled after it.
        EXPECT_TRUE(isPermutationOf(deal(mode.kinds), mode.kinds));
        // No reset comes before this one: the bag is empty, so the first draw has to refill it.
        EXPECT_TRUE(isPermutationOf(deal(mode.kinds), mode.kinds));
    }
}

TEST_F(BlockGroupFactoryTest, ResettingDiscardsTheRestOfTheBag) {
    for (const ModeCase& mode : kModes) {
        SCOPED_TRACE("mode " + std::to_string(mode.mode));
        setMode(mode.mode);
        // Leaves 4 of 7 kinds, or 15 of 18. Had the reset kept them, the next deal would mix them
        // with part of a new bag and be a permutation only by luck.
        deal(3);
        factory()->resetFactoryCache();
        EXPECT_TRUE(isPermutationOf(deal(mode.kinds), mode.kinds));
    }
}

TEST_F(BlockGroupFactoryTest, ABagIsDealtToItsEndAfterAChangeOfMode) {
    struct Case {
        GAME_MODE filledIn, changedTo;
        int filledKinds, newKinds;
    };
    // Covers a growing and a shrinking set of kinds. In the second case kinds above 6 still come
    // out after the change to a mode that has only seven.
    const Case cases[] = {
        {GAME_MODE_CLASSIC, GAME_MODE_EXPEND, 7, 18},
        {GAME_MODE_EXPEND, GAME_MODE_MOVE, 18, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from mode " + std::to_string(c.filledIn));
        setMode(c.filledIn);
        factory()->resetFactoryCache();
        std::vector<int> dealt = deal(2);
        setMode(c.changedTo);
        // Takes exactly what is left of the old bag, so the deal after it starts with a refill in
        // the new mode.
        const std::vector<int> rest = deal(c.filledKinds - 2);
        dealt.insert(dealt.end(), rest.begin(), rest.end());
        EXPECT_TRUE(isPermutationOf(dealt, c.filledKinds));
        EXPECT_TRUE(isPermutationOf(deal(c.newKinds), c.newKinds));
    }
}

// Replays a refill: the rand() swaps from the same seed, then the standard shuffle with a
// copy of the factory's generator. The bag is dealt from the back, so the first deal is
// the last element of the array.
TEST_F(BlockGroupFactoryTest, ARefillIsTheDoubleShuffleDealtFromTheBack) {
    for (const ModeCase& mode : kModes) {
        SCOPED_TRACE("mode " + std::to_string(mode.mode));
        setMode(mode.mode);
        factory()->resetFactoryCache();
        // Must be a copy, taken before the deal below, because a refill moves the factory's own
        // generator on.
        std::mt19937 generator = BlockGroupFactory::getShuffleGenerator();
        const unsigned seed = 7u + static_cast<unsigned>(mode.mode);

        std::srand(seed);
        std::vector<int> expected = allKinds(mode.kinds);
        for (int i = 0; i < mode.kinds; ++i) {
            // The two draws are separate statements to fix their order. They may be equal, and the
            // swap then changes nothing.
            const int a = scaledDraw(mode.kinds);
            const int b = scaledDraw(mode.kinds);
            std::swap(expected[static_cast<std::size_t>(a)], expected[static_cast<std::size_t>(b)]);
        }
        std::shuffle(expected.begin(), expected.end(), generator);

        // The replay has used up draws, so the same seed is set again for the factory to start
        // from the same point.
        std::srand(seed);
        const std::vector<int> dealt = deal(mode.kinds);
        EXPECT_EQ(dealt.front(), expected.back());
        EXPECT_TRUE(std::equal(dealt.begin(), dealt.end(), expected.rbegin()));
    }
}

TEST_F(BlockGroupFactoryTest, PiecesComeColouredAsTheirDealtKind) {
    setMode(GAME_MODE_EXPEND);
    std::vector<int> kinds;
    for (int i = 0; i < 2 * kBlockGroupKindCount; ++i) {
        BaseBlockGroup* piece = factory()->createBlockGroup();
        ASSERT_NE(piece, nullptr);
        const int kind = piece->getGroupType();
        kinds.push_back(kind);
        // createBlockGroup chooses the kind itself, so the piece's class is compared with a shape
        // newly made for the kind it reports.
        EXPECT_EQ(typeid(*piece), typeid(*createShapeOfKind(kind)));
        EXPECT_GE(piece->getColorIndex(), 0);
        EXPECT_LE(piece->getColorIndex(), 6);
        for (BaseBlock* cell : piece->getBlockList()) {
            EXPECT_EQ(cell->getColorIndex(), piece->getColorIndex());
        }
        EXPECT_EQ(piece->getParent(), nullptr);
        EXPECT_EQ(piece->getPosition(), eng::Vec2(0, 0));
        EXPECT_EQ(piece->getXNum(), 0);
        EXPECT_EQ(piece->getYNum(), 0);
    }
    // The 36 pieces are two bags of 18, so each half must hold every kind once.
    EXPECT_TRUE(isPermutationOf({kinds.begin(), kinds.begin() + 18}, 18));
    EXPECT_TRUE(isPermutationOf({kinds.begin() + 18, kinds.end()}, 18));
}

TEST_F(BlockGroupFactoryTest, TheColourDrawIsTheScaledDrawModuloSeven) {
    std::srand(4242);
    std::vector<int> expected;
    for (int i = 0; i < 50; ++i) expected.push_back(scaledDraw(7));
    // All expected colours are drawn before the seed is set again. Taking turns would make both
    // sides share one rand() sequence. The match also shows that a colour costs exactly one rand()
    // call.
    std::srand(4242);
    for (int want : expected) EXPECT_EQ(factory()->randomColorIndex(), want);
}

}  // namespace
