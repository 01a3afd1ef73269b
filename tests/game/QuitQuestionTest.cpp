// The question the back key on the menu asks, in the game's own panel: every way of
// answering it (keys, pad, mouse or finger), what each answer does, and its words in each
// language. The panel in each language is written to the build's screens/quit-question
// folder, to be looked at.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestDriver.h"
#include "app/AppDelegate.h"
#include "app/MenuKeys.h"
#include "app/QxKeyBackListener.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/KeyCode.h"
#include "data/GameData.h"
#include "menus/ChooseLevelLayer.h"
#include "menus/QuitConfirmLayer.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "services/QxTextManager.h"
#include "ui/KeyFocus.h"

namespace {

using eng::KeyCode;
using testsupport::TestDriver;

const std::string kShots = std::string(SCREENSHOT_DIR) + "/quit-question";

// A run of the game on the desktop host (no stand-in host registered), on its menu.
struct MenuRun {
    explicit MenuRun(const char* lang = "en") {
        TestDriver::Options options;
        options.lang = lang;
        driver =
            std::make_unique<TestDriver>([] { return std::make_unique<AppDelegate>(); }, options);
        EXPECT_TRUE(driver->launched());
        driver->stepSeconds(1);
    }
    // The back key on the bare menu, and the panel grown to its size.
    void ask() {
        driver->pressKey(KeyCode::KEY_BACK);
        driver->stepSeconds(0.5);
    }
    QuitConfirmLayer* question() const {
        return dynamic_cast<QuitConfirmLayer*>(driver->findByTag(KEY_BACK_PANEL_TAG));
    }
    eng::Node* focused() const {
        auto* keys = dynamic_cast<MenuKeys*>(
            eng::Director::getInstance()->getRunningScene()->getChildByName("menuKeys"));
        return keys ? keys->getFocused() : nullptr;
    }
    static bool ending() { return eng::Director::getInstance()->isEnding(); }

    std::unique_ptr<TestDriver> driver;
};

struct Answering {
    const char* how;
    void (*answer)(MenuRun&);
    bool quits;
};
void press(MenuRun& run, std::initializer_list<KeyCode> keys) {
    for (KeyCode key : keys) {
        run.driver->pressKey(key);
        run.driver->stepSeconds(0.05);
    }
}
const Answering kAnswers[] = {
    {"Enter", [](MenuRun& r) { press(r, {KeyCode::KEY_ENTER}); }, true},
    {"Space", [](MenuRun& r) { press(r, {KeyCode::KEY_SPACE}); }, true},
    {"the pad's A", [](MenuRun& r) { press(r, {KeyCode::KEY_PAD_A}); }, true},
    {"Escape", [](MenuRun& r) { press(r, {KeyCode::KEY_BACK}); }, false},
    {"the pad's B", [](MenuRun& r) { press(r, {KeyCode::KEY_PAD_B}); }, false},
    {"Down, Enter",
     [](MenuRun& r) {
         press(r, {KeyCode::KEY_DOWN_ARROW, KeyCode::KEY_ENTER});
     },
     false},
    {"Tab, Enter",
     [](MenuRun& r) {
         press(r, {KeyCode::KEY_TAB, KeyCode::KEY_ENTER});
     },
     false},
    {"the D-pad down and up, A",
     [](MenuRun& r) {
         press(r, {KeyCode::KEY_DPAD_DOWN, KeyCode::KEY_DPAD_UP, KeyCode::KEY_PAD_A});
     },
     true},
    {"a tap on yes", [](MenuRun& r) { r.driver->tapNode(r.driver->findByName("quitYesButton")); },
     true},
    {"a tap on no", [](MenuRun& r) { r.driver->tapNode(r.driver->findByName("quitNoButton")); },
     false},
};

TEST(QuitQuestionTest, YesEndsTheRunAndNoLeavesTheMenuAsItWas) {
    for (const Answering& answering : kAnswers) {
        SCOPED_TRACE(answering.how);
        MenuRun run;
        run.ask();
        ASSERT_NE(run.question(), nullptr) << "the back key asks first";
        EXPECT_FALSE(MenuRun::ending());
        ASSERT_NE(run.focused(), nullptr) << "opened by a key, the focus shows at once";
        EXPECT_EQ(run.focused()->getName(), "quitYesButton");
        answering.answer(run);
        run.driver->stepSeconds(0.2);
        EXPECT_EQ(MenuRun::ending(), answering.quits);
        if (answering.quits) continue;
        EXPECT_EQ(run.question(), nullptr) << "no closes the question";
        // The menu works again, and the back key asks again.
        run.driver->tapNode(run.driver->findByName("playButton"));
        run.driver->stepSeconds(0.5);
        EXPECT_NE(dynamic_cast<ChooseLevelLayer*>(run.driver->findByTag(KEY_BACK_PANEL_TAG)),
                  nullptr);
        run.driver->pressKey(KeyCode::KEY_BACK);
        run.driver->stepSeconds(0.5);
        run.ask();
        EXPECT_NE(run.question(), nullptr);
    }
}

TEST(QuitQuestionTest, WhileItIsOpenTheMenuBehindTakesNoTouch) {
    MenuRun run;
    run.ask();
    ASSERT_NE(run.question(), nullptr);
    run.driver->tapNode(run.driver->findByName("playButton"));
    run.driver->tap({5, 5});
    run.driver->stepSeconds(0.5);
    EXPECT_NE(run.question(), nullptr) << "still asking";
    EXPECT_FALSE(MenuRun::ending());
}

// The window's close button does not ask: it quits at once, the question open or not.
TEST(QuitQuestionTest, TheWindowsCloseButtonQuitsAtOnceWhileItAsks) {
    MenuRun run;
    run.ask();
    ASSERT_NE(run.question(), nullptr);
    run.driver->requestQuit();
    EXPECT_TRUE(eng::Application::getInstance()->quitRequested());
}

TEST(QuitQuestionTest, QuittingKeepsWhatTheMenuHad) {
    MenuRun run;
    GameData::getInstance()->setIsUsePredict(false);  // in memory only, until a save
    run.ask();
    run.driver->tapNode(run.driver->findByName("quitYesButton"));
    ASSERT_TRUE(MenuRun::ending());
    GameData::releaseInstance();
    EXPECT_FALSE(GameData::getInstance()->getIsUsePredict()) << "saved before asking";
}

// The words of the panel are the language's, whole, inside the panel.
TEST(QuitQuestionTest, AsksInThePlayersLanguage) {
    std::filesystem::create_directories(kShots);
    for (const char* lang : {"en", "zh", "fr", "ru", "ko", "ja"}) {
        SCOPED_TRACE(lang);
        MenuRun run(lang);
        run.ask();
        ASSERT_NE(run.question(), nullptr);
        QxTextManager* texts = QxTextManager::getInstance();
        const eng::Node* panel = run.driver->findByName("quitPanel");
        ASSERT_NE(panel, nullptr);
        const eng::Rect inside = eng::worldBoxOf(panel);
        struct Words {
            const char* node;
            const char* textKey;
        };
        for (const Words& words :
             {Words{"quitQuestion", "quit_question"}, Words{"quitYesButton", "quit_yes"},
              Words{"quitNoButton", "quit_no"}}) {
            SCOPED_TRACE(words.node);
            eng::Node* node = run.driver->findByName(words.node);
            ASSERT_NE(node, nullptr);
            auto* label = dynamic_cast<eng::Label*>(node);
            for (eng::Node* child : node->getChildren()) {  // a button: its caption
                if (!label) label = dynamic_cast<eng::Label*>(child);
            }
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), texts->getStringByName(words.textKey));
            EXPECT_FALSE(label->getString().empty());
            const eng::Rect box = eng::worldBoxOf(label);
            EXPECT_GE(box.getMinX(), inside.getMinX());
            EXPECT_LE(box.getMaxX(), inside.getMaxX());
        }
        EXPECT_TRUE(run.driver->screenshot(kShots + "/" + lang + ".png"));
    }
}

}  // namespace
