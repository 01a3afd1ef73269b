// The generated art: every atlas the game loads parses, holds every frame the
// screens ask for inside its image, and the board's two layers line up with
// the cell area. The generator's output is the same on every run; it draws the
// desktop icon at every size.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "TestDriver.h"
#include "backend/Backend.h"
#include "backend/sdl/SdlBackend.h"
#include "backend/sdl/SdlImageCodec.h"
#include "base/AutoreleasePool.h"
#include "base/Value.h"
#include "io/FileUtils.h"
#include "io/PlistReader.h"
#include "io/SpriteFrameCache.h"
#include "io/TextureCache.h"
#include "scene/SpriteFrame.h"

namespace fs = std::filesystem;

namespace {

const std::string kResources = TEST_RESOURCES_DIR;

struct AtlasFrames {
    const char* atlas;  // under imgs/pics/, without extension
    std::vector<const char*> frames;
};

// Where each frame must live: common is always loaded; the others only with
// the scene or panel that shows their frames.
const std::vector<AtlasFrames> kAtlases = {
    {"common",
     {"btn_long_nor.png", "btn_long_flash.png", "btn_close_nor.png", "btn_close_dow.png",
      "split_line.png", "btn_circle_green.png", "btn_circle_flash.png", "icon_more_game.png",
      "icon_rank.png", "icon_rate.png", "btn_square_nor.png", "icon_down.png", "icon_left.png",
      "icon_right.png", "icon_rotate.png"}},
    {"menu",
     {"menu_title_en.png", "menu_title.png", "btn_play_nor.png", "btn_play_dow.png",
      "bottom_menu_bg.png", "icon_help.png", "icon_sound_on.png", "icon_sound_off.png"}},
    {"game", {"block_blue.png",    "block_green.png",    "block_orange.png",  "block_pink.png",
              "block_purple.png",  "block_red.png",      "block_yellow.png",  "spark_0.png",
              "spark_1.png",       "spark_2.png",        "spark_3.png",       "spark_4.png",
              "special_light.png", "particle_spark.png", "score_next_bg.png", "score_bg.png",
              "level_score.png",   "btn_pause_nor.png",  "btn_pause_dow.png", "btn_square_dow.png",
              "checkbox_nor.png",  "checkbox_dow.png",   "score_border.png",  "icon_home.png"}},
    {"help",
     {"bg_help_0.png", "bg_help_1.png", "bg_help_2.png", "bg_help_3.png", "bg_help_top.png",
      "bg_help_bottom.png", "btn_arrow_nor.png", "btn_arrow_dow.png"}},
};

const std::vector<const char*> kBackgrounds = {
    "imgs/bgs/menu_bg.png",        "imgs/bgs/game_bg.png",      "imgs/bgs/game_grid.png",
    "imgs/bgs/game_board_bg.png",  "imgs/bgs/common_panel.png", "imgs/bgs/common_board.png",
    "imgs/bgs/play_confirm_bg.png"};

eng::backend::Image loadImage(const std::string& path) {
    eng::backend::SdlImageCodec codec;
    return codec.load(path);
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(ArtAssetsTest, EveryAtlasParsesAndHoldsItsFramesInsideItsImage) {
    std::set<std::string> seen;
    for (const AtlasFrames& a : kAtlases) {
        SCOPED_TRACE(a.atlas);
        std::string base = kResources + "/imgs/pics/" + a.atlas;
        eng::ValueMap root = eng::PlistReader::readValueMap(base + ".plist");
        ASSERT_FALSE(root.empty());
        EXPECT_EQ(root["texture"].asString(), std::string(a.atlas) + ".png");
        eng::backend::Image sheet = loadImage(base + ".png");
        ASSERT_FALSE(sheet.empty());
        const eng::ValueMap& frames = root["frames"].asValueMap();
        for (const auto& [name, value] : frames) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(seen.insert(name).second) << "frame in two atlases";
            eng::ValueMap r = value.asValueMap();
            int x = r["x"].asInt(), y = r["y"].asInt(), w = r["w"].asInt(), h = r["h"].asInt();
            EXPECT_GT(w, 0);
            EXPECT_GT(h, 0);
            EXPECT_GE(x, 0);
            EXPECT_GE(y, 0);
            EXPECT_LE(x + w, sheet.width);
            EXPECT_LE(y + h, sheet.height);
        }
        for (const char* name : a.frames) EXPECT_EQ(frames.count(name), 1u) << name;
    }
}

TEST(ArtAssetsTest, FrameCacheFindsEveryFrameAtItsSize) {
    eng::backend::Backend::install(eng::backend::createSdlBackend());
    eng::FileUtils::getInstance()->setResourceRoot(kResources);
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (const AtlasFrames& a : kAtlases) {
        std::string plist = std::string("imgs/pics/") + a.atlas + ".plist";
        ASSERT_TRUE(cache->addSpriteFramesWithFile(plist)) << plist;
        for (const char* name : a.frames) {
            eng::SpriteFrame* frame = cache->getSpriteFrameByName(name);
            ASSERT_NE(frame, nullptr) << name;
            // Cells fill exactly one 42-point square of the board.
            if (std::string(name).rfind("block_", 0) == 0) {
                EXPECT_EQ(frame->getRect().size.width, 42) << name;
                EXPECT_EQ(frame->getRect().size.height, 42) << name;
            }
        }
    }
    // Frames and textures go before the backend whose textures they name.
    eng::AutoreleasePool::current().drain();
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
    eng::FileUtils::destroyInstance();
    eng::backend::Backend::install(nullptr);
}

TEST(ArtAssetsTest, EveryBackgroundImageExists) {
    for (const char* path : kBackgrounds) {
        eng::backend::Image img = loadImage(kResources + "/" + path);
        EXPECT_FALSE(img.empty()) << path;
    }
    eng::backend::Image menu = loadImage(kResources + "/imgs/bgs/menu_bg.png");
    eng::backend::Image game = loadImage(kResources + "/imgs/bgs/game_bg.png");
    EXPECT_EQ(menu.width, 750);
    EXPECT_EQ(menu.height, 1334);
    EXPECT_EQ(game.width, 750);
    EXPECT_EQ(game.height, 1334);
}

// The frame's window must lie exactly over the 10x23 cells whose lower-left
// corners are at (x*42+46, y*42+86) from the bottom-left, or cells hide under wood.
TEST(ArtAssetsTest, BoardFrameIsOpenOverTheCellsAndSolidAroundThem) {
    eng::backend::Image grid = loadImage(kResources + "/imgs/bgs/game_grid.png");
    eng::backend::Image frame = loadImage(kResources + "/imgs/bgs/game_board_bg.png");
    ASSERT_FALSE(frame.empty());
    ASSERT_EQ(grid.width, frame.width);
    ASSERT_EQ(grid.height, frame.height);
    const int left = 46, right = 46 + 10 * 42;
    const int top = frame.height - (86 + 23 * 42), bottom = frame.height - 86;  // rows, y down
    ASSERT_GE(top, 1);
    ASSERT_LT(right, frame.width);
    // Every pixel of the cell area is fully clear; sample each cell's corners and centre.
    for (int y = top; y < bottom; y += 7)
        for (int x = left; x < right; x += 7) ASSERT_EQ(frame.pixel(x, y).a, 0) << x << "," << y;
    for (int y : {top, bottom - 1})
        for (int x : {left, right - 1}) EXPECT_EQ(frame.pixel(x, y).a, 0) << x << "," << y;
    // Just outside the window, and across each border, the wood is opaque.
    struct Probe {
        int x, y;
    };
    const int midX = frame.width / 2, midY = frame.height / 2;
    const Probe solid[] = {{left - 1, midY}, {right, midY},
                           {midX, top - 1},  {midX, bottom},
                           {left / 2, midY}, {(right + frame.width) / 2, midY},
                           {midX, top / 2},  {midX, (bottom + frame.height) / 2}};
    for (const Probe& p : solid) EXPECT_EQ(frame.pixel(p.x, p.y).a, 255) << p.x << "," << p.y;
    // The grid is what shows through: it must cover the cell area.
    EXPECT_EQ(grid.pixel(left + 21, bottom - 21).a, 255);
}

#ifdef ARTGEN_EXE
TEST(ArtAssetsTest, GeneratorWritesTheSameBytesEveryRun) {
    std::string dirs[2] = {testsupport::makeTempDir("art-a"), testsupport::makeTempDir("art-b")};
    for (const std::string& d : dirs) {
        std::string cmd =
            std::string("\"") + ARTGEN_EXE + "\" --font \"" + ARTGEN_FONT + "\" \"" + d + "\"";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    std::vector<std::string> files;
    for (const AtlasFrames& a : kAtlases) {
        files.push_back(std::string("imgs/pics/") + a.atlas + ".plist");
        files.push_back(std::string("imgs/pics/") + a.atlas + ".png");
    }
    for (const char* bg : kBackgrounds) files.push_back(bg);
    for (const std::string& f : files) {
        std::string first = readBytes(fs::path(dirs[0]) / f);
        EXPECT_FALSE(first.empty()) << f;
        EXPECT_TRUE(first == readBytes(fs::path(dirs[1]) / f)) << f << " differs between runs";
        // And the build's own copy was made by the same drawing code.
        EXPECT_TRUE(first == readBytes(fs::path(kResources) / f)) << f << " is stale";
    }
    for (const std::string& d : dirs) fs::remove_all(d);
}

// The desktop icon at every size of the icon theme: square, a solid tile in the middle and
// clear corners (the tile is rounded, so the desktop shows around it).
TEST(ArtAssetsTest, DesktopIconIsDrawnAtEveryThemeSize) {
    const std::string dir = testsupport::makeTempDir("app-icon");
    const std::string cmd = std::string("\"") + ARTGEN_EXE + "\" --app-icon \"" + dir + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (int size : {16, 32, 48, 64, 128, 256, 512}) {
        SCOPED_TRACE(size);
        eng::backend::Image icon = loadImage(dir + "/" + std::to_string(size) + ".png");
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        EXPECT_EQ(icon.pixel(size / 2, size / 2).a, 255);
        EXPECT_EQ(icon.pixel(0, 0).a, 0);
        EXPECT_EQ(icon.pixel(size - 1, size - 1).a, 0);
    }
    fs::remove_all(dir);
}
#endif
