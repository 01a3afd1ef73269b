// Every screen worked by keys alone and by a pad alone: the focus starts on a screen's
// first button at the first key, reaches every button by moves, and a press does what a
// tap does; B and Escape go back. A touch or a move of the mouse hides the focus. Each
// focused screen is written to the build's screens/menu-keys folder, to be looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "TestDriver.h"
#include "TestPlatformHost.h"
#include "app/AppDelegate.h"
#include "app/MenuKeys.h"
#include "app/QxKeyBackListener.h"
#include "board/GameBoard.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/KeyCode.h"
#include "data/GameData.h"
#include "menus/ChooseLevelLayer.h"
#include "menus/HelpLayer.h"
#include "menus/PlayConfirmLayer.h"
#include "pieces/BaseBlockGroup.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "screens/GameLayer.h"
#include "screens/GameOverLayer.h"
#include "screens/PauseLayer.h"
#include "services/QxSoundEngine.h"
#include "ui/KeyFocus.h"
#include "ui/ScrollView.h"
#include "ui/TouchSlot.h"

namespace {

using eng::KeyCode;
using testsupport::TestDriver;
using Use = MenuKeys::Use;

// The keys one way of playing has for each use.
struct Controls {
    const char* name;
    KeyCode up, down, left, right, press, back, pause;
};
const Controls kKeyboard{"keyboard",
                         KeyCode::KEY_UP_ARROW,
                         KeyCode::KEY_DOWN_ARROW,
                         KeyCode::KEY_LEFT_ARROW,
                         KeyCode::KEY_RIGHT_ARROW,
                         KeyCode::KEY_ENTER,
                         KeyCode::KEY_BACK,
                         KeyCode::KEY_BACK};
const Controls kPad{"pad",
                    KeyCode::KEY_DPAD_UP,
                    KeyCode::KEY_DPAD_DOWN,
                    KeyCode::KEY_DPAD_LEFT,
                    KeyCode::KEY_DPAD_RIGHT,
                    KeyCode::KEY_PAD_A,
                    KeyCode::KEY_PAD_B,
                    KeyCode::KEY_PAD_START};
const Controls kStick{"stick",
                      KeyCode::KEY_STICK_UP,
                      KeyCode::KEY_STICK_DOWN,
                      KeyCode::KEY_STICK_LEFT,
                      KeyCode::KEY_STICK_RIGHT,
                      KeyCode::KEY_PAD_A,
                      KeyCode::KEY_PAD_B,
                      KeyCode::KEY_PAD_START};

const std::string kShots = std::string(SCREENSHOT_DIR) + "/menu-keys";

class MenuKeysTest : public ::testing::TestWithParam<Controls> {
protected:
    void SetUp() override {
        host.setShowMoreGame(true);
        host.setShowRate(true);
        driver = std::make_unique<TestDriver>([] { return std::make_unique<AppDelegate>(); });
        ASSERT_TRUE(driver->launched());
        driver->stepSeconds(1);
        std::filesystem::create_directories(kShots);
    }

    const Controls& c() const { return GetParam(); }
    MenuKeys* keys() const {
        return dynamic_cast<MenuKeys*>(
            eng::Director::getInstance()->getRunningScene()->getChildByName("menuKeys"));
    }
    eng::Node* focused() const { return keys() ? keys()->getFocused() : nullptr; }
    std::string focusedName() const { return focused() ? focused()->getName() : "(none)"; }
    std::vector<eng::Node*> controls() const {
        return MenuKeys::controlsOf(keys()->currentScreen());
    }
    void key(KeyCode code, double after = 0.05) {
        driver->pressKey(code);
        driver->stepSeconds(after);
    }
    KeyCode keyFor(eng::FocusMove move) const {
        switch (move) {
            case eng::FocusMove::UP: return c().up;
            case eng::FocusMove::DOWN: return c().down;
            case eng::FocusMove::LEFT: return c().left;
            default: return c().right;
        }
    }
    // Moves the focus onto target by directions alone, the shortest way; fails when
    // target cannot be reached so.
    void focusOn(const eng::Node* target) {
        ASSERT_NE(target, nullptr);
        ASSERT_NE(focused(), nullptr) << "the focus shows";
        const std::vector<eng::Node*> all = controls();
        std::map<const eng::Node*, std::vector<eng::FocusMove>> paths{{focused(), {}}};
        std::queue<const eng::Node*> open;
        open.push(focused());
        while (!open.empty() && !paths.count(target)) {
            const eng::Node* at = open.front();
            open.pop();
            for (eng::FocusMove move : {eng::FocusMove::UP, eng::FocusMove::DOWN,
                                        eng::FocusMove::LEFT, eng::FocusMove::RIGHT}) {
                const eng::Node* next = eng::moveFocus(all, at, move);
                if (paths.count(next)) continue;
                paths[next] = paths[at];
                paths[next].push_back(move);
                open.push(next);
            }
        }
        ASSERT_TRUE(paths.count(target)) << target->getName() << " cannot be reached";
        for (eng::FocusMove move : paths[target]) key(keyFor(move));
        ASSERT_EQ(focused(), target);
    }
    void focusOnNamed(const char* name) { focusOn(driver->findByName(name)); }
    // Every button of the screen in front can take the focus by moves; the picture of
    // the screen with the focus on its first button is kept.
    void expectEveryButtonReachable(const std::string& screen) {
        SCOPED_TRACE(screen);
        const std::vector<eng::Node*> all = controls();
        ASSERT_FALSE(all.empty());
        ASSERT_EQ(focused(), all.front()) << "the first button of " << screen;
        driver->screenshot(kShots + "/" + c().name + "-" + screen + ".png");
        for (eng::Node* control : all) focusOn(control);
        focusOn(all.front());
    }
    // The focus on the screen's first button: shown already when a key opened the screen,
    // else by the first key, which does nothing else.
    void showFocus() {
        if (!focused()) key(c().down);
        ASSERT_NE(focused(), nullptr);
        ASSERT_EQ(focused(), controls().front());
    }
    eng::Node* panel() const { return driver->findByTag(KEY_BACK_PANEL_TAG); }

    testsupport::TestPlatformHost host;
    std::unique_ptr<TestDriver> driver;
};

TEST_P(MenuKeysTest, EveryScreenAndButtonIsWorkedByKeysAlone) {
    // The menu: its first key shows the focus on Play.
    ASSERT_EQ(focused(), nullptr) << "no focus until a key is used";
    showFocus();
    EXPECT_EQ(focusedName(), "playButton");
    expectEveryButtonReachable("menu");

    // The sound switch on the menu.
    const bool sound = QxSoundEngine::getInstance()->isSoundEnable();
    focusOnNamed("soundButton");
    key(c().press);
    EXPECT_NE(QxSoundEngine::getInstance()->isSoundEnable(), sound);
    key(c().press);
    EXPECT_EQ(QxSoundEngine::getInstance()->isSoundEnable(), sound);

    // Help from the menu, and back by its own button.
    focusOnNamed("helpButton");
    key(c().press, 0.6);
    ASSERT_NE(dynamic_cast<HelpLayer*>(panel()), nullptr);
    EXPECT_EQ(focusedName(), "backButton") << "a screen opened by a key shows its focus at once";
    expectEveryButtonReachable("help");
    // Up and down, with no other button, read through the pages.
    auto* pages = dynamic_cast<eng::ScrollView*>(driver->findByName("helpScrollView"));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getScrollOffset(), 0);
    key(c().down);
    key(c().down);
    EXPECT_GT(pages->getScrollOffset(), 300) << "further down the help";
    key(c().up);
    key(c().up);
    EXPECT_EQ(pages->getScrollOffset(), 0);
    EXPECT_EQ(focusedName(), "backButton");
    key(c().press, 0.6);
    EXPECT_EQ(panel(), nullptr);

    // The continue prompt, closed by the back key.
    GameData::getInstance()->levelBoardData[0][0] = 1;
    showFocus();
    focusOnNamed("playButton");
    key(c().press, 0.6);
    ASSERT_NE(dynamic_cast<PlayConfirmLayer*>(panel()), nullptr);
    EXPECT_EQ(focusedName(), "continueButton") << "the prompt's own question first";
    expectEveryButtonReachable("continue-prompt");
    key(c().back, 0.6);
    EXPECT_EQ(panel(), nullptr) << c().name << " back closes it";
    GameData::getInstance()->resetLevelData();

    // The mode choice, then a game.
    showFocus();
    focusOnNamed("playButton");
    key(c().press, 0.6);
    ASSERT_NE(dynamic_cast<ChooseLevelLayer*>(panel()), nullptr);
    expectEveryButtonReachable("mode-choice");
    key(c().press, 0.1);  // the first mode: classic
    driver->step(2);
    ASSERT_NE(GameLayer::getInstance(), nullptr);
    EXPECT_EQ(GameData::getInstance()->getGameMode(), GAME_MODE_CLASSIC);
    driver->stepSeconds(0.6);

    // The first game's help lies over the game screen.
    ASSERT_NE(dynamic_cast<HelpLayer*>(panel()), nullptr);
    showFocus();
    expectEveryButtonReachable("game-help");
    key(c().press, 0.6);
    ASSERT_EQ(panel(), nullptr);
    GameBoard* board = GameLayer::getInstance()->getGameBoard();
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);

    // In the game the keys are the game's: they move the piece, not a focus.
    const int column = board->getCurrentBlockGroup()->getXNum();
    key(c().left);
    EXPECT_EQ(board->getCurrentBlockGroup()->getXNum(), column - 1);
    EXPECT_EQ(focused(), nullptr);

    // The pause panel and its settings; the key that opened it shows its focus.
    key(c().pause, 0.6);
    ASSERT_NE(dynamic_cast<PauseLayer*>(panel()), nullptr);
    EXPECT_EQ(focusedName(), "continueButton");
    expectEveryButtonReachable("pause");
    focusOnNamed("settingsButton");
    key(c().press, 1.0);
    // The settings turn in after the press, their first button focused once they show.
    EXPECT_EQ(focusedName(), "gestureSwitch") << "the first setting, at once";
    expectEveryButtonReachable("settings");
    const bool gestures = GameData::getInstance()->getIsUseGuesture();
    focusOnNamed("gestureSwitch");
    key(c().press);
    EXPECT_NE(GameData::getInstance()->getIsUseGuesture(), gestures) << "a switch flips";
    key(c().press);
    EXPECT_EQ(GameData::getInstance()->getIsUseGuesture(), gestures);
    focusOnNamed("closeButton");
    key(c().press, 0.6);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING) << "the game goes on";

    // Pause again, the key let go in the same frame (as a page's key press comes), and
    // resume by B or Escape.
    driver->keyDown(c().pause);
    driver->keyUp(c().pause);
    driver->stepSeconds(0.6);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(focusedName(), "continueButton");
    key(c().back, 0.6);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);

    // The game-over panel, and home from it.
    board->setGameState(GAME_STATE_OVER);
    driver->step();
    driver->stepSeconds(0.6);
    ASSERT_NE(dynamic_cast<GameOverLayer*>(panel()), nullptr);
    showFocus();
    expectEveryButtonReachable("game-over");
    focusOnNamed("homeButton");
    key(c().press, 0.2);
    driver->step(2);
    EXPECT_EQ(GameLayer::getInstance(), nullptr) << "back on the menu";
    EXPECT_NE(driver->findByName("playButton"), nullptr);
}

TEST_P(MenuKeysTest, ATouchOrAMoveOfTheMouseHidesTheFocus) {
    showFocus();
    driver->tap({5, 5});  // on nothing
    EXPECT_EQ(focused(), nullptr);
    key(c().down);
    EXPECT_EQ(focused(), controls().front()) << "the first key after it shows the first again";
    key(c().right);
    eng::Node* before = focused();
    ASSERT_NE(before, nullptr);
    eng::backend::InputEvent hover;
    hover.type = eng::backend::InputEvent::Type::POINTER_MOVED;
    hover.point = {100, 100};
    eng::Application::getInstance()->handleInputEvent(hover);
    EXPECT_EQ(focused(), nullptr);
    key(c().down);
    EXPECT_EQ(focused(), controls().front()) << "the next key starts again at the first";
}

// What a press left behind, as far as a player or the store can tell.
std::string outcome(TestDriver& driver, const testsupport::TestPlatformHost& host) {
    std::ostringstream out;
    GameLayer* game = GameLayer::getInstance();
    out << (game ? "game" : "menu");
    if (game && game->getGameBoard()) out << " state " << game->getGameBoard()->getGameState();
    const eng::Node* panel = driver.findByTag(KEY_BACK_PANEL_TAG);
    out << " panel " << (panel ? typeid(*panel).name() : "none");
    if (const auto* pause = dynamic_cast<const PauseLayer*>(panel)) {
        out << " settings " << (pause->getSettingView() && pause->getSettingView()->isVisible());
    }
    const GameData* data = GameData::getInstance();
    out << " mode " << data->getGameMode() << " gestures " << data->getIsUseGuesture() << " shadow "
        << data->getIsUsePredict() << " sound " << QxSoundEngine::getInstance()->isSoundEnable()
        << " clicks " << driver.timesPlayed("sounds/effect_button.wav") << " host";
    for (const std::string& call : host.calls()) out << " " << call;
    return out.str();
}

// Each screen that has buttons, opened as a finger would open it.
struct Screen {
    const char* name;
    void (*open)(TestDriver&);
};
void openGame(TestDriver& driver) {
    GameData::getInstance()->setIsNeedHelp(false);
    driver.enterGame(GAME_MODE_CLASSIC);
    driver.stepSeconds(0.6);
}
const Screen kScreens[] = {
    {"menu", [](TestDriver&) {}},
    {"mode choice",
     [](TestDriver& d) {
         d.tapNode(d.findByName("playButton"));
         d.stepSeconds(0.6);
     }},
    {"continue prompt",
     [](TestDriver& d) {
         GameData::getInstance()->levelBoardData[0][0] = 1;
         d.tapNode(d.findByName("playButton"));
         d.stepSeconds(0.6);
     }},
    {"help",
     [](TestDriver& d) {
         d.tapNode(d.findByName("helpButton"));
         d.stepSeconds(0.6);
     }},
    {"first game's help",
     [](TestDriver& d) {
         d.enterGame(GAME_MODE_CLASSIC);
         d.stepSeconds(0.6);
     }},
    {"pause",
     [](TestDriver& d) {
         openGame(d);
         d.tapNode(d.findByName("pauseButton"));
         d.stepSeconds(0.6);
     }},
    {"settings",
     [](TestDriver& d) {
         openGame(d);
         d.tapNode(d.findByName("pauseButton"));
         d.stepSeconds(0.6);
         d.tapNode(d.findByName("settingsButton"));
         d.stepSeconds(1.0);
     }},
    {"game over",
     [](TestDriver& d) {
         openGame(d);
         GameLayer::getInstance()->getGameBoard()->setGameState(GAME_STATE_OVER);
         d.step();
         d.stepSeconds(0.6);
     }},
};

// Every button of every screen, pressed once by a tap and once by keys (in a game
// started afresh each time): both leave the same game behind.
TEST(MenuKeysPressTest, AKeyPressDoesWhatATapDoesOnEveryButton) {
    for (const Screen& screen : kScreens) {
        for (std::size_t i = 0;; ++i) {
            std::string byTap, byKeys;
            bool more = false;
            for (bool keys : {false, true}) {
                testsupport::TestPlatformHost host;
                host.setShowMoreGame(true);
                host.setShowRate(true);
                TestDriver driver([] { return std::make_unique<AppDelegate>(); });
                ASSERT_TRUE(driver.launched());
                driver.stepSeconds(1);
                screen.open(driver);
                auto* menuKeys = dynamic_cast<MenuKeys*>(
                    eng::Director::getInstance()->getRunningScene()->getChildByName("menuKeys"));
                ASSERT_NE(menuKeys, nullptr);
                const std::vector<eng::Node*> all = MenuKeys::controlsOf(menuKeys->currentScreen());
                ASSERT_FALSE(all.empty()) << screen.name;
                more = i < all.size();
                if (!more) break;
                SCOPED_TRACE(std::string(screen.name) + " " + all[i]->getName());
                driver.clearPlayedSounds();
                host.clearCalls();
                if (keys) {
                    driver.pressKey(KeyCode::KEY_TAB);  // shows the focus on the first
                    for (std::size_t k = 0; k < i; ++k) driver.pressKey(KeyCode::KEY_TAB);
                    ASSERT_EQ(menuKeys->getFocused(), all[i]);
                    driver.pressKey(KeyCode::KEY_ENTER);
                } else {
                    driver.tapNode(all[i]);
                }
                driver.stepSeconds(1.0);
                (keys ? byKeys : byTap) = outcome(driver, host);
            }
            if (!more) break;
            EXPECT_EQ(byKeys, byTap) << screen.name << " button " << i;
        }
    }
}

// A page's key press comes down and up in one frame: a game it starts still shows the
// first game's help with its focus at once, as a key held a little longer does.
TEST(MenuKeysSceneTest, AKeyLetGoInTheFrameItOpenedAGameShowsTheHelpsFocus) {
    GameData::getInstance()->setIsNeedHelp(true);
    TestDriver driver([] { return std::make_unique<AppDelegate>(); });
    ASSERT_TRUE(driver.launched());
    driver.stepSeconds(1);
    driver.pressKey(KeyCode::KEY_TAB);    // the focus on Play
    driver.pressKey(KeyCode::KEY_ENTER);  // the mode choice
    driver.stepSeconds(0.6);
    driver.keyDown(KeyCode::KEY_ENTER);  // classic
    driver.keyUp(KeyCode::KEY_ENTER);
    driver.stepSeconds(0.6);
    ASSERT_NE(GameLayer::getInstance(), nullptr);
    auto* help = dynamic_cast<HelpLayer*>(driver.findByTag(KEY_BACK_PANEL_TAG));
    ASSERT_NE(help, nullptr);
    auto* menuKeys = dynamic_cast<MenuKeys*>(
        eng::Director::getInstance()->getRunningScene()->getChildByName("menuKeys"));
    ASSERT_NE(menuKeys, nullptr);
    const std::vector<eng::Node*> controls = MenuKeys::controlsOf(help);
    ASSERT_FALSE(controls.empty());
    EXPECT_EQ(menuKeys->getFocused(), controls.front());
}

// The words of the round buttons hang over their circle, where the ring goes round it:
// they read the same with the focus on their button as without it.
TEST(MenuKeysRingTest, TheRingLeavesTheWordsOfItsButtonAsTheyWere) {
    for (const char* name : {"helpButton", "soundButton"}) {
        SCOPED_TRACE(name);
        TestDriver driver([] { return std::make_unique<AppDelegate>(); });
        ASSERT_TRUE(driver.launched());
        driver.stepSeconds(1);
        eng::Node* button = driver.findByName(name);
        ASSERT_NE(button, nullptr);
        std::vector<eng::Node*> words = driver.findAll([button](eng::Node* node) {
            if (!dynamic_cast<eng::Label*>(node) || !eng::isVisibleWithAncestors(node))
                return false;
            for (const eng::Node* up = node; up; up = up->getParent())
                if (up == button) return true;
            return false;
        });
        ASSERT_FALSE(words.empty());
        const eng::backend::Image plain = driver.capture();
        for (eng::Node* word : words) word->setVisible(false);
        const eng::backend::Image without = driver.capture();
        for (eng::Node* word : words) word->setVisible(true);
        auto* menuKeys = dynamic_cast<MenuKeys*>(
            eng::Director::getInstance()->getRunningScene()->getChildByName("menuKeys"));
        ASSERT_NE(menuKeys, nullptr);
        for (int i = 0; i < 8 && menuKeys->getFocused() != button; ++i)
            driver.pressKey(KeyCode::KEY_TAB);
        ASSERT_EQ(menuKeys->getFocused(), button);
        const eng::backend::Image focused = driver.capture();

        // The letters' own pixels: where hiding the words changes the picture much.
        const auto gap = [](eng::Color4B a, eng::Color4B b) {
            return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        };
        int letters = 0, covered = 0;
        for (const eng::Node* word : words) {
            const eng::Rect box = eng::worldBoxOf(word);
            for (int y = static_cast<int>(box.getMinY()); y < box.getMaxY(); ++y) {
                for (int x = static_cast<int>(box.getMinX()); x < box.getMaxX(); ++x) {
                    const int row = plain.height - 1 - y;  // the picture's rows run down
                    if (x < 0 || row < 0 || x >= plain.width || row >= plain.height) continue;
                    if (gap(plain.pixel(x, row), without.pixel(x, row)) < 96) continue;
                    ++letters;
                    if (gap(plain.pixel(x, row), focused.pixel(x, row)) > 32) ++covered;
                }
            }
        }
        ASSERT_GT(letters, 50);
        EXPECT_LE(covered, letters / 50) << covered << " of " << letters << " letter pixels";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWayOfPlaying, MenuKeysTest,
                         ::testing::Values(kKeyboard, kPad, kStick),
                         [](const ::testing::TestParamInfo<Controls>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

// Each pause panel opened by its key shows its focus, also when it takes the place in
// memory of the panel before it (a panel gone is no reason to think the screen the same).
TEST_P(MenuKeysTest, EveryPausePanelOpenedByKeyShowsItsFocus) {
    ASSERT_NE(driver->enterGame(GAME_MODE_CLASSIC), nullptr);
    driver->stepSeconds(0.6);
    if (dynamic_cast<HelpLayer*>(panel())) key(c().back, 0.6);  // the first game's help
    ASSERT_EQ(panel(), nullptr);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        key(c().pause, 0.6);
        ASSERT_NE(dynamic_cast<PauseLayer*>(panel()), nullptr);
        EXPECT_EQ(focusedName(), "continueButton");
        focusOnNamed("continueButton");
        key(c().press, 0.6);
        ASSERT_EQ(panel(), nullptr);
        ASSERT_EQ(GameLayer::getInstance()->getGameBoard()->getGameState(), GAME_STATE_PLAYING);
    }
}
