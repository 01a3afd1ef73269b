// A hidden browser page keeps the game as a closing window does: a game in play is
// paused with its panel up, and the pause saved it, so a reload offers to continue it.

#include <gtest/gtest.h>

#include <memory>

#include "TestDriver.h"
#include "app/AppDelegate.h"
#include "app/QxKeyBackListener.h"
#include "board/GameBoard.h"
#include "data/GameData.h"
#include "page/PageLifecycle.h"
#include "screens/GameLayer.h"
#include "screens/PauseLayer.h"

namespace {

using testsupport::TestDriver;

class PageLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = testsupport::makeTempDir("cubetumble-page");
        driver = start();
        GameData::getInstance()->setIsNeedHelp(false);
    }
    void TearDown() override {
        driver.reset();
        testsupport::removeTree(dataDir);
    }

    std::unique_ptr<TestDriver> start() {
        TestDriver::Options options;
        options.dataDir = dataDir;
        auto started =
            std::make_unique<TestDriver>([] { return std::make_unique<AppDelegate>(); }, options);
        EXPECT_TRUE(started->launched());
        started->step();
        return started;
    }

    // Drops pieces until some cells are settled, so that there is a game to keep.
    GameLayer* gameWithSettledCells() {
        GameLayer* layer = driver->enterGame(GAME_MODE_CLASSIC);
        for (int i = 0; i < 3; ++i) {
            driver->pressKey(eng::KeyCode::KEY_SPACE);
            driver->stepSeconds(0.5);
        }
        EXPECT_EQ(layer->getGameBoard()->getGameState(), GAME_STATE_PLAYING);
        return layer;
    }

    bool pausePanelShown() const {
        return dynamic_cast<PauseLayer*>(driver->findByTag(KEY_BACK_PANEL_TAG)) != nullptr;
    }

    std::string dataDir;
    std::unique_ptr<TestDriver> driver;
};

TEST_F(PageLifecycleTest, AGameInPlayIsPausedWithItsPanelAndSaved) {
    GameLayer* layer = gameWithSettledCells();
    cubetumble::keepGameBeforePageHides();
    driver->step();
    EXPECT_TRUE(layer->getIsPaused());
    EXPECT_EQ(layer->getGameBoard()->getGameState(), GAME_STATE_PAUSE);
    EXPECT_TRUE(pausePanelShown());

    // The page never comes back: the next start finds the game to continue.
    driver.reset();
    driver = start();
    EXPECT_TRUE(GameData::getInstance()->isHasLevelData());
}

TEST_F(PageLifecycleTest, NothingHappensWhereThereIsNoGameInPlay) {
    cubetumble::keepGameBeforePageHides();  // on the menu
    driver->step();
    EXPECT_EQ(driver->findByTag(KEY_BACK_PANEL_TAG), nullptr);

    GameLayer* layer = gameWithSettledCells();
    layer->onPause(nullptr);
    driver->stepSeconds(0.4);
    const int panels = static_cast<int>(
        driver->findAll([](eng::Node* node) { return dynamic_cast<PauseLayer*>(node) != nullptr; })
            .size());
    cubetumble::keepGameBeforePageHides();  // already paused: no second panel
    driver->step();
    EXPECT_EQ(
        driver->findAll([](eng::Node* node) { return dynamic_cast<PauseLayer*>(node) != nullptr; })
            .size(),
        static_cast<std::size_t>(panels));
}

}  // namespace
