// The main menu booted as the player sees it: which circle buttons the host's
// answers give and how they are spaced, where play leads, the back key's
// routing and the sound switch.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TestDriver.h"
#include "TestPlatformHost.h"
#include "app/AppDelegate.h"
#include "app/MenuScene.h"
#include "app/QxKeyBackListener.h"
#include "audio/AudioEngine.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "io/StoreFormat.h"
#include "io/UserDefault.h"
#include "menus/ChooseLevelLayer.h"
#include "menus/HelpLayer.h"
#include "menus/MenuLayer.h"
#include "menus/PlayConfirmLayer.h"
#include "pieces/BlockGroupFactory.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"
#include "services/QxAnimationManager.h"
#include "services/QxSoundEngine.h"
#include "services/QxTextManager.h"
#include "services/QxTextureManager.h"
#include "ui/Menu.h"
#include "ui/MenuItemToggle.h"

namespace {

// Boots the whole application through a test driver, finds nodes by name, taps their window points
// and then checks the scene, the host's call log and the sound log. A test sets the fake host's
// answers before boot(), because the menu asks for them while it starts. GameData, QxSoundEngine
// and UserDefault are singletons shared with the game, so the tests about saved settings release
// one and fetch it again, or reload the store, to see what was kept. Tests that loop over whole
// games call TearDown() themselves at the end of a pass.
constexpr char kButtonSound[] = "sounds/effect_button.wav";
constexpr char kMenuMusic[] = "sounds/bgm_menu.mp3";

class MenuLayerTest : public ::testing::Test {
protected:
    // Has to bear running twice: looping tests call it by hand, and gtest calls it again after the
    // test body, when driver is already null. The driver goes first, so that no game is running
    // when its data directory is deleted.
    void TearDown() override {
        driver.reset();
        testsupport::removeTree(keptDataDir);
    }

    // Call TearDown() before a second boot(): make_unique builds the new driver before the
    // assignment destroys the old one, so two games would overlap on the same singletons. The step
    // runs one frame, so tests begin with a menu that has been through the main loop.
    void boot(testsupport::TestDriver::Options options = {}) {
        driver = std::make_unique<testsupport::TestDriver>(
            [] { return std::make_unique<AppDelegate>(); }, options);
        ASSERT_TRUE(driver->launched());
        driver->step();
    }

    // A store from an earlier run in which the player switched sound off.
    testsupport::TestDriver::Options earlierRunWithSoundOff() {
        // The order matters. The path is set before the instance is fetched, flush() puts the
        // value on disk, and destroyInstance() drops the object, so that the booted game has to
        // read the switch from the file and not from memory left by this helper.
        keptDataDir = testsupport::makeTempDir("menus-sound-off");
        eng::UserDefault::setStorePath(keptDataDir + "/cubetumble.store");
        eng::UserDefault::getInstance()->setBoolForKey(data_IsSoundEnable, false);
        eng::UserDefault::getInstance()->flush();
        eng::UserDefault::destroyInstance();
        testsupport::TestDriver::Options options;
        options.dataDir = keptDataDir;
        return options;
    }

    eng::Node* named(const std::string& name) const { return driver->findByName(name); }

    // Window point of a centre-anchored node's centre.
    static eng::Vec2 centreOf(eng::Node* node) {
        // getPosition() is in the parent's space, so the parent does the conversion; going through
        // the node itself would count its offset twice. The node must have a parent.
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    void tapNamed(const std::string& name) {
        eng::Node* node = named(name);
        // Ends this helper alone when the name is missing, before centreOf() would dereference
        // null; the calling test goes on without the tap.
        ASSERT_NE(node, nullptr) << name;
        driver->tap(centreOf(node));
    }

    // The first child of the running scene with the back-key panel tag.
    eng::Node* openPanel() const {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        // Looks at direct children of the scene and no deeper. The mode choice, the continue
        // prompt and the help share this tag, so callers tell them apart with dynamic_cast.
        for (eng::Node* child : scene->getChildren()) {
            if (child->getTag() == KEY_BACK_PANEL_TAG) return child;
        }
        return nullptr;
    }

    int timesPlayed(const std::string& path) const { return driver->timesPlayed(path); }

    // Declared before the driver so that it outlives the game's last host call.
    testsupport::TestPlatformHost host;
    // Null until boot() and again after TearDown(); named() and the tap helpers dereference it
    // unchecked.
    std::unique_ptr<testsupport::TestDriver> driver;
    std::string keptDataDir;
};

// One pair of host answers with the button names expected from left to right and the gap between
// neighbouring edges. Each further button takes 7 off the gap: two buttons give 29, three give 22,
// four give 15.
struct BottomRowCase {
    bool moreGame;
    bool rate;
    std::vector<std::string> names;
    float gap;
};

TEST_F(MenuLayerTest, BottomRowHoldsTheOfferedButtonsInOrderAndTightensWithEachOne) {
    const BottomRowCase cases[] = {
        {false, false, {"helpButton", "soundButton"}, 29},
        {true, false, {"helpButton", "moreGameButton", "soundButton"}, 22},
        {true, true, {"helpButton", "moreGameButton", "rateButton", "soundButton"}, 15},
    };
    for (const BottomRowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "moreGame " << c.moreGame << " rate " << c.rate);
        // The host outlives the passes of this loop, so its log is cleared to let the exact
        // comparison below see this boot's questions alone.
        host.setShowMoreGame(c.moreGame);
        host.setShowRate(c.rate);
        host.clearCalls();
        boot();
        // Asked once each; the leaderboard is answered without the host.
        EXPECT_EQ(host.calls(), (std::vector<std::string>{"isShowMoreGame", "isShowRate"}));
        EXPECT_EQ(named("leaderboardButton"), nullptr);

        eng::Node* bar = named("bottomBar");
        eng::Node* menu = named("bottomMenu");
        ASSERT_NE(menu, nullptr);
        const auto& items = menu->getChildren();
        std::vector<std::string> names;
        for (eng::Node* item : items) names.push_back(item->getName());
        EXPECT_EQ(names, c.names);
        // Measures from the right edge of one button to the left edge of the next, so buttons of
        // different widths must still be evenly spaced. Four buttons give three gaps of 15.
        for (std::size_t i = 1; i < items.size(); ++i) {
            const eng::Rect left = items[i - 1]->getBoundingBox();
            const eng::Rect right = items[i]->getBoundingBox();
            EXPECT_NEAR(right.getMinX() - left.getMaxX(), c.gap, 0.01f);
        }
        // The row is centred on the menu, which sits at 90 % of the bar's height.
        EXPECT_NEAR(
            items.front()->getBoundingBox().getMinX() + items.back()->getBoundingBox().getMaxX(), 0,
            0.01f);
        EXPECT_EQ(menu->getPosition(), eng::Vec2(bar->getContentSize().width * 0.5f,
                                                 bar->getContentSize().height * 0.9f));
        TearDown();
    }
}

TEST_F(MenuLayerTest, HostServiceButtonsPlayTheButtonSoundAndCallTheHost) {
    host.setShowMoreGame(true);
    host.setShowRate(true);
    boot();
    const struct {
        const char* button;
        const char* hostMethod;
    } cases[] = {{"moreGameButton", "showMoreGame"}, {"rateButton", "gotoRate"}};
    for (const auto& c : cases) {
        driver->clearPlayedSounds();
        tapNamed(c.button);
        // The host's log is not cleared between passes: if the first tap also called gotoRate, the
        // second pass would count 2.
        EXPECT_EQ(host.callCount(c.hostMethod), 1) << c.button;
        EXPECT_EQ(timesPlayed(kButtonSound), 1) << c.button;
    }
}

TEST_F(MenuLayerTest, PlayOpensTheContinuePromptOnlyWhenAGameWasInterrupted) {
    for (bool interrupted : {false, true}) {
        SCOPED_TRACE(interrupted ? "interrupted game" : "no interrupted game");
        boot();
        // One filled cell is enough to make the menu offer to continue. It is written into the
        // live data after boot() and before the tap that opens the prompt.
        if (interrupted) GameData::getInstance()->levelBoardData[0][4] = 2;
        tapNamed("playButton");
        eng::Node* panel = openPanel();
        ASSERT_NE(panel, nullptr);
        // Both types are checked in both passes, so the wrong panel fails as clearly as a missing
        // one.
        EXPECT_EQ(dynamic_cast<PlayConfirmLayer*>(panel) != nullptr, interrupted);
        EXPECT_EQ(dynamic_cast<ChooseLevelLayer*>(panel) != nullptr, !interrupted);
        EXPECT_EQ(timesPlayed(kButtonSound), 1);
        TearDown();
    }
}

TEST_F(MenuLayerTest, BackKeyWithTheModeChoiceOpenClosesOnlyItSilently) {
    boot();
    tapNamed("playButton");
    ASSERT_NE(dynamic_cast<ChooseLevelLayer*>(openPanel()), nullptr);
    // Drops the click that opened the panel, so the empty log below speaks for the back key alone.
    driver->clearPlayedSounds();
    driver->pressKey(eng::KeyCode::KEY_BACK);
    EXPECT_EQ(openPanel(), nullptr);
    EXPECT_NE(named("playButton"), nullptr) << "the menu stays";
    EXPECT_TRUE(driver->playedSounds().empty());
    EXPECT_EQ(host.callCount("showExitView"), 0);
}

TEST_F(MenuLayerTest, BackKeyOnTheBareMenuSavesTheGameDataAndAsksForTheExitView) {
    boot();
    // A setter only stores in memory: only a save puts it in the store.
    GameData::getInstance()->setIsUsePredict(false);
    driver->pressKey(eng::KeyCode::KEY_BACK);
    EXPECT_EQ(host.callCount("showExitView"), 1);
    // The value in memory goes with the instance, so the next getInstance() answers from the
    // store.
    GameData::releaseInstance();
    EXPECT_FALSE(GameData::getInstance()->getIsUsePredict());
}

TEST_F(MenuLayerTest, BackKeyWithTheHelpOpenGoesToTheHelpAndOnlyThenToTheMenu) {
    boot();
    tapNamed("helpButton");
    auto* help = dynamic_cast<HelpLayer*>(openPanel());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getShowMode(), HELP_SHOW_MENU);
    driver->stepSeconds(0.5);
    driver->pressKey(eng::KeyCode::KEY_BACK);
    // The key merely starts the closing: the layer is still alive here and leaves the scene during
    // the next half second. The help pointer must not be used after that.
    EXPECT_TRUE(help->isClosing());
    EXPECT_EQ(host.callCount("showExitView"), 0);
    driver->stepSeconds(0.5);
    EXPECT_EQ(openPanel(), nullptr);
    driver->pressKey(eng::KeyCode::KEY_BACK);
    EXPECT_EQ(host.callCount("showExitView"), 1);
}

TEST_F(MenuLayerTest, KeysOtherThanBackAreIgnored) {
    boot();
    tapNamed("playButton");
    // Sent with the mode choice open, where the back key would have closed it, so a panel that
    // stays shows that this key was ignored.
    driver->pressKey(eng::KeyCode::KEY_SPACE);
    EXPECT_NE(openPanel(), nullptr);
    EXPECT_EQ(host.callCount("showExitView"), 0);
}

TEST_F(MenuLayerTest, SoundOffAtStartShowsTheOffLookAndOneTapStartsTheMenuMusicAfresh) {
    boot(earlierRunWithSoundOff());
    auto* toggle = dynamic_cast<eng::MenuItemToggle*>(named("soundButton"));
    ASSERT_NE(toggle, nullptr);
    // Index 0 is the look for sound on, index 1 the look for sound off.
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_TRUE(driver->playedSounds().empty());

    tapNamed("soundButton");
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_TRUE(QxSoundEngine::getInstance()->isSoundEnable());
    // An ASSERT, since the next lines read entry 0. The click is asked for while sound is off and
    // leaves no entry; then the switch turns on and the music makes the single one.
    ASSERT_EQ(eng::AudioEngine::playLog().size(), 1u) << "no button sound: sound was still off";
    EXPECT_EQ(eng::AudioEngine::playLog()[0].path, kMenuMusic);
    EXPECT_TRUE(eng::AudioEngine::playLog()[0].loop);
    EXPECT_EQ(QxSoundEngine::getInstance()->getPlayingBgms().count(kMenuMusic), 1u);
}

TEST_F(MenuLayerTest, SwitchingSoundOffStopsTheMusicAndIsRemembered) {
    boot();
    // The music must be running first, or the empty set after the tap would prove nothing.
    ASSERT_EQ(QxSoundEngine::getInstance()->getPlayingBgms().count(kMenuMusic), 1u);
    tapNamed("soundButton");
    EXPECT_FALSE(QxSoundEngine::getInstance()->isSoundEnable());
    EXPECT_TRUE(QxSoundEngine::getInstance()->getPlayingBgms().empty());
    QxSoundEngine::releaseInstance();
    EXPECT_FALSE(QxSoundEngine::getInstance()->isSoundEnable());
}

// Another window (or tab) of the game switches the sound off and saves: once this one
// reads the store again, its switch shows it and its music stops.
TEST_F(MenuLayerTest, AnotherWindowSwitchingSoundOffShowsOnThisMenu) {
    boot();
    auto* toggle = dynamic_cast<eng::MenuItemToggle*>(named("soundButton"));
    ASSERT_NE(toggle, nullptr);
    ASSERT_EQ(toggle->getSelectedIndex(), 0u);
    eng::UserDefault::getInstance()->setIntegerForKey("saved", 1);  // a store on disk
    ASSERT_TRUE(eng::UserDefault::getInstance()->flush());
    const std::string path = eng::UserDefault::getStorePath();
    // Binary mode on reading and writing keeps the encoded bytes as they are on platforms that
    // translate line ends.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator stop the line from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    eng::StoreEntries entries;
    std::string reason;
    ASSERT_TRUE(eng::StoreFormat::decode(bytes, entries, reason)) << reason;
    entries[data_IsSoundEnable] = false;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // reload() reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << eng::StoreFormat::encode(entries);

    eng::UserDefault::getInstance()->reload();
    // No frame is stepped after reload(), so the switch and the music have to follow within that
    // call.
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_FALSE(QxSoundEngine::getInstance()->isSoundEnable());
    EXPECT_TRUE(QxSoundEngine::getInstance()->getPlayingBgms().empty());
}

}  // namespace
