// The repeatable generators give what the desktop's libraries give: rand() for a table
// of seeds (small, large, zero, beyond 2^31) and std::shuffle for every length a bag
// or row can have, from generators at several points of their sequence.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "base/RepeatableRandom.h"

#ifdef __GLIBC__
TEST(RepeatableRandomTest, RandIsTheCLibrarysForEverySeed) {
    for (unsigned seed : {0u, 1u, 7u, 11u, 20240611u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        eng::CLibraryRandom random(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(random.next(), std::rand()) << "draw " << i;
    }
}
#endif

#ifdef __GLIBCXX__
TEST(RepeatableRandomTest, ShuffleIsTheStandardLibrarysForEveryLength) {
    for (int length = 0; length <= 40; ++length) {
        for (unsigned skipped : {0u, 1u, 5u, 624u, 10007u}) {
            SCOPED_TRACE(testing::Message()
                         << "length " << length << ", " << skipped << " skipped");
            std::mt19937 standard;
            standard.discard(skipped);
            std::mt19937 ours = standard;
            std::vector<int> expected(static_cast<std::size_t>(length));
            std::iota(expected.begin(), expected.end(), 0);
            std::vector<int> shuffled = expected;
            for (int round = 0; round < 3; ++round) {
                std::shuffle(expected.begin(), expected.end(), standard);
                eng::repeatableShuffle(shuffled.begin(), shuffled.end(), ours);
                ASSERT_EQ(shuffled, expected) << "round " << round;
            }
            EXPECT_EQ(ours, standard) << "as many numbers drawn";
        }
    }
}
#endif

// On any platform: a reseeded generator starts over, and the draws stay in range.
TEST(RepeatableRandomTest, ASeedRepeatsItsDraws) {
    eng::CLibraryRandom random(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) first.push_back(random.next());
    random.reseed(42);
    for (int value : first) EXPECT_EQ(random.next(), value);
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](int v) { return v >= 0; }));
}
