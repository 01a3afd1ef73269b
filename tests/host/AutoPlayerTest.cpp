// The built-in player, driven through the test driver as the executable drives
// it: it gets from the menu into a game in each mode and plays it well; the
// careless style ends games soon and the same seed plays the same game; pausing
// every few seconds saves a game that the next start offers to continue; and
// games are counted as they end, with or without the player.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlayerInput.h"
#include "TestDriver.h"
#include "app/AppDelegate.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "platform/Log.h"
#include "player/AutoPlayer.h"
#include "screens/GameLayer.h"
#include "watch/GameEndCounter.h"

namespace {
struct ModeCase {
    GAME_MODE mode;
    int frames;
};

class AutoPlayerTest : public ::testing::TestWithParam<ModeCase> {};

std::unique_ptr<eng::Application> makeApp() { return std::make_unique<AppDelegate>(); }

// The player's "autoplay" log lines, for as long as it lives.
class Reports {
public:
    Reports() {
        eng::setLogSink([this](eng::LogLevel, const std::string& tag, const std::string& line) {
            if (tag == "autoplay") lines.push_back(line);
        });
    }
    ~Reports() { eng::setLogSink({}); }
    int count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;
};

AutoPlayer::Settings careless(GAME_MODE mode, unsigned seed, int pauseEveryFrames = 0) {
    AutoPlayer::Settings settings;
    settings.mode = mode;
    settings.style = AutoPlayer::Style::CARELESS;
    settings.seed = seed;
    settings.pauseEveryFrames = pauseEveryFrames;
    return settings;
}

GameBoard* boardOnStage(testsupport::TestDriver& driver) {
    auto* layer = dynamic_cast<GameLayer*>(
        driver.find([](eng::Node* node) { return dynamic_cast<GameLayer*>(node) != nullptr; }));
    return layer ? layer->getGameBoard() : nullptr;
}

// Two minutes of play: a careless game that lasts longer is not careless.
constexpr int kCarelessGameLimit = 2 * 60 * 60;

bool sameEvent(const eng::backend::InputEvent& a, const eng::backend::InputEvent& b) {
    return a.type == b.type && a.touchId == b.touchId && a.point == b.point;
}
}  // namespace

TEST_P(AutoPlayerTest, StartsAGameAndClearsRows) {
    testsupport::TestDriver driver([] { return std::make_unique<AppDelegate>(); });
    ASSERT_TRUE(driver.launched());
    AutoPlayer player(GetParam().mode);
    for (int frame = 0; frame < GetParam().frames; ++frame) {
        testsupport::feedPlayerTaps(driver, player);
        driver.step();
    }
    GameData* data = GameData::getInstance();
    EXPECT_EQ(data->getGameMode(), GetParam().mode);
    EXPECT_GT(data->getLevelRemoveRowCount(), 0);
    // Every piece is worth 10; rows cleared bring more.
    EXPECT_GT(data->getLevelScore(), 10 * data->getLevelTetrisCount());
}

INSTANTIATE_TEST_SUITE_P(EveryMode, AutoPlayerTest,
                         ::testing::Values(ModeCase{GAME_MODE_CLASSIC, 3000},
                                           ModeCase{GAME_MODE_GROW, 3000},
                                           ModeCase{GAME_MODE_MOVE, 3000},
                                           ModeCase{GAME_MODE_EXPEND, 6000}));

TEST(AutoPlayerChoice, FillsTheGapThatCompletesARow) {
    AutoPlayer::Grid grid{};
    for (int x = 0; x < 10; ++x) grid[0][x] = x != 7;
    EXPECT_EQ(AutoPlayer::deepestHoleColumn(grid), 7);
    grid[0][7] = true;
    grid[1][3] = true;
    EXPECT_EQ(AutoPlayer::highestColumn(grid), 3);
}

// The game deals from a generator that lives as long as the process, so two games in
// one process differ; the player is checked instead against twins that watch the same
// screen: one with its seed must ask for the very same taps, one with another seed not.
TEST(CarelessAutoPlayer, EndsAGameSoonInEveryModeAndItsSeedDecidesEveryTap) {
    for (GAME_MODE mode : {GAME_MODE_CLASSIC, GAME_MODE_GROW, GAME_MODE_MOVE, GAME_MODE_EXPEND}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode);
        testsupport::TestDriver driver(makeApp);
        AutoPlayer player(careless(mode, 7)), twin(careless(mode, 7)), other(careless(mode, 8));
        GameEndCounter counter;
        int taps = 0, twinDiffers = 0, otherDiffers = 0;
        for (int frame = 0; frame < kCarelessGameLimit && counter.gamesEnded() == 0; ++frame) {
            using Type = eng::backend::InputEvent::Type;
            eng::backend::InputEvent event, seen;
            while (player.nextEvent(event)) {
                if (!twin.nextEvent(seen) || !sameEvent(seen, event)) ++twinDiffers;
                if (!other.nextEvent(seen) || !sameEvent(seen, event)) ++otherDiffers;
                if (event.type == Type::TOUCH_BEGAN) driver.touchDown(event.point);
                if (event.type == Type::TOUCH_ENDED) driver.touchUp(event.point), ++taps;
            }
            if (twin.nextEvent(seen)) ++twinDiffers;
            while (other.nextEvent(seen)) ++otherDiffers;
            driver.step();
            counter.observeRunningScene();
        }
        ASSERT_EQ(counter.gamesEnded(), 1) << "no game ended within two minutes of play";
        EXPECT_GT(GameData::getInstance()->bestRecords[mode], 0);
        EXPECT_GT(taps, 20);
        EXPECT_EQ(twinDiffers, 0);
        EXPECT_GT(otherDiffers, 0);
    }
}

// Pausing saves; the player says so once the store is written, resumes about a second
// later, and the next start offers to continue exactly the board it saved.
TEST(PausingAutoPlayer, PausesOnTimeAndTheNextStartContinuesTheSavedBoard) {
    constexpr int kPauseEvery = 120;
    Reports reports;
    std::string dataDir = testsupport::makeTempDir("pausing");
    AutoPlayer::Grid saved{};
    {
        testsupport::TestDriver::Options options;
        options.dataDir = dataDir;
        testsupport::TestDriver driver(makeApp, options);
        AutoPlayer player(careless(GAME_MODE_GROW, 3, kPauseEvery));
        std::vector<int> opened, closed;  // frames the pause panel came and went
        bool shown = false;
        for (int frame = 0; frame < 60 * 30 && reports.count("saved pause") < 3; ++frame) {
            testsupport::feedPlayerTaps(driver, player);
            driver.step();
            const bool now = driver.findByName("pauseView") != nullptr;
            if (now != shown) (now ? opened : closed).push_back(frame);
            shown = now;
            if (now) saved = AutoPlayer::readGrid(boardOnStage(driver));
        }
        EXPECT_EQ(reports.count("play: no continue offered"), 1);
        ASSERT_EQ(reports.count("saved pause"), 3);
        EXPECT_EQ(reports.count("pause not saved"), 0);
        ASSERT_GE(closed.size(), 2u);
        for (std::size_t i = 0; i < closed.size(); ++i) {
            EXPECT_NEAR(closed[i] - opened[i], AutoPlayer::kPauseFrames, 2) << "pause " << i;
        }
        // Only play time counts towards the next pause (not the panel, nor a game's end).
        int shortest = 1 << 30;
        for (std::size_t i = 1; i < opened.size(); ++i) {
            shortest = std::min(shortest, opened[i] - closed[i - 1]);
        }
        EXPECT_NEAR(shortest, kPauseEvery, 4);
        ASSERT_TRUE(shown) << "stopped on the third pause, the panel up";
    }  // like a kill: nothing more is saved
    {
        testsupport::TestDriver::Options options;
        options.dataDir = dataDir;
        testsupport::TestDriver driver(makeApp, options);
        AutoPlayer player(careless(GAME_MODE_GROW, 3));
        GameBoard* board = nullptr;
        for (int frame = 0; frame < 600 && !board; ++frame) {
            testsupport::feedPlayerTaps(driver, player);
            driver.step();
            board = boardOnStage(driver);
            if (board && board->getGameState() != GAME_STATE_PLAYING) board = nullptr;
        }
        EXPECT_EQ(reports.count("play: continue offered"), 1);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(AutoPlayer::readGrid(board), saved);
    }
    testsupport::removeTree(dataDir);
}

// A person's game counts too: the panel closing with OK ends it.
TEST(GameEndCounterTest, CountsAGameWhenItsPanelCloses) {
    testsupport::TestDriver driver(makeApp);
    GameData::getInstance()->setIsNeedHelp(false);
    GameLayer* layer = driver.enterGame(GAME_MODE_CLASSIC);
    ASSERT_NE(layer, nullptr);
    GameEndCounter counter;
    for (int frame = 0; frame < 60 * 60 * 10 && !driver.findByName("okButton"); ++frame) {
        driver.step();
        counter.observeRunningScene();
    }
    ASSERT_NE(driver.findByName("okButton"), nullptr);
    driver.step(30);
    counter.observeRunningScene();
    EXPECT_EQ(counter.gamesEnded(), 0) << "the panel is still up";
    driver.tapNode(driver.findByName("okButton"));
    counter.observeRunningScene();
    EXPECT_EQ(counter.gamesEnded(), 1);
    counter.observe(nullptr);
    EXPECT_EQ(counter.gamesEnded(), 1);
}
