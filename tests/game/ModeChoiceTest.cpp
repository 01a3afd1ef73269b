// The mode choice and the continue prompt over the booted menu: choosing a mode
// starts its game, taps outside and inside the panels, continuing and
// discarding an interrupted game, and the back key.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "TestDriver.h"
#include "TestPlatformHost.h"
#include "app/AppDelegate.h"
#include "app/GameScene.h"
#include "app/MenuScene.h"
#include "app/QxKeyBackListener.h"
#include "board/GameBoard.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "menus/ChooseLevelLayer.h"
#include "menus/HelpLayer.h"
#include "menus/PlayConfirmLayer.h"
#include "pieces/BaseBlock.h"
#include "pieces/BlockGroupFactory.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"
#include "services/QxAnimationManager.h"
#include "services/QxSoundEngine.h"
#include "services/QxTextManager.h"
#include "services/QxTextureManager.h"
#include "ui/MenuItem.h"

namespace {

// These tests boot the game to its menu, press play, and work on the panel that opens: the mode
// choice, or the continue prompt when GameData holds an interrupted game. openFromPlay() is the
// common way in; it waits until the panel has its full size and forgets the sounds so far, so
// later sound counts cover only what the test does to the panel. Panels are recognised by a tag on
// a direct child of the running scene and then told apart by type. Several tests reuse one booted
// game over many passes, so they must close the panel before pressing play again.
constexpr char kButtonSound[] = "sounds/effect_button.wav";
constexpr double kPanelGrown = 0.35;  // the panels grow in 0.3 s

class ModeChoiceTest : public ::testing::Test {
protected:
    // Also called by hand from the test that needs a new game for each mode.
    void SetUp() override {
        driver = std::make_unique<testsupport::TestDriver>(
            [] { return std::make_unique<AppDelegate>(); });
        ASSERT_TRUE(driver->launched());
        driver->step();
    }

    void TearDown() override { driver.reset(); }

    // An interrupted game in the grow mode with one cell, stored as a pause stores it.
    static void storeInterruptedGame() {
        GameData* data = GameData::getInstance();
        // Mode and cell have to be in place before the save, which is what puts them in the store.
        // The first index is the row and the second the column, so this is the cell at column 3,
        // row 0, with colour 5.
        data->setGameMode(GAME_MODE_GROW);
        data->levelBoardData[0][3] = 5;
        data->saveCurrentLeveData();
    }

    static eng::Vec2 centreOf(eng::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    // The null check comes first because centreOf dereferences the node.
    void tapNode(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        driver->tap(centreOf(node));
    }

    // Taps play and lets the panel that opens grow to full size.
    void openFromPlay() {
        tapNode(driver->findByName("playButton"));
        // Until the panel has finished growing, its buttons and edges are not yet where a tap
        // computed from them should go.
        driver->stepSeconds(kPanelGrown);
        driver->clearPlayedSounds();
    }

    eng::Node* openPanel() const {
        for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren()) {
            if (child->getTag() == KEY_BACK_PANEL_TAG) return child;
        }
        return nullptr;
    }

    template <typename T>
    T* panelOf() const {
        // Null both when no panel is open and when the open one is of another type.
        return dynamic_cast<T*>(openPanel());
    }

    eng::Node* modeButton(int mode) const {
        // The tag alone is a small number that other nodes may carry, hence the checks on type and
        // on the parent's name. The type check comes first so that getParent() is used only on
        // menu items, not on a root node without a parent.
        return driver->find([mode](eng::Node* n) {
            return dynamic_cast<eng::MenuItem*>(n) && n->getTag() == mode &&
                   n->getParent()->getName() == "modeMenu";
        });
    }

    bool menuIsRunning() const {
        return dynamic_cast<MenuScene*>(eng::Director::getInstance()->getRunningScene());
    }

    int timesPlayed(const std::string& path) const { return driver->timesPlayed(path); }

    testsupport::TestPlatformHost host;
    std::unique_ptr<testsupport::TestDriver> driver;
};

TEST_F(ModeChoiceTest, EachModeButtonSetsItsModeAndTheGameSceneFollowsOneFrameLater) {
    for (int mode = GAME_MODE_CLASSIC; mode <= GAME_MODE_EXPEND; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        // The framework has already booted the game for the first mode; the later ones boot here,
        // after the TearDown() that ends each pass.
        if (mode != GAME_MODE_CLASSIC) SetUp();
        openFromPlay();
        eng::Node* button = modeButton(mode);
        ASSERT_NE(button, nullptr);
        // The touch is sent in pieces because a full tap also runs frames, as the continue test
        // shows by finding the game scene right after one. Here no frame runs after the release,
        // so the mode can be seen already set while the menu is still the running scene.
        driver->touchDown(centreOf(button));
        driver->step();
        driver->touchUp(centreOf(button));
        EXPECT_EQ(GameData::getInstance()->getGameMode(), mode);
        EXPECT_EQ(timesPlayed(kButtonSound), 1);
        EXPECT_TRUE(menuIsRunning()) << "the swap waits for the next frame";
        driver->step();
        EXPECT_NE(dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene()),
                  nullptr);
        TearDown();
    }
}

// One touch from press to release. The last two cases differ only in direction and show that the
// release point decides, not the press.
struct PanelTapCase {
    const char* what;
    eng::Vec2 from, to;  // as fractions of the panel rectangle, from its lower-left corner
    bool closes;
};

TEST_F(ModeChoiceTest, ATapEndingOutsideThePanelClosesItWithTheButtonSoundOnlyThat) {
    const PanelTapCase cases[] = {
        {"inside the panel, off the buttons", {0.03f, 0.03f}, {0.03f, 0.03f}, false},
        {"on the title", {0.5f, 0.93f}, {0.5f, 0.93f}, false},
        {"below the panel", {0.5f, -0.05f}, {0.5f, -0.05f}, true},
        {"from inside to outside", {0.03f, 0.5f}, {-0.05f, 0.5f}, true},
        {"from outside to inside", {-0.05f, 0.5f}, {0.03f, 0.5f}, false},
    };
    for (const PanelTapCase& c : cases) {
        SCOPED_TRACE(c.what);
        openFromPlay();
        auto* choose = panelOf<ChooseLevelLayer>();
        ASSERT_NE(choose, nullptr);
        const eng::Rect rect = choose->getPanelRect();
        // Turns fractions into window points: {0.5, -0.05} is halfway across and a twentieth of
        // the panel's height below its lower edge.
        auto at = [&rect](eng::Vec2 f) {
            return rect.origin + eng::Vec2(rect.size.width * f.x, rect.size.height * f.y);
        };
        driver->swipe(at(c.from), at(c.to), 2);
        EXPECT_EQ(openPanel() == nullptr, c.closes);
        EXPECT_EQ(timesPlayed(kButtonSound), c.closes ? 1 : 0);
        // Neither closing the panel nor touching it beside the buttons may choose a mode.
        EXPECT_EQ(GameData::getInstance()->getGameMode(), GAME_MODE_NONE);
        // Cases that leave the panel open close it here, because the next pass needs the bare menu
        // to press play again.
        if (openPanel()) driver->pressKey(eng::KeyCode::KEY_BACK);
    }
    // Checked once after all passes, so a hold left behind by any one of the five openings would
    // still show in the count.
    EXPECT_EQ(QxTextureManager::getInstance()->getHoldCount("imgs/bgs/common_panel.png"), 0)
        << "closed panels give their images back";
}

TEST_F(ModeChoiceTest, TheOpenPanelSwallowsTouchesMeantForTheMenuBelow) {
    openFromPlay();
    // The help button lies outside the panel: the tap closes the panel and nothing else.
    tapNode(driver->findByName("helpButton"));
    EXPECT_EQ(openPanel(), nullptr);
    // The one sound is the panel closing. Had the touch gone through, the help would have opened
    // as a new panel or a second sound would have been played.
    EXPECT_EQ(timesPlayed(kButtonSound), 1);
}

TEST_F(ModeChoiceTest, ContinueResumesTheStoredGameInItsStoredMode) {
    storeInterruptedGame();
    openFromPlay();
    ASSERT_NE(panelOf<PlayConfirmLayer>(), nullptr);
    tapNode(driver->findByName("continueButton"));
    // Checked before the board is touched, because GameLayer::getInstance() is dereferenced below.
    ASSERT_NE(dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_EQ(GameData::getInstance()->getGameMode(), GAME_MODE_GROW);
    EXPECT_EQ(GameData::getInstance()->levelBoardData[0][3], 5);
    GameBoard* board = GameLayer::getInstance()->getGameBoard();
    ASSERT_NE(board, nullptr);
    // Here the column comes first, the reverse of levelBoardData, so (3, 0) is the cell stored at
    // [0][3].
    BaseBlock* cell = board->getBlockAtGrid(3, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getColorIndex(), 5);
    // A new game in the grow mode begins with rubble, so an empty corner shows that the stored
    // board was loaded and not mixed with a new one.
    EXPECT_EQ(board->getBlockAtGrid(0, 0), nullptr) << "no fresh rubble over the stored game";
}

TEST_F(ModeChoiceTest, NewGameDiscardsTheInterruptedGameAndLeadsToTheModeChoice) {
    storeInterruptedGame();
    openFromPlay();
    tapNode(driver->findByName("newGameButton"));
    // The prompt must be gone and not merely covered. openPanel() returns just the first tagged
    // child, so the second check searches the whole tree.
    EXPECT_NE(panelOf<ChooseLevelLayer>(), nullptr);
    EXPECT_EQ(driver->find([](eng::Node* n) { return dynamic_cast<PlayConfirmLayer*>(n); }),
              nullptr);
    EXPECT_FALSE(GameData::getInstance()->isHasLevelData());

    // Closed without choosing: the next play goes straight to the mode choice...
    driver->pressKey(eng::KeyCode::KEY_BACK);
    ASSERT_EQ(openPanel(), nullptr);
    openFromPlay();
    EXPECT_NE(panelOf<ChooseLevelLayer>(), nullptr);
    driver->pressKey(eng::KeyCode::KEY_BACK);

    // ...and leaving through the back key removes the game from the store too.
    driver->pressKey(eng::KeyCode::KEY_BACK);
    ASSERT_EQ(host.callCount("showExitView"), 1);
    // The game had been saved earlier, so clearing it in memory alone would bring it back on this
    // reload. It stays away because the back key on the bare menu saves the emptied data.
    GameData::releaseInstance();
    EXPECT_FALSE(GameData::getInstance()->isHasLevelData());
}

TEST_F(ModeChoiceTest, ATapOutsideTheContinuePromptDoesNothing) {
    storeInterruptedGame();
    openFromPlay();
    // Even on the help button of the menu below.
    tapNode(driver->findByName("helpButton"));
    // Two points outside the prompt, one on a button and one on plain menu. Unlike the mode
    // choice, this panel stays open for both, and the silence shows that the button below heard
    // nothing.
    tapNode(driver->findByName("title"));
    EXPECT_NE(panelOf<PlayConfirmLayer>(), nullptr);
    EXPECT_TRUE(driver->playedSounds().empty());
    EXPECT_EQ(driver->find([](eng::Node* n) { return dynamic_cast<HelpLayer*>(n); }), nullptr);
}

TEST_F(ModeChoiceTest, TheCloseButtonClosesTheContinuePromptKeepingTheGame) {
    storeInterruptedGame();
    openFromPlay();
    tapNode(driver->findByName("closeButton"));
    EXPECT_EQ(openPanel(), nullptr);
    EXPECT_EQ(timesPlayed(kButtonSound), 1);
    // Closing is not discarding: the game is still on offer the next time play is pressed.
    EXPECT_TRUE(GameData::getInstance()->isHasLevelData());
    EXPECT_EQ(QxTextureManager::getInstance()->getHoldCount("imgs/bgs/play_confirm_bg.png"), 0);
}

TEST_F(ModeChoiceTest, BackClosesEitherPanelSilently) {
    // The order matters because both passes share one booted game. The stored game survives the
    // closing, so with the passes swapped the prompt would open both times.
    for (bool interrupted : {false, true}) {
        SCOPED_TRACE(interrupted ? "continue prompt" : "mode choice");
        if (interrupted) storeInterruptedGame();
        openFromPlay();
        ASSERT_NE(openPanel(), nullptr);
        driver->pressKey(eng::KeyCode::KEY_BACK);
        EXPECT_EQ(openPanel(), nullptr);
        EXPECT_TRUE(driver->playedSounds().empty());
        EXPECT_TRUE(menuIsRunning());
        EXPECT_EQ(GameData::getInstance()->isHasLevelData(), interrupted);
    }
    // Both back presses were used up by the panels, so neither reached the menu's own handling.
    EXPECT_EQ(host.callCount("showExitView"), 0);
}

}  // namespace
