// The game played as a person would: only taps on the real buttons, with time
// passing frame by frame. One whole game in each mode, and a tour of every
// screen and panel on the way, each written as a screenshot into the build's
// screens/ folder to be looked at.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "TestDriver.h"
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
#include "pieces/BlockGroupFactory.h"
#include "scene/Label.h"
#include "screens/GameLayer.h"
#include "screens/GameOverLayer.h"
#include "screens/PauseLayer.h"
#include "services/QxAnimationManager.h"
#include "services/QxSoundEngine.h"
#include "services/QxTextManager.h"
#include "services/QxTextureManager.h"

namespace {

using testsupport::TestDriver;

constexpr float W = 750;
constexpr float H = 1334;
constexpr double kPopUp = 0.4;     // panels grow in 0.3 s
constexpr int kStepLimit = 20000;  // pieces steered plus frames waited; ends a stuck game

// The four control buttons and the pause button, where the game screen puts them.
const eng::Vec2 kLeft{0.12f * W, 0.08f * H};
const eng::Vec2 kRight{0.375f * W, 0.08f * H};
const eng::Vec2 kTurn{0.63f * W, 0.08f * H};
const eng::Vec2 kDrop{0.88f * W, 0.08f * H};
const eng::Vec2 kPause{0.88f * W, 0.95f * H};

template <typename T>
bool isA(eng::Node* node) {
    return dynamic_cast<T*>(node) != nullptr;
}

// A point of node given as fractions of its content size, in window points.
eng::Vec2 pointIn(eng::Node* node, float fx, float fy) {
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width * fx, size.height * fy});
}

// The first node called name under root, depth first; nullptr when none (or no root).
eng::Node* findIn(eng::Node* root, const std::string& name) {
    if (!root) return nullptr;
    for (eng::Node* child : root->getChildren()) {
        if (child->getName() == name) return child;
        if (eng::Node* found = findIn(child, name)) return found;
    }
    return nullptr;
}

class PlayThroughTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(SCREENSHOT_DIR);
        driver_ = std::make_unique<TestDriver>([] { return std::make_unique<AppDelegate>(); });
        ASSERT_TRUE(driver_->launched());
        driver_->step();
    }

    void TearDown() override { driver_.reset(); }

    void shoot(const std::string& name) {
        EXPECT_TRUE(driver_->screenshot(std::string(SCREENSHOT_DIR) + "/" + name + ".png")) << name;
    }

    template <typename T>
    T* shown() const {
        return dynamic_cast<T*>(driver_->find(isA<T>));
    }

    eng::Node* named(const std::string& name) const { return driver_->findByName(name); }

    static bool inMenuScene() {
        return isA<MenuScene>(eng::Director::getInstance()->getRunningScene());
    }
    static bool inGameScene() {
        return isA<GameScene>(eng::Director::getInstance()->getRunningScene());
    }
    static GameBoard* board() { return GameLayer::getInstance()->getGameBoard(); }

    void tapNamed(const std::string& name) {
        eng::Node* node = named(name);
        ASSERT_NE(node, nullptr) << name;
        driver_->tap(pointIn(node, 0.5f, 0.5f));
    }

    // From the menu: play, then the mode's button in the mode choice.
    void startFromMenu(GAME_MODE mode, const std::string& shotOfTheChoice = "") {
        ASSERT_TRUE(inMenuScene());
        tapNamed("playButton");
        driver_->stepSeconds(kPopUp);
        ASSERT_NE(shown<ChooseLevelLayer>(), nullptr);
        if (!shotOfTheChoice.empty()) shoot(shotOfTheChoice);
        eng::Node* modeMenu = named("modeMenu");
        ASSERT_NE(modeMenu, nullptr);
        eng::Node* button = modeMenu->getChildByTag(mode);
        ASSERT_NE(button, nullptr);
        driver_->tap(pointIn(button, 0.5f, 0.5f));
        driver_->step(2);
        ASSERT_TRUE(inGameScene());
        EXPECT_EQ(GameData::getInstance()->getGameMode(), mode);
    }

    void closeFirstGameHelp(const std::string& shot = "") {
        driver_->stepSeconds(kPopUp);
        HelpLayer* help = shown<HelpLayer>();
        ASSERT_NE(help, nullptr) << "the first game begins with the help";
        EXPECT_EQ(board()->getGameState(), GAME_STATE_NONE);
        if (!shot.empty()) shoot(shot);
        tapNamed("arrowButton");
        driver_->stepSeconds(kPopUp);
        EXPECT_EQ(shown<HelpLayer>(), nullptr);
        EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    }

    // One piece steered as a player might: a few shifts and turns, a short wait, a drop.
    void steerOnePiece(int piece) {
        const eng::Vec2 moves[] = {kLeft, kRight, kTurn};
        const int count = piece % 4;
        for (int i = 0; i < count; ++i) {
            driver_->tap(moves[(piece + i) % 3]);
            driver_->step(3);
        }
        driver_->stepSeconds(0.3);
        driver_->tap(kDrop);
        driver_->step(5);
    }

    // Plays until the game-over panel is up; false when the game never ends. finalScore is
    // the score as it stood when the game ended (the panel then clears the game's data).
    bool playToTheEnd(int& finalScore) {
        for (int step = 0; driver_->find(isA<GameOverLayer>) == nullptr; ++step) {
            finalScore = GameData::getInstance()->getLevelScore();
            if (board()->getGameState() == GAME_STATE_PLAYING) {
                steerOnePiece(step);
            } else {
                driver_->step();
            }
            if (step > kStepLimit) return false;
        }
        driver_->stepSeconds(kPopUp);
        return true;
    }

    std::unique_ptr<TestDriver> driver_;
};

class WholeGameOfEachMode : public PlayThroughTest,
                            public ::testing::WithParamInterface<GAME_MODE> {};

TEST_P(WholeGameOfEachMode, PlayedFromTheMenuToTheGameOverPanelAndHome) {
    const GAME_MODE mode = GetParam();
    const std::string tag = std::to_string(static_cast<int>(mode));
    startFromMenu(mode);
    closeFirstGameHelp();
    int score = 0;
    ASSERT_TRUE(playToTheEnd(score));
    shoot("game_over_mode" + tag);
    EXPECT_GT(score, 10 * 5) << "pieces were dealt and dropped";
    auto* shownScore = dynamic_cast<eng::Label*>(findIn(named("gameOverPanel"), "scoreLabel"));
    ASSERT_NE(shownScore, nullptr);
    EXPECT_EQ(shownScore->getString(), std::to_string(score));

    tapNamed("homeButton");
    driver_->step(2);
    ASSERT_TRUE(inMenuScene());
    EXPECT_GE(GameData::getInstance()->bestRecords[mode], score);
    EXPECT_FALSE(GameData::getInstance()->isHasLevelData()) << "an ended game is not offered";

    // The second game of the run starts at once, without the help.
    startFromMenu(mode);
    EXPECT_EQ(shown<HelpLayer>(), nullptr);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
}

INSTANTIATE_TEST_SUITE_P(Modes, WholeGameOfEachMode,
                         ::testing::Values(GAME_MODE_CLASSIC, GAME_MODE_GROW, GAME_MODE_MOVE,
                                           GAME_MODE_EXPEND));

TEST_F(PlayThroughTest, EveryScreenAndPanelOnTheWay) {
    shoot("01_menu");
    tapNamed("helpButton");
    driver_->stepSeconds(kPopUp);
    ASSERT_NE(shown<HelpLayer>(), nullptr);
    shoot("02_help_from_menu");
    tapNamed("backButton");
    driver_->stepSeconds(kPopUp);
    EXPECT_EQ(shown<HelpLayer>(), nullptr);

    startFromMenu(GAME_MODE_CLASSIC, "03_mode_choice");
    closeFirstGameHelp("04_help_first_game");
    for (int piece = 0; piece < 4; ++piece) steerOnePiece(piece);
    driver_->stepSeconds(1);
    EXPECT_NE(board()->getChildByTag(GameBoard::SHADOW_TAG), nullptr) << "the drop shadow";
    shoot("05_game");

    driver_->tap(kPause);
    driver_->stepSeconds(kPopUp);
    ASSERT_NE(shown<PauseLayer>(), nullptr);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PAUSE);
    shoot("06_pause");
    tapNamed("settingsButton");
    driver_->stepSeconds(0.15);
    shoot("07_settings_half_flipped");
    driver_->stepSeconds(0.5);
    eng::Node* settings = named("settingView");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    shoot("08_settings");
    tapNamed("closeButton");  // the settings' close: back to the game
    driver_->step(2);
    EXPECT_EQ(shown<PauseLayer>(), nullptr);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);

    steerOnePiece(1);
    driver_->tap(kPause);
    driver_->stepSeconds(kPopUp);
    tapNamed("exitButton");
    driver_->step(2);
    ASSERT_TRUE(inMenuScene());
    ASSERT_TRUE(GameData::getInstance()->isHasLevelData());
    const int score = GameData::getInstance()->getLevelScore();

    tapNamed("playButton");
    driver_->stepSeconds(kPopUp);
    ASSERT_NE(shown<PlayConfirmLayer>(), nullptr);
    shoot("09_continue_prompt");
    tapNamed("continueButton");
    driver_->step(2);
    ASSERT_TRUE(inGameScene());
    EXPECT_EQ(shown<HelpLayer>(), nullptr);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(GameData::getInstance()->getLevelScore(), score + 10) << "continued, next piece";

    int finalScore = 0;
    ASSERT_TRUE(playToTheEnd(finalScore));
    EXPECT_GT(finalScore, score);
    shoot("10_game_over");
}

}  // namespace
