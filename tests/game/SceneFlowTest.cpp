// The application as the player meets it: the menu first, the help before the
// very first game only, the game's resources going with its scene, and what
// the background and the window's close button do to a game in progress.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "TestDriver.h"
#include "TestPlatformHost.h"
#include "app/AppDelegate.h"
#include "app/DesktopPlatformHost.h"
#include "app/GameScene.h"
#include "app/MenuScene.h"
#include "app/QxKeyBackListener.h"
#include "audio/AudioEngine.h"
#include "board/GameBoard.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "io/SpriteFrameCache.h"
#include "io/TextureCache.h"
#include "menus/HelpLayer.h"
#include "menus/PlayConfirmLayer.h"
#include "menus/QuitConfirmLayer.h"
#include "pieces/BaseBlockGroup.h"
#include "pieces/BlockGroupFactory.h"
#include "platform/HostCalls.h"
#include "screens/GameLayer.h"
#include "services/PlatformHandler.h"
#include "services/QxAnimationManager.h"
#include "services/QxSoundEngine.h"
#include "services/QxTextManager.h"
#include "services/QxTextureManager.h"

namespace {

using testsupport::TestDriver;

// Runs the whole application through a TestDriver and checks what survives a change of scene, a
// trip to the background and a new launch. Each test gets its own data folder, which outlives the
// driver, so a second launch() in the same test finds what the first run saved. Tests start with
// launch(), and those not about the help call skipFirstGameHelp() before enterGame(). Panels are
// found by one shared tag and told apart by a cast. Time moves only when the driver is stepped, so
// waits are counted in game seconds.
class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override { dataDir_ = testsupport::makeTempDir("scene-flow"); }
    void TearDown() override {
        // The application must be gone before its data folder is deleted under it.
        quit();
        testsupport::removeTree(dataDir_);
    }

    // Starts the application, as a new process would, on the same data folder each time.
    TestDriver& launch() {
        // Ends the old run before the new driver is built. The assignment below would otherwise
        // construct the second driver while the first was still alive, as the right side is
        // evaluated first.
        quit();
        TestDriver::Options options;
        options.dataDir = dataDir_;
        driver_ =
            std::make_unique<TestDriver>([] { return std::make_unique<AppDelegate>(); }, options);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a method
        // returning a reference cannot do.
        EXPECT_TRUE(driver_->launched());
        driver_->step();
        return *driver_;
    }

    // Ends the "process": the driver lets its scenes go, then every service it made.
    void quit() { driver_.reset(); }

    // What the mode choice does: a new game scene replaces the menu.
    void enterGame(GAME_MODE mode = GAME_MODE_CLASSIC) { driver_->enterGame(mode); }

    // What the pause panel's exit does.
    void leaveToMenu() {
        // The scene is replaced before the layer is released, and the frames stepped afterwards
        // let the switch take place, so callers can check at once what went with the old scene.
        eng::Director::getInstance()->replaceScene(MenuScene::create());
        GameLayer::releaseInstance();
        driver_->step(2);
    }

    // Call it after launch() and before enterGame(): the flag is read when the game begins. Saving
    // it makes it hold for later launches on the same folder too.
    static void skipFirstGameHelp() {
        GameData::getInstance()->setIsNeedHelp(false);
        GameData::getInstance()->saveData();
    }

    // Fetched anew on each call, because leaveToMenu() releases the layer and a kept pointer would
    // dangle.
    static GameBoard* board() { return GameLayer::getInstance()->getGameBoard(); }

    // Null when no panel is open, and also when the open one is of another kind, since the quit
    // and continue questions carry the same tag.
    HelpLayer* shownHelp() const {
        return dynamic_cast<HelpLayer*>(driver_->findByTag(KEY_BACK_PANEL_TAG));
    }

    // Made once per test and shared by all its launches.
    std::string dataDir_;
    // Null before the first launch() and after quit().
    std::unique_ptr<TestDriver> driver_;
};

TEST_F(SceneFlowTest, LaunchShowsTheMenuWithItsMusicLooping) {
    launch();
    EXPECT_NE(dynamic_cast<MenuScene*>(eng::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_EQ(eng::Director::getInstance()->getAnimationInterval(), 1.0 / 60);
    bool looped = false;
    // The log is read to its end, so if the menu music was started more than once, the last start
    // decides.
    for (const auto& record : eng::AudioEngine::playLog()) {
        if (record.path == "sounds/bgm_menu.mp3") looped = record.loop;
    }
    EXPECT_TRUE(looped);
}

TEST_F(SceneFlowTest, FirstGameWaitsForTheHelpToClose) {
    launch();
    enterGame();
    ASSERT_NE(board(), nullptr);
    HelpLayer* help = shownHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getShowMode(), HELP_SHOW_GAME);
    EXPECT_EQ(help->getParent(), eng::Director::getInstance()->getRunningScene());
    // Long enough for a game to have begun if the help did not hold it back.
    driver_->stepSeconds(2);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_NONE) << "no game behind the open help";

    help->keyBackHandler();
    driver_->stepSeconds(0.5);
    EXPECT_EQ(shownHelp(), nullptr);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
}

TEST_F(SceneFlowTest, LaterGamesStartAtOnceAlsoAfterARestart) {
    launch();
    enterGame();
    ASSERT_NE(board(), nullptr);
    ASSERT_NE(shownHelp(), nullptr);
    shownHelp()->keyBackHandler();
    driver_->stepSeconds(0.5);
    leaveToMenu();

    enterGame(GAME_MODE_GROW);
    ASSERT_NE(board(), nullptr);
    EXPECT_EQ(shownHelp(), nullptr);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);

    // A new driver on the same folder: the help stays away only if the first run wrote to disk
    // that it had been seen.
    launch();
    enterGame(GAME_MODE_MOVE);
    ASSERT_NE(board(), nullptr);
    EXPECT_EQ(shownHelp(), nullptr) << "the help was seen in an earlier run";
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
}

TEST_F(SceneFlowTest, LeavingTheGameUnloadsItsResourcesButKeepsTheCommonAtlas) {
    launch();
    skipFirstGameHelp();
    enterGame();
    ASSERT_NE(board(), nullptr);
    auto* frames = eng::SpriteFrameCache::getInstance();
    auto* textures = eng::TextureCache::getInstance();
    const char* gameImages[] = {"imgs/bgs/game_bg.png", "imgs/bgs/game_board_bg.png",
                                "imgs/bgs/game_grid.png"};
    // Fatal, because the checks after leaving would prove nothing if the atlas had never been
    // loaded.
    ASSERT_TRUE(frames->isSpriteFramesWithFileLoaded("imgs/pics/game.plist"));
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("imgs/pics/common.plist"))
        << "the common atlas stays while a game runs";
    for (const char* image : gameImages) EXPECT_NE(textures->getTextureForKey(image), nullptr);

    leaveToMenu();
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("imgs/pics/game.plist"));
    for (const char* image : gameImages) {
        EXPECT_EQ(textures->getTextureForKey(image), nullptr) << image;
    }
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("imgs/pics/common.plist"));
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("imgs/pics/menu.plist"));

    // A second round trip must not let the common atlas go either.
    enterGame();
    ASSERT_NE(board(), nullptr);
    leaveToMenu();
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("imgs/pics/common.plist"));
}

TEST_F(SceneFlowTest, BackgroundFreezesTheFallingPieceAndForegroundContinuesIt) {
    launch();
    skipFirstGameHelp();
    enterGame();
    ASSERT_NE(board(), nullptr);
    BaseBlockGroup* piece = board()->getCurrentBlockGroup();
    ASSERT_NE(piece, nullptr);
    // Rows count upwards, so a falling piece has an ever smaller number.
    const int row = piece->getYNum();

    driver_->sendToBackground();
    EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
    // The same span as after the return below, where it is enough for the piece to drop at least
    // one row; here the row must not change.
    driver_->stepSeconds(2.5);
    EXPECT_EQ(board()->getCurrentBlockGroup(), piece);
    EXPECT_EQ(piece->getYNum(), row);

    driver_->bringToForeground();
    driver_->stepSeconds(2.5);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    EXPECT_LT(piece->getYNum(), row) << "the piece falls on where it stood";
    EXPECT_EQ(driver_->findByTag(KEY_BACK_PANEL_TAG), nullptr) << "no pause panel";
}

TEST_F(SceneFlowTest, ClosingTheWindowDuringPlaySavesAGameTheMenuOffersToContinue) {
    launch();
    skipFirstGameHelp();
    enterGame(GAME_MODE_GROW);
    ASSERT_NE(board(), nullptr);
    driver_->stepSeconds(3);
    board()->moveCurrentBlockDown();
    driver_->step();
    // Read before the next launch(), which ends this run and its services, so that the score
    // loaded from disk has something to be compared with.
    const int score = GameData::getInstance()->getLevelScore();
    driver_->requestQuit();
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PAUSE);

    launch();
    EXPECT_TRUE(GameData::getInstance()->isHasLevelData());
    EXPECT_EQ(GameData::getInstance()->getGameMode(), GAME_MODE_GROW);
    EXPECT_EQ(GameData::getInstance()->getLevelScore(), score);
    eng::Node* play = driver_->findByName("playButton");
    ASSERT_NE(play, nullptr);
    // The middle in the button's own coordinates, turned into world ones for the tap: a 200 by 80
    // button is tapped at its local (100, 40).
    const eng::Size size = play->getContentSize();
    driver_->tap(play->convertToWorldSpace({size.width / 2, size.height / 2}));
    EXPECT_NE(dynamic_cast<PlayConfirmLayer*>(driver_->findByTag(KEY_BACK_PANEL_TAG)), nullptr);
}

// Two cases: a quit on the menu before any game, and a quit in the frame between leaving a paused
// game and the menu taking the stage.
TEST_F(SceneFlowTest, ClosingTheWindowWhileNotPlayingChangesNothing) {
    launch();
    driver_->requestQuit();
    EXPECT_FALSE(GameData::getInstance()->getIsInGame()) << "no game screen made on the menu";

    launch();
    skipFirstGameHelp();
    enterGame();
    ASSERT_NE(board(), nullptr);
    board()->moveCurrentBlockDown();
    driver_->step();
    GameLayer::getInstance()->pauseGame();
    // Left for the menu: the old scene stays on stage until the next frame.
    eng::Director::getInstance()->replaceScene(MenuScene::create());
    // From here the game's scene may still be on stage while its layer is gone, so the quit
    // request must cope without making a new layer.
    GameLayer::releaseInstance();
    driver_->requestQuit();
    driver_->step();
    EXPECT_FALSE(GameData::getInstance()->getIsInGame()) << "no new game screen for a game left";
    EXPECT_TRUE(GameData::getInstance()->isHasLevelData());
}

TEST_F(SceneFlowTest, BackOnTheBareMenuAsksInTheGamesOwnPanelAndYesEndsTheRun) {
    launch();
    driver_->pressKey(eng::KeyCode::KEY_BACK);
    driver_->stepSeconds(0.5);
    EXPECT_FALSE(eng::Director::getInstance()->isEnding()) << "asked first";
    ASSERT_NE(dynamic_cast<QuitConfirmLayer*>(driver_->findByTag(KEY_BACK_PANEL_TAG)), nullptr);
    driver_->tapNode(driver_->findByName("quitYesButton"));
    // Checked with no further step: the tap itself has to end the run.
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
}

TEST_F(SceneFlowTest, AHostAlreadyThereIsNotReplacedByTheDesktopOne) {
    // Made before launch(), so the application finds a host when it starts. The back key then
    // reaches that host's showExitView once, and the run goes on.
    testsupport::TestPlatformHost host;
    launch();
    driver_->pressKey(eng::KeyCode::KEY_BACK);
    EXPECT_EQ(host.callCount("showExitView"), 1);
    EXPECT_FALSE(eng::Director::getInstance()->isEnding());
}

// Needs no running application: the host is registered under a class path of its own and asked
// through HostCalls, the way the game would.
TEST(DesktopPlatformHostTest, ServiceButtonsFollowTheirEnvironmentSwitches) {
    struct Case {
        const char* value;  // nullptr: unset
        bool shown;
    };
    // Only the exact value "1" shows a button. The empty string is a case apart from nullptr: the
    // variable is then set, but to nothing.
    const Case cases[] = {{nullptr, false}, {"1", true}, {"0", false}, {"yes", false}, {"", false}};
    const std::string classPath = "test/DesktopHost";
    ASSERT_TRUE(DesktopPlatformHost::registerWith(classPath));
    // A failed lookup also answers false, so it is the "1" case that proves the method is really
    // there. The signature "()Z" means no arguments and a boolean result.
    auto ask = [&](const char* method) {
        eng::HostMethodInfo info;
        if (!eng::HostCalls::getStaticMethodInfo(info, classPath, method, "()Z")) return false;
        bool answer = eng::HostCalls::callStaticBooleanMethod(info);
        eng::HostCalls::releaseLocalRef(info);
        return answer;
    };
    for (const Case& c : cases) {
        for (auto [variable, method] : {std::pair{"CUBETUMBLE_SHOW_MORE_GAMES", "isShowMoreGame"},
                                        std::pair{"CUBETUMBLE_SHOW_RATE", "isShowRate"}}) {
            if (c.value) {
                setenv(variable, c.value, 1);
            } else {
                unsetenv(variable);
            }
            EXPECT_EQ(ask(method), c.shown) << variable << "=" << (c.value ? c.value : "(unset)");
            // Cleared after each check, so a "1" left from one switch cannot reach the next case
            // or a later test.
            unsetenv(variable);
        }
    }
    eng::HostCalls::unregisterClass(classPath);
}

}  // namespace
