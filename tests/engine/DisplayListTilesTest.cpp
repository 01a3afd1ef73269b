// A damaged area cut into tiles at the edges of the topmost opaque draw over most of
// it: the tiles cover the area exactly once, their edges on whole points, and the
// draw hides the first of them; anything else leaves the area whole.

#include <gtest/gtest.h>

#include <vector>

#include "backend/raster/RasterRenderDevice.h"
#include "scene/DisplayList.h"

namespace {

using eng::Color4B;
using eng::Rect;
using eng::Vec2;

// One solid draw of a case. A case lists its fills in drawing order, so a later one lies above
// those before it.
struct Fill {
    Rect rect;
    Color4B color;
};

// The pair differs by one step of alpha, 255 against 254, so the see-through case shows that
// anything short of full alpha leaves the area whole.
constexpr Color4B kOpaque{10, 200, 30, 255};
constexpr Color4B kSeeThrough{10, 200, 30, 254};

// The corners go round the rectangle from its lowest x and y, so the solid draw covers exactly the
// rectangle the case names.
void addFill(eng::DisplayList& list, const Fill& fill) {
    const Rect& r = fill.rect;
    Vec2 corners[4] = {{r.getMinX(), r.getMinY()},
                       {r.getMaxX(), r.getMinY()},
                       {r.getMaxX(), r.getMaxY()},
                       {r.getMinX(), r.getMaxY()}};
    list.addSolid(corners, fill.color);
}

// Each case gives the tiles in the order they must come: the part the chosen draw hides, then the
// strips below and above it across the full width, then those left and right of it at its own
// height. A strip with no size is left out. The board at 5.5, 10.2 sized 90 by 85 ends at 95.5,
// 95.2; rounded inward it spans 6 to 95 and 11 to 95, hence 89 by 84.
TEST(DisplayListTilesTest, AnAreaIsCutAroundTheTopmostOpaqueDrawOverMostOfIt) {
    const Rect area(0, 0, 100, 100);
    const Fill background{Rect(-50, -50, 300, 300), kOpaque};  // hides the whole area
    const struct {
        const char* name;
        std::vector<Fill> fills;
        std::vector<Rect> tiles;
    } cases[] = {
        {"nothing over the background", {background}, {area}},
        {"a board over most of it, edges in to whole points",
         {background, {Rect(5.5f, 10.2f, 90, 85), kOpaque}},
         {Rect(6, 11, 89, 84), Rect(0, 0, 100, 11), Rect(0, 95, 100, 5), Rect(0, 11, 6, 84),
          Rect(95, 11, 5, 84)}},
        {"a board reaching two edges",
         {background, {Rect(0, 20, 120, 90), kOpaque}},
         {Rect(0, 20, 100, 80), Rect(0, 0, 100, 20)}},
        {"a see-through board", {background, {Rect(5, 10, 90, 85), kSeeThrough}}, {area}},
        {"a board over a third", {background, {Rect(0, 0, 100, 33), kOpaque}}, {area}},
        {"the topmost of two boards",
         {background, {Rect(0, 0, 100, 90), kOpaque}, {Rect(0, 40, 100, 60), kOpaque}},
         {Rect(0, 40, 100, 60), Rect(0, 0, 100, 40)}},
        {"a small draw above the board changes nothing",
         {background, {Rect(0, 0, 100, 90), kOpaque}, {Rect(40, 40, 5, 5), kOpaque}},
         {Rect(0, 0, 100, 90), Rect(0, 90, 100, 10)}},
        {"a draw over all of it last",
         {background, {Rect(0, 0, 100, 90), kOpaque}, background},
         {area}},
    };
    eng::backend::raster::RasterRenderDevice device;  // only asked which pictures are opaque
    for (const auto& c : cases) {
        eng::DisplayList list;
        for (const Fill& fill : c.fills) addFill(list, fill);
        std::vector<Rect> tiles;
        list.tilesOf(device, area, tiles);
        // Stops here on a wrong count, since the loop below reads the expected tiles by the same
        // index.
        ASSERT_EQ(tiles.size(), c.tiles.size()) << c.name;
        float covered = 0;
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_TRUE(tiles[i] == c.tiles[i])
                << c.name << ": tile " << i << " is " << tiles[i].origin.x << ","
                << tiles[i].origin.y << " " << tiles[i].size.width << "x" << tiles[i].size.height;
            covered += tiles[i].size.width * tiles[i].size.height;
        }
        // For the board with fractions the sum is 7476 + 1100 + 500 + 504 + 420 = 10000. Every
        // side is a whole number, so the float sum is exact and needs no tolerance.
        EXPECT_EQ(covered, area.size.width * area.size.height) << c.name << ": once, all of it";
    }
}

}  // namespace
