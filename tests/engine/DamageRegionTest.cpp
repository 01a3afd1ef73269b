// What two frames' display lists tell is damaged: the bounds of every draw that is
// new, gone, changed or drawn in another order, in both frames, and nothing of the
// draws both frames share in the same order. A table of frames, each with points
// that must lie in the damage and points that must not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/DamageRegion.h"
#include "scene/DisplayList.h"

namespace {

using eng::DamageRegion;
using eng::DisplayList;
using eng::Rect;
using eng::Vec2;

// A square draw at its texture's own size (so any cut of it is exact): texture,
// its bottom-left corner and side, and its alpha.
struct Square {
    eng::backend::TextureId texture = 1;
    float x = 0, y = 0, side = 10;
    std::uint8_t alpha = 255;
};

DisplayList listOf(const std::vector<Square>& squares) {
    DisplayList list;
    for (const Square& s : squares) {
        Vec2 corners[4] = {
            {s.x, s.y}, {s.x + s.side, s.y}, {s.x + s.side, s.y + s.side}, {s.x, s.y + s.side}};
        list.addTexture(s.texture, Rect(0, 0, s.side, s.side), corners, {255, 255, 255, s.alpha});
    }
    return list;
}

bool damaged(const DamageRegion& region, Vec2 point) {
    for (const Rect& r : region.rects())
        if (r.containsPoint(point)) return true;
    return false;
}

struct Case {
    const char* name;
    std::vector<Square> before, after;
    std::vector<Vec2> mustDamage, mustNotDamage;
};

// A background and a board the whole screen begins with, then what differs.
const Square kBackground{9, 0, 0, 400};
const Square kBoard{8, 20, 20, 200};

const Case kCases[] = {
    {"NothingChanged",
     {kBackground, kBoard, {1, 50, 50}},
     {kBackground, kBoard, {1, 50, 50}},
     {},
     {{5, 5}, {55, 55}, {300, 300}}},
    {"ADrawMoved",
     {kBackground, kBoard, {1, 50, 50}},
     {kBackground, kBoard, {1, 150, 50}},
     {{55, 55}, {155, 55}},
     {{100, 55}, {55, 150}, {300, 300}}},
    {"ADrawGone",
     {kBackground, kBoard, {1, 50, 50}, {2, 100, 100}},
     {kBackground, kBoard, {2, 100, 100}},
     {{55, 55}},
     {{105, 105}, {300, 300}}},
    {"ADrawAddedLast",
     {kBackground, kBoard},
     {kBackground, kBoard, {3, 300, 300}},
     {{305, 305}},
     {{55, 55}, {150, 150}}},
    {"ADrawFaded",
     {kBackground, kBoard, {1, 50, 50}},
     {kBackground, kBoard, {1, 50, 50, 10, 128}},
     {{55, 55}},
     {{150, 150}}},
    // The two overlap: in the other order their shared pixels differ.
    {"TwoDrawsSwapped",
     {kBackground, kBoard, {1, 50, 50}, {2, 55, 55}, {3, 150, 150}},
     {kBackground, kBoard, {2, 55, 55}, {1, 50, 50}, {3, 150, 150}},
     {{57, 57}},
     {{155, 155}, {300, 300}}},
    // The board itself moved (a shake): everything on it and under its old place.
    {"TheBoardMoved",
     {kBackground, kBoard, {1, 50, 50}},
     {kBackground, {8, 20, 10, 200}, {1, 50, 40}},
     {{25, 25}, {25, 215}, {55, 45}},
     {{300, 300}, {5, 5}}},
    // The same draw twice over: the second one going damages it, the first stays.
    {"OneOfTwoSameDrawsGone",
     {kBackground, kBoard, {1, 50, 50}, {2, 150, 150}, {1, 50, 50}},
     {kBackground, kBoard, {1, 50, 50}, {2, 150, 150}},
     {{55, 55}},
     {{155, 155}, {300, 300}}},
    // Changes at both ends, a long still stretch between.
    {"ChangesBeforeAndAfterStillDraws",
     {{9, 0, 0, 30}, kBoard, {1, 50, 50}, {2, 100, 100}, {3, 300, 300}},
     {{9, 0, 0, 31}, kBoard, {1, 50, 50}, {2, 100, 100}, {3, 320, 300}},
     {{5, 5}, {305, 305}, {325, 305}},
     {{55, 55}, {105, 105}}},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class DamageRegionCases : public ::testing::TestWithParam<Case> {};

INSTANTIATE_TEST_SUITE_P(Frames, DamageRegionCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(DamageRegionCases, DamagesWhatChangedAndNothingElse) {
    const Case& c = GetParam();
    DisplayList before = listOf(c.before), after = listOf(c.after);
    const Rect area(0, 0, 400, 400);
    for (DamageRegion::Cuts cuts :
         {DamageRegion::Cuts::EVERY_DRAW, DamageRegion::Cuts::ONLY_CUTTABLE_DRAWS}) {
        DamageRegion region = DamageRegion::between(before, after, area, cuts);
        EXPECT_LE(region.rects().size(), DamageRegion::kMaxRects);
        for (Vec2 p : c.mustDamage) EXPECT_TRUE(damaged(region, p)) << p.x << "," << p.y;
        for (Vec2 p : c.mustNotDamage) EXPECT_FALSE(damaged(region, p)) << p.x << "," << p.y;
        // Whatever the list, no rectangle overlaps another.
        for (std::size_t i = 0; i < region.rects().size(); ++i)
            for (std::size_t j = i + 1; j < region.rects().size(); ++j)
                EXPECT_TRUE(eng::isEmpty(eng::intersection(region.rects()[i], region.rects()[j])));
    }
}

// Many small changes far apart: the damage stays within its rectangles yet holds
// every one, and spares what lies between.
TEST(DamageRegionTest, ManyChangesApartAreAllHeldInAFewRectangles) {
    std::vector<Square> before{kBackground}, after{kBackground};
    for (int i = 0; i < 40; ++i) {
        float x = static_cast<float>(10 + (i % 8) * 48), y = static_cast<float>(10 + (i / 8) * 78);
        before.push_back({1, x, y, 6});
        after.push_back({1, x + 1, y, 6});
    }
    DamageRegion region = DamageRegion::between(listOf(before), listOf(after), Rect(0, 0, 400, 400),
                                                DamageRegion::Cuts::EVERY_DRAW);
    EXPECT_LE(region.rects().size(), DamageRegion::kMaxRects);
    for (int i = 0; i < 40; ++i) {
        float x = static_cast<float>(10 + (i % 8) * 48), y = static_cast<float>(10 + (i / 8) * 78);
        EXPECT_TRUE(damaged(region, {x + 3, y + 3})) << i;
        EXPECT_TRUE(damaged(region, {x + 6.5f, y + 3})) << i;
    }
    EXPECT_LT(region.area(), 400.0f * 400.0f / 2);
}

}  // namespace
