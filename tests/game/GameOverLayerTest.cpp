// The game-over panel as the board raises it at the end of a game: the score
// and the best record of the mode, the host's service buttons, a new game from
// OK or the back key, the way home, and a panel that keeps its touches.

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
#include "pieces/BlockGroupFactory.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"
#include "screens/GameOverLayer.h"
#include "services/QxAnimationManager.h"
#include "services/QxSoundEngine.h"
#include "services/QxTextManager.h"
#include "services/QxTextureManager.h"
#include "ui/Menu.h"

namespace {

constexpr char kButtonSound[] = "sounds/effect_button.wav";
constexpr char kPanelImage[] = "imgs/bgs/common_panel.png";

// The usual path through a test is enterGame, then endGameWith, then checks or taps inside the
// panel. host stands in for the platform, so its settings decide which service buttons the panel
// offers and its call log shows what they did.
class GameOverLayerTest : public testsupport::InGameTest {
protected:
    // The assertion ends just this helper when it fails. It is here because endGameWith goes
    // through board() without a check of its own.
    void enterGame(GAME_MODE mode = GAME_MODE_CLASSIC) {
        driver->enterGame(mode);
        ASSERT_NE(board(), nullptr);
    }

    // The game ends with score points: the board enters its game-over state and the panel
    // comes up; it is given time to grow.
    GameOverLayer* endGameWith(int score) {
        // Points come from dealt pieces, ten at a time, on top of the first piece's ten. A score
        // is thus met exactly only if it is a multiple of ten and at least 10: 120 ends at 120,
        // but 0 leaves the game at 10.
        GameData* data = GameData::getInstance();
        while (data->getLevelScore() < score) data->addABlockGroupHandler();
        // Setting the state is enough to raise the panel; the board need not really be full.
        board()->setGameState(GAME_STATE_OVER);
        driver->step();
        // Just over the third of a second the panel takes to grow. Before that its buttons are
        // still scaled down and a tap could miss them.
        driver->stepSeconds(0.35);
        // Sounds from the game itself are dropped, so a test counts those made after the panel
        // came up.
        driver->clearPlayedSounds();
        return panel();
    }

    // Goes through the singleton each time, since tests that loop over cases enter a new game and
    // thereby get another board.
    static GameBoard* board() { return GameLayer::getInstance()->getGameBoard(); }
    // Null when no node has the tag, and also when the tagged panel is of another kind, since the
    // tag is shared with the pause panel.
    GameOverLayer* panel() const {
        return dynamic_cast<GameOverLayer*>(driver->findByTag(KEY_BACK_PANEL_TAG));
    }
    // The named node inside the panel (the game screen below has names of its own).
    eng::Node* inPanel(const std::string& name) const {
        // A name alone is not enough, so each match is followed up through its parents until the
        // panel is met. Without a panel, layer is null, no ancestor equals it, and nothing is
        // found.
        GameOverLayer* layer = panel();
        return driver->find([&](eng::Node* node) {
            if (node->getName() != name) return false;
            for (eng::Node* up = node; up; up = up->getParent()) {
                if (up == layer) return true;
            }
            return false;
        });
    }
    // A missing label gives a text that no score can equal, so the comparison fails with a
    // readable message instead of a crash on null.
    std::string labelText(const std::string& name) const {
        auto* label = dynamic_cast<eng::Label*>(inPanel(name));
        return label ? label->getString() : "<none>";
    }

    void tapNode(eng::Node* node) { driver->tapNode(node); }
    void tapNamed(const std::string& name) { tapNode(inPanel(name)); }

    int timesPlayed(const std::string& path) const { return driver->timesPlayed(path); }

    testsupport::TestPlatformHost host;
};

TEST_F(GameOverLayerTest, ShowsTheScoreAndTheBestRecordOfTheModeThatWasPlayed) {
    const struct {
        const char* what;
        GAME_MODE mode;
        int score, best;
        const char* shownBest;
    } cases[] = {
        {"beats the best", GAME_MODE_GROW, 120, 50, "120"},
        {"does not beat it", GAME_MODE_MOVE, 40, 5000, "5000"},
        {"equals it", GAME_MODE_CLASSIC, 60, 60, "60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lets go of the last case's game screen, so that board() finds the one enterGame is about
        // to make.
        GameLayer::releaseInstance();
        // A store of its own for each case: what the last case saved is higher than some
        // bests here, and a save never takes a saved best score back down.
        std::filesystem::remove(eng::UserDefault::getStorePath());
        // The file is gone, but the values read from it are still in memory; they must go too or
        // the next save would bring them back.
        eng::UserDefault::destroyInstance();
        enterGame(c.mode);
        GameData* data = GameData::getInstance();
        // Fills every mode with a number no case expects, so a panel that reads another mode's
        // record shows 9999.
        for (int mode = 0; mode < GameData::MODE_COUNT; ++mode) data->bestRecords[mode] = 9999;
        data->bestRecords[c.mode] = c.best;
        ASSERT_NE(endGameWith(c.score), nullptr);
        EXPECT_EQ(labelText("scoreLabel"), std::to_string(c.score));
        EXPECT_EQ(labelText("bestRecordLabel"), c.shownBest);
        EXPECT_EQ(data->bestRecords[c.mode], std::max(c.score, c.best)) << "the game was closed";
        EXPECT_FALSE(data->isHasLevelData());
        // A panel left over would be found by its tag in place of the next case's.
        panel()->removeFromParent();
    }
}

TEST_F(GameOverLayerTest, AModeOutsideTheTableShowsTheScoreAsTheBest) {
    enterGame();
    GameData* data = GameData::getInstance();
    for (int& best : data->bestRecords) best = 9999;
    data->setGameMode(static_cast<GAME_MODE>(7));  // as a tampered store could leave it
    ASSERT_NE(endGameWith(30), nullptr);
    // Mode 7 has no record to compare with, so the score of 30 stands as the best; indexing the
    // table with 7 would read past its end.
    EXPECT_EQ(labelText("bestRecordLabel"), "30");
    for (int best : data->bestRecords) EXPECT_EQ(best, 9999);
}

TEST_F(GameOverLayerTest, ServiceButtonsFollowTheHostWithTheGapForTheirCount) {
    const struct {
        bool moreGame, rate;
        std::vector<std::string> buttons;
    } cases[] = {
        {false, false, {"homeButton"}},
        {true, false, {"homeButton", "moreGameButton"}},
        {false, true, {"homeButton", "rateButton"}},
        {true, true, {"homeButton", "moreGameButton", "rateButton"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons.size());
        GameLayer::releaseInstance();
        enterGame();
        // The host is set before the game ends, because the panel picks its buttons when it is
        // raised.
        host.setShowMoreGame(c.moreGame);
        host.setShowRate(c.rate);
        ASSERT_NE(endGameWith(0), nullptr);
        auto* menu = inPanel("serviceMenu");
        ASSERT_NE(menu, nullptr);
        std::vector<std::string> names;
        for (eng::Node* item : menu->getChildren()) names.push_back(item->getName());
        EXPECT_EQ(names, c.buttons);
        // The gap shrinks as buttons are added: 30 points for two buttons, 15 for three, none for
        // four.
        const float gap = 15.0f * static_cast<float>(4 - c.buttons.size());
        const auto& items = menu->getChildren();
        // Starts at the second button, so the case with homeButton alone checks no gap.
        for (size_t i = 1; i < items.size(); ++i) {
            // Measured from the right edge of one button to the left edge of the next, so the
            // width of the buttons does not matter.
            const float between =
                items[i]->getBoundingBox().getMinX() - items[i - 1]->getBoundingBox().getMaxX();
            EXPECT_NEAR(between, gap, 0.01) << i;
        }
        panel()->removeFromParent();
    }
    // The host offers no leaderboard, so four buttons (and no gap) never come up.
    EXPECT_FLOAT_EQ(GameOverLayer::serviceGap(4), 0);
}

TEST_F(GameOverLayerTest, ServiceButtonsCallTheHostAndLeaveThePanelUp) {
    host.setShowMoreGame(true);
    host.setShowRate(true);
    enterGame();
    ASSERT_NE(endGameWith(0), nullptr);
    const struct {
        const char* button;
        const char* method;
    } cases[] = {{"moreGameButton", "showMoreGame"}, {"rateButton", "gotoRate"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Raising the panel calls the host as well, for instance for the interstitial, and the
        // previous button left its own call and sound.
        host.clearCalls();
        driver->clearPlayedSounds();
        tapNamed(c.button);
        EXPECT_EQ(host.callCount(c.method), 1);
        EXPECT_EQ(timesPlayed(kButtonSound), 1);
        // The panel has to stay for the second button too, which is tapped on the same one.
        EXPECT_NE(panel(), nullptr);
    }
}

TEST_F(GameOverLayerTest, OkAndTheBackKeyStartANewGameInTheSameModeWithTheButtonSound) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "OK button");
        GameLayer::releaseInstance();
        enterGame(GAME_MODE_EXPEND);
        // Ends with 200 points, so the 10 checked below can only come from a game that started
        // over.
        ASSERT_NE(endGameWith(200), nullptr);
        if (backKey) {
            driver->pressKey(eng::KeyCode::KEY_BACK);
        } else {
            tapNamed("okButton");
        }
        // Gives the panel a frame to go and the new game to start before either is looked at.
        driver->step();
        EXPECT_EQ(panel(), nullptr);
        // Both ways must sound once; the back key has no button of its own that would play it.
        EXPECT_EQ(timesPlayed(kButtonSound), 1);
        EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
        EXPECT_EQ(GameData::getInstance()->getGameMode(), GAME_MODE_EXPEND);
        EXPECT_EQ(GameData::getInstance()->getLevelScore(), 10) << "only the first piece";
    }
}

TEST_F(GameOverLayerTest, ATouchOnTheDimmedAreaDoesNotReachTheGame) {
    enterGame();
    ASSERT_NE(endGameWith(0), nullptr);
    const eng::Vec2 outside{40, 1300};  // above the panel's top-left corner
    driver->touchDown(outside);
    // A frame passes with the finger down, so the press would have had time to reach the board
    // under the panel.
    driver->step();
    EXPECT_FALSE(board()->getIsPress()) << "the game screen heard the touch";
    driver->touchUp(outside);
    driver->step();
    EXPECT_NE(panel(), nullptr);
    // Neither the touch nor its release counts as a button, and the panel is not closed by a tap
    // beside it.
    EXPECT_EQ(timesPlayed(kButtonSound), 0);
}

TEST_F(GameOverLayerTest, ThePanelGrowsFromNothingInAThirdOfASecond) {
    enterGame();
    host.clearCalls();
    QxTextureManager* textures = QxTextureManager::getInstance();
    // Other holders may keep the image loaded, so the count is compared with what it was before
    // and not with a fixed number.
    const int holds = textures->getHoldCount(kPanelImage);
    // endGameWith is not used here: it lets the panel grow, and this test needs it before the
    // first frame.
    board()->setGameState(GAME_STATE_OVER);
    eng::Node* grown = inPanel("gameOverPanel");
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->getScale(), 0);
    EXPECT_EQ(host.callCount("showInterstitial"), 1);
    EXPECT_EQ(textures->getHoldCount(kPanelImage), holds + 1);
    // Nine frames at 60 a second: the scale must be on its way, neither still 0 nor already 1.
    driver->step(9);  // 0.15 s
    EXPECT_GT(grown->getScale(), 0);
    EXPECT_LT(grown->getScale(), 1);
    // Eighteen frames make 0.3 s in total, by which time the full scale must be reached.
    driver->step(9);
    EXPECT_FLOAT_EQ(grown->getScale(), 1);

    panel()->keyBackHandler();
    driver->step();
    // Closing gives back the one hold taken on opening. A hold kept here would add up with every
    // game played.
    EXPECT_EQ(textures->getHoldCount(kPanelImage), holds);
}

TEST_F(GameOverLayerTest, HomeGoesToTheMenuAndReleasesTheGameScreen) {
    enterGame();
    ASSERT_NE(endGameWith(0), nullptr);
    tapNamed("homeButton");
    EXPECT_EQ(timesPlayed(kButtonSound), 1);
    // The tap only asks for the scene change; the frames let the menu become the running scene and
    // the game screen go.
    driver->step(2);
    EXPECT_NE(dynamic_cast<MenuScene*>(eng::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_FALSE(GameData::getInstance()->getIsInGame()) << "the game screen was released";
}

}  // namespace
