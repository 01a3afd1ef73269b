// The pause panel over a running game: the ways back to the game, the card
// flip to the settings, the three switches stored at once, restart, and leaving
// a game that the menu then offers to continue.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "InGameTest.h"
#include "TestDriver.h"
#include "TestPlatformHost.h"
#include "app/GameScene.h"
#include "app/MenuScene.h"
#include "app/QxKeyBackListener.h"
#include "board/GameBoard.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "io/UserDefault.h"
#include "menus/PlayConfirmLayer.h"
#include "pieces/BlockGroupFactory.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "screens/GameLayer.h"
#include "screens/PauseLayer.h"
#include "services/QxAnimationManager.h"
#include "services/QxSoundEngine.h"
#include "services/QxTextManager.h"
#include "services/QxTextureManager.h"
#include "ui/CheckBox.h"

namespace {

// Brings a started classic game to its pause panel with the back key, taps the panel's buttons by
// name, steps frames and checks the board's state, the stored settings and the sound log.
// InGameTest supplies the driver and startGame(). openPause() and openSettings() each wait until
// the animation is over and then clear the sound log, so sounds counted later belong to the test's
// own taps. GameLayer, GameData, QxSoundEngine and UserDefault are singletons shared with the
// running game, and some tests change them directly to set up a state or to imitate another run.
constexpr char kButtonSound[] = "sounds/effect_button.wav";
// Both counts take one driver step as 1/60 s: 0.25 s x 60 = 15 frames and 0.5 s x 60 = 30 frames.
constexpr int kFramesToHalfFlip = 15;  // 0.25 s
constexpr int kFramesToFullFlip = 30;  // 0.5 s

class PauseLayerTest : public testsupport::InGameTest {
protected:
    void SetUp() override {
        // An ASSERT inside the base SetUp() leaves that function alone, so the failure is checked
        // for here before startGame() relies on a launched game.
        ASSERT_NO_FATAL_FAILURE(InGameTest::SetUp());
        startGame(GAME_MODE_CLASSIC);
    }

    // What the panel's exit does, so that the next game gets a new game screen.
    void leaveToMenu() {
        // The scene change is requested first, then the game screen's singleton is dropped, and
        // two frames carry the change out.
        eng::Director::getInstance()->replaceScene(MenuScene::create());
        GameLayer::releaseInstance();
        driver->step(2);
    }

    static GameBoard* board() { return GameLayer::getInstance()->getGameBoard(); }

    // The back key on the game screen opens the panel; it grows to full size.
    PauseLayer* openPause() {
        driver->pressKey(eng::KeyCode::KEY_BACK);
        // Outlasts the 0.3 s pop-up by 0.05 s, about three frames, so callers get a panel at full
        // scale. The sound log is cleared after the wait, so sounds made by opening do not count.
        driver->stepSeconds(0.35);
        driver->clearPlayedSounds();
        return panel();
    }
    PauseLayer* panel() const {
        // Null when no node carries the tag, and also when the tagged node is another kind of
        // panel, so a null result means that the pause panel is not open.
        return dynamic_cast<PauseLayer*>(driver->findByTag(KEY_BACK_PANEL_TAG));
    }

    void tapNode(eng::Node* node) { driver->tapNode(node); }
    void tapNamed(const std::string& name) { tapNode(driver->findByName(name)); }

    // Opens the panel and turns it to the settings face.
    void openSettings() {
        ASSERT_NE(openPause(), nullptr);
        tapNamed("settingsButton");
        // Outlasts the 0.5 s flip, so the settings face is at full width and its switches can be
        // tapped by position. The click of the settings button is cleared with the log.
        driver->stepSeconds(0.55);
        driver->clearPlayedSounds();
    }

    int timesPlayed(const std::string& path) const { return driver->timesPlayed(path); }

    // As a member it exists before SetUp() starts the game.
    testsupport::TestPlatformHost host;
};

TEST_F(PauseLayerTest, OpeningPausesTheGameAndTakesItsImagesAndAnInterstitial) {
    QxTextureManager* textures = QxTextureManager::getInstance();
    // Other screens may hold the same images, so the test compares with the counts from before:
    // one more while the panel is open, the same number again once it has gone.
    const int panelHolds = textures->getHoldCount("imgs/bgs/common_panel.png");
    const int boardHolds = textures->getHoldCount("imgs/bgs/common_board.png");
    // Forgets what the host was asked while the game started, so the interstitial counted below
    // comes from opening the panel.
    host.clearCalls();
    PauseLayer* layer = openPause();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), eng::Director::getInstance()->getRunningScene());
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PAUSE);
    EXPECT_EQ(host.callCount("showInterstitial"), 1);
    EXPECT_EQ(textures->getHoldCount("imgs/bgs/common_panel.png"), panelHolds + 1);
    EXPECT_EQ(textures->getHoldCount("imgs/bgs/common_board.png"), boardHolds + 1);
    EXPECT_FLOAT_EQ(layer->getPauseView()->getScale(), 1);
    EXPECT_TRUE(layer->getPauseView()->isVisible());
    EXPECT_FALSE(layer->getSettingView()->isVisible());

    // Closes the panel without a key event. The step lets the removal finish before the holds are
    // counted again; layer is not to be used after it.
    layer->keyBackHandler();
    driver->step();
    EXPECT_EQ(textures->getHoldCount("imgs/bgs/common_panel.png"), panelHolds);
    EXPECT_EQ(textures->getHoldCount("imgs/bgs/common_board.png"), boardHolds);
}

TEST_F(PauseLayerTest, BackKeyOnEitherFaceAndTheCloseButtonResumeAndRemoveThePanel) {
    const struct {
        const char* how;
        bool flipped;
        bool closeButton;  // else the back key
    } cases[] = {
        {"back key on the pause face", false, false},
        {"back key on the settings face", true, false},
        {"close button", true, true},
    };
    // All passes share one game. Each must end with the panel gone and the board playing, because
    // the next pass opens the panel again with the back key.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.flipped) {
            openSettings();
        } else {
            ASSERT_NE(openPause(), nullptr);
        }
        ASSERT_EQ(board()->getGameState(), GAME_STATE_PAUSE);
        if (c.closeButton) {
            tapNamed("closeButton");
        } else {
            driver->pressKey(eng::KeyCode::KEY_BACK);
        }
        driver->step();
        EXPECT_EQ(panel(), nullptr);
        EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
        // The helpers cleared the log after opening and flipping, so the one sound left is that of
        // the closing.
        EXPECT_EQ(timesPlayed(kButtonSound), 1);
    }
}

TEST_F(PauseLayerTest, FlipHidesThePauseViewAndShowsTheSettingsHalfWay) {
    PauseLayer* layer = openPause();
    ASSERT_NE(layer, nullptr);
    eng::Sprite* pauseView = layer->getPauseView();
    eng::Sprite* settingView = layer->getSettingView();
    // Both faces lie at the same place and turn together: the settings go from -1 to 1 in x scale,
    // the pause face from 1 to -1. Visibility changes hands half way, and without the mirrored
    // start the settings would end up reading backwards.
    EXPECT_FLOAT_EQ(settingView->getScaleX(), -1) << "mirrored until the flip";
    EXPECT_EQ(settingView->getPosition(), pauseView->getPosition());

    tapNamed("settingsButton");
    EXPECT_EQ(timesPlayed(kButtonSound), 1);
    // Brackets the moment of the swap: after 15 - 2 = 13 frames the pause face still shows, and
    // two frames later, at 15, the settings do. The remaining 30 - 15 = 15 frames finish the turn.
    driver->step(kFramesToHalfFlip - 2);
    EXPECT_TRUE(pauseView->isVisible());
    EXPECT_FALSE(settingView->isVisible());
    driver->step(2);
    EXPECT_FALSE(pauseView->isVisible());
    EXPECT_TRUE(settingView->isVisible());

    driver->step(kFramesToFullFlip - kFramesToHalfFlip);
    EXPECT_FLOAT_EQ(settingView->getScaleX(), 1) << "reads the right way round";
    EXPECT_FLOAT_EQ(pauseView->getScaleX(), -1);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PAUSE) << "the flip does not resume";
}

TEST_F(PauseLayerTest, FlipEndsOnTheSettingsAtFullWidthWhateverTheTimingOfTheTaps) {
    const struct {
        double firstTap;   // seconds after the panel opened; the pop-up takes 0.3 s
        double secondTap;  // seconds after the first tap; negative for none
    } cases[] = {
        {0.1, -1},   {0.2, -1},                 // while the panel still grows
        {0.35, 0.0}, {0.35, 0.1}, {0.35, 0.2},  // again while the pause face still shows
        {0.1, 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "first tap " << c.firstTap << " s, second " << c.secondTap << " s later");
        // Opens the panel without openPause(), whose 0.35 s wait would already be past the growth
        // that the early taps are meant to hit.
        driver->pressKey(eng::KeyCode::KEY_BACK);
        PauseLayer* layer = panel();
        ASSERT_NE(layer, nullptr);
        driver->stepSeconds(c.firstTap);
        tapNamed("settingsButton");
        if (c.secondTap >= 0) {
            driver->stepSeconds(c.secondTap);
            // The settings button sits on the pause face, so it can be tapped again as long as
            // that face shows. The latest second tap comes 0.2 s after the first, just under the
            // 0.25 s of the half flip.
            if (layer->getPauseView()->isVisible()) tapNamed("settingsButton");
        }
        // Longer than a whole pop-up and a whole flip one after the other, 0.3 + 0.5 = 0.8 s, so
        // whatever the taps started has ended.
        driver->stepSeconds(1);
        ASSERT_TRUE(layer->getSettingView()->isVisible());
        EXPECT_FALSE(layer->getPauseView()->isVisible());
        EXPECT_FLOAT_EQ(layer->getSettingView()->getScaleX(), 1);
        // The flip turns the x scale, so the height shows whether the growth was finished or cut
        // short by an early tap.
        EXPECT_FLOAT_EQ(layer->getSettingView()->getScaleY(), 1);
        EXPECT_FLOAT_EQ(layer->getPauseView()->getScaleX(), -1) << "turned from full size";
        driver->pressKey(eng::KeyCode::KEY_BACK);
        // An ASSERT, because the next pass needs the back key to open a new panel and not to close
        // this one.
        ASSERT_EQ(panel(), nullptr);
    }
}

TEST_F(PauseLayerTest, EachSwitchShowsItsValueAndIsStoredAtOnce) {
    GameData* data = GameData::getInstance();
    QxSoundEngine* sound = QxSoundEngine::getInstance();
    // get reads the live value and reread makes its owner load from the store again. Gesture and
    // shadow belong to GameData, sound to QxSoundEngine, so the reread differs.
    const struct {
        const char* name;
        std::function<bool()> get;
        std::function<void()> reread;
    } switches[] = {
        {"gestureSwitch", [&] { return data->getIsUseGuesture(); }, [&] { data->readData(); }},
        {"shadowSwitch", [&] { return data->getIsUsePredict(); }, [&] { data->readData(); }},
        {"soundSwitch", [&] { return sound->isSoundEnable(); }, [&] { sound->readData(); }},
    };
    openSettings();
    for (const auto& s : switches) {
        SCOPED_TRACE(s.name);
        auto* box = dynamic_cast<eng::CheckBox*>(driver->findByName(s.name));
        ASSERT_NE(box, nullptr);
        // Taken from the live value, so the test holds whichever way a switch starts.
        const bool before = s.get();
        EXPECT_EQ(box->isSelected(), before);
        tapNode(box);
        EXPECT_EQ(box->isSelected(), !before);
        EXPECT_EQ(s.get(), !before);
        // What was not flushed is forgotten: the value read back is the one on disk.
        eng::UserDefault::destroyInstance();
        s.reread();
        EXPECT_EQ(s.get(), !before) << "the store has the new value";
    }
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PAUSE);
}

TEST_F(PauseLayerTest, ShadowSwitchRemovesAndRestoresTheShadowWhileThePanelIsOpen) {
    // Looks the node up anew on each call: the switch removes the shadow and puts one back, so a
    // kept pointer could outlive its node.
    auto shadow = [] { return board()->getChildByTag(GameBoard::SHADOW_TAG); };
    // The shadow must be on at the start, or the two taps below would work the other way round.
    ASSERT_NE(shadow(), nullptr);
    openSettings();
    tapNamed("shadowSwitch");
    EXPECT_FALSE(GameData::getInstance()->getIsUsePredict());
    EXPECT_EQ(shadow(), nullptr);
    tapNamed("shadowSwitch");
    EXPECT_NE(shadow(), nullptr);
    EXPECT_NE(panel(), nullptr);
}

// Another window or tab saves all three switches the other way while this one has its
// settings open: once this one reads the store again, its switches show the new values
// and the board's drop shadow follows.
TEST_F(PauseLayerTest, TheOpenSettingsShowWhatAnotherWindowSaved) {
    GameData* data = GameData::getInstance();
    QxSoundEngine* sound = QxSoundEngine::getInstance();
    // Remembered before anything changes, as both the other window's values and the expected
    // results are derived from these three.
    const bool gesture = data->getIsUseGuesture(), shadow = data->getIsUsePredict(),
               soundOn = sound->isSoundEnable();
    openSettings();
    // The other run's file: made by saving the other values here, then putting this run's
    // own back in memory and on disk.
    const std::string path = eng::UserDefault::getStorePath();
    // Comparing with flipped inverts on demand: for gesture true, setAll(true) stores true !=
    // true, which is false, and setAll(false) stores true again. The single saveData() at the end
    // writes all three out.
    const auto setAll = [&](bool flipped) {
        data->setIsUseGuesture(gesture != flipped);
        data->setIsUsePredict(shadow != flipped);
        sound->setSoundEnable(soundOn != flipped);
        data->saveData();
    };
    setAll(true);
    std::ifstream in(path, std::ios::binary);
    const std::string theirs((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    // Closed before the same file is written again below.
    in.close();
    setAll(false);
    // From here the disk has the inverted values while memory has this run's own, so reload() has
    // something to change. The temporary stream closes at the end of the statement, before the
    // file is read.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << theirs;

    eng::UserDefault::getInstance()->reload();
    // Gives the switches and the board one frame to follow the new values.
    driver->step();
    const struct {
        const char* name;
        bool now;
    } switches[] = {
        {"gestureSwitch", !gesture}, {"shadowSwitch", !shadow}, {"soundSwitch", !soundOn}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.name);
        auto* box = dynamic_cast<eng::CheckBox*>(driver->findByName(s.name));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isSelected(), s.now);
    }
    EXPECT_EQ(board()->getChildByTag(GameBoard::SHADOW_TAG) != nullptr, !shadow);
    // A tap goes on from what it shows.
    tapNamed("gestureSwitch");
    // The box showed the opposite of gesture, so one tap returns to the first value: true became
    // false with the reload and is true again after the tap.
    EXPECT_EQ(data->getIsUseGuesture(), gesture);
}

TEST_F(PauseLayerTest, SoundSwitchClickPlaysBeforeTheSwitchTakesEffect) {
    openSettings();
    // The order of click and switch is what is measured. Click first gives one sound when
    // switching off and none when switching on; the reverse order would give none and one.
    tapNamed("soundSwitch");
    EXPECT_FALSE(QxSoundEngine::getInstance()->isSoundEnable());
    EXPECT_EQ(timesPlayed(kButtonSound), 1) << "heard while the sound was still on";

    driver->clearPlayedSounds();
    tapNamed("soundSwitch");
    EXPECT_TRUE(QxSoundEngine::getInstance()->isSoundEnable());
    EXPECT_EQ(timesPlayed(kButtonSound), 0) << "silent: sound was off when it was played";
}

TEST_F(PauseLayerTest, RestartKeepsTheModeAndStartsAtLevelOneWithNoRows) {
    // SetUp() started a classic game. Changing to another mode first makes a restart that fell
    // back to classic visible.
    leaveToMenu();
    startGame(GAME_MODE_GROW);
    GameData* data = GameData::getInstance();
    // A recognisable record, which has to survive the restart that clears the level and the rows.
    data->bestRecords[GAME_MODE_GROW] = 777;
    for (int i = 0; i < 4; ++i) data->cleanUpRowsHandler(4);  // 16 rows: level 2
    ASSERT_EQ(data->getPlayerLevel(), 2);
    ASSERT_NE(openPause(), nullptr);

    tapNamed("restartButton");
    driver->step();
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(timesPlayed(kButtonSound), 1);
    EXPECT_EQ(data->getGameMode(), GAME_MODE_GROW);
    EXPECT_EQ(data->getPlayerLevel(), 1);
    EXPECT_EQ(data->getLevelRemoveRowCount(), 0);
    EXPECT_EQ(data->bestRecords[GAME_MODE_GROW], 777);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
}

TEST_F(PauseLayerTest, ExitLeavesAnInterruptedGameThatTheMenuOffersToContinue) {
    board()->moveCurrentBlockDown();  // one settled piece to come back to
    driver->step();
    ASSERT_NE(openPause(), nullptr);
    tapNamed("exitButton");
    EXPECT_EQ(timesPlayed(kButtonSound), 1);
    // Two frames for the scene change, as in leaveToMenu().
    driver->step(2);
    ASSERT_NE(dynamic_cast<MenuScene*>(eng::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_FALSE(GameData::getInstance()->getIsInGame()) << "the game screen was released";
    // The game is no longer running but its level data is kept, and with that the play button
    // leads to the continue prompt and not to the mode choice.
    EXPECT_TRUE(GameData::getInstance()->isHasLevelData());

    tapNamed("playButton");
    EXPECT_NE(dynamic_cast<PlayConfirmLayer*>(driver->findByTag(KEY_BACK_PANEL_TAG)), nullptr);
}

TEST_F(PauseLayerTest, TouchesOnTheDimmedGameDoNotReachIt) {
    ASSERT_NE(openPause(), nullptr);
    const eng::Vec2 outside{40, 1300};  // above the panel's top-left corner
    // Press and release are sent apart with a frame between them, because a press that got through
    // to the board would show while the finger is down.
    driver->touchDown(outside);
    driver->step();
    EXPECT_FALSE(board()->getIsPress()) << "the game screen heard the touch";
    driver->touchUp(outside);
    driver->step();
    // The touch must not act on the panel either: it stays open and the game stays paused.
    EXPECT_NE(panel(), nullptr);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PAUSE);
}

}  // namespace
