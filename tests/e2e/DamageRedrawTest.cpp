// Drawing only what changed: over a whole game of the built-in player, with drawing
// on as in the window, the frames that redrew only their damaged region are compared
// with the same frames drawn whole, pixel for pixel, on each output the software
// device draws so (offscreen, in memory and on a window), whose damage never grows
// over stretched or turned draws.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "PlayerInput.h"
#include "TestDriver.h"
#include "app/AppDelegate.h"
#include "backend/Backend.h"
#include "backend/raster/RasterRenderDevice.h"
#include "core/Director.h"
#include "player/AutoPlayer.h"
#include "watch/GameEndCounter.h"

namespace {

using eng::backend::Image;

// Every few drawn frames are compared: the frames between build on each other's
// damage, so a region missed once stays wrong until a comparison sees it.
constexpr int kCompareEvery = 3;
// Two minutes of play: a careless game that lasts longer is not careless.
constexpr int kGameLimit = 2 * 60 * 60;

struct Difference {
    int pixels = 0;
    int worst = 0;  // the largest difference of one channel
    int x = -1, y = -1;
};

Difference compare(const Image& a, const Image& b) {
    Difference d;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            eng::Color4B p = a.pixel(x, y), q = b.pixel(x, y);
            int worst = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b),
                                  std::abs(p.a - q.a)});
            if (worst == 0) continue;
            if (d.pixels++ == 0) d.x = x, d.y = y;
            d.worst = std::max(d.worst, worst);
        }
    }
    return d;
}

// The frame on the output now, and the same frame drawn whole (which it leaves there).
Difference damagedAgainstWhole() {
    Image damaged = eng::backend::Backend::get().render().readPixels();
    eng::Director* director = eng::Director::getInstance();
    director->setPartialRedraw(false);
    director->drawScene();
    director->setPartialRedraw(true);
    Image whole = eng::backend::Backend::get().render().readPixels();
    EXPECT_EQ(damaged.width, whole.width);
    EXPECT_EQ(damaged.height, whole.height);
    return compare(damaged, whole);
}

using Output = testsupport::TestDriver::Options::Output;

struct DeviceCase {
    const char* name;
    Output output;
    int width, height;
    bool raster;  // drawn by the window's software device
};

// 518 x 921: the design's shape at a size where no point is a whole number of pixels;
// 1000 x 600: a landscape output, the design area between two margins of backdrop.
// The dummy window is the largest of that shape the dummy display takes (1024 x 768).
const DeviceCase kDevices[] = {
    {"Offscreen", Output::OFFSCREEN, 0, 0, true},
    {"SoftwareInMemory", Output::SOFTWARE_IN_MEMORY, 518, 921, true},
    {"SoftwareWithMargins", Output::SOFTWARE_IN_MEMORY, 1000, 600, true},
    {"DummyWindow", Output::DUMMY_WINDOW, 432, 768, true},
};

void PrintTo(const DeviceCase& c, std::ostream* out) { *out << c.name; }

class DamageRedraw : public ::testing::TestWithParam<DeviceCase> {};

INSTANTIATE_TEST_SUITE_P(Devices, DamageRedraw, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(DamageRedraw, AWholeGameOfTheBuiltInPlayerDrawsTheSamePixelsAsWholeFrames) {
    const DeviceCase& device = GetParam();
    testsupport::TestDriver::Options options;
    options.output = device.output;
    options.width = device.width;
    options.height = device.height;
    testsupport::TestDriver driver([] { return std::make_unique<AppDelegate>(); }, options);
    ASSERT_TRUE(driver.launched());
    eng::backend::RenderDevice& render = eng::backend::Backend::get().render();
    // The device asked for is the one drawing.
    ASSERT_EQ(render.cutsEveryDraw(), device.raster);
    ASSERT_EQ(dynamic_cast<eng::backend::raster::RasterRenderDevice*>(&render) != nullptr,
              device.raster);
    AutoPlayer::Settings settings;
    settings.mode = GAME_MODE_EXPEND;  // every shape, the skill pieces and their effects
    settings.style = AutoPlayer::Style::CARELESS;
    settings.seed = 5;
    AutoPlayer player(settings);
    GameEndCounter counter;
    driver.setDrawing(true);
    eng::Director* director = eng::Director::getInstance();
    int drawn = 0, compared = 0, partial = 0;
    const float whole = director->getWinSize().width * director->getWinSize().height;
    for (int frame = 0; frame < kGameLimit && counter.gamesEnded() == 0; ++frame) {
        testsupport::feedPlayerTaps(driver, player);
        unsigned long before = driver.drawnFrames();
        driver.step();
        counter.observeRunningScene();
        if (driver.drawnFrames() == before) continue;
        if (director->getLastRedrawnArea() < whole) ++partial;
        if (++drawn % kCompareEvery != 0) continue;
        Difference d = damagedAgainstWhole();
        ++compared;
        ASSERT_EQ(d.pixels, 0) << "frame " << frame << ": " << d.pixels
                               << " pixels differ (by up to " << d.worst << "), the first at "
                               << d.x << "," << d.y;
    }
    ASSERT_EQ(counter.gamesEnded(), 1) << "no game ended within two minutes of play";
    if (device.width > 0) {
        Image last = driver.lastDrawnFrame();
        EXPECT_EQ(last.width, device.width);
        EXPECT_EQ(last.height, device.height);
    }
    EXPECT_GT(compared, 50);
    // Most frames of a game change a small part of the screen.
    EXPECT_GT(partial, drawn / 2);
}

}  // namespace
