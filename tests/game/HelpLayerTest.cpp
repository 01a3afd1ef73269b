// The help pages, shown over a bare stand-in scene that plays the part of the
// screen below: it counts the touches that reach it and hands the back key to
// the tagged panel as the menu and game screens do.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TestDriver.h"
#include "app/QxKeyBackListener.h"
#include "base/AutoreleasePool.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/View.h"
#include "data/GameData.h"
#include "io/FileUtils.h"
#include "menus/HelpLayer.h"
#include "scene/Label.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "services/QxSoundEngine.h"
#include "services/QxTextManager.h"
#include "services/QxTextureManager.h"
#include "ui/ScrollView.h"

namespace {

// Shows HelpLayer over a minimal app whose only scene records, in one shared struct, the touches
// and back keys that get past the help. Each test launches that app afresh, shows the help in menu
// or game mode, steps the clock through the opening or closing animation, and measures nodes in
// world coordinates. The tear-down drops the test's own hold on the layer, then the driver, then
// the shared services, so that the next test starts with new ones. The caption test also swaps the
// resource folder to supply its own texts.
constexpr float kW = 750;
constexpr float kH = 1334;
constexpr char kButtonSound[] = "sounds/effect_button.wav";

// What the screen below the help saw.
struct Below {
    // Counts touches as they begin, so a whole swipe adds one.
    int touches = 0;
    // Counts back keys that found no tagged panel to take them.
    int defaultBacks = 0;
};
// Global because the listeners below capture nothing, which also means it outlives a test and has
// to be reset in SetUp.
Below below;

// The back-key protocol of the screens: the tagged panel first, else the screen's own default.
void handBackKey() {
    // Just the scene's direct children are searched, so a panel has to be added to the scene
    // itself to get the key. A tagged child that is no back-key listener is passed over, and the
    // return after the first panel keeps one key from also counting as a default back.
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    for (eng::Node* child : scene->getChildren()) {
        if (child->getTag() != KEY_BACK_PANEL_TAG) continue;
        if (auto* panel = dynamic_cast<QxKeyBackListener*>(child)) {
            panel->keyBackHandler();
            return;
        }
    }
    ++below.defaultBacks;
}

eng::Scene* makeStandInScene() {
    eng::Scene* scene = eng::Scene::create();
    // The listeners hang on this child node and not on the scene, so a help layer added to the
    // scene later lies above them and comes first in scene-graph order.
    eng::Node* screen = eng::Node::create();
    scene->addChild(screen);
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    auto* touches = eng::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [](eng::Touch*, eng::Event*) {
        ++below.touches;
        return true;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, screen);
    auto* keys = eng::EventListenerKeyboard::create();
    // Acts on the release of the key, so holding it down does not call the handler again.
    keys->onKeyReleased = [](eng::KeyCode code, eng::Event*) {
        if (code == eng::KeyCode::KEY_BACK) handBackKey();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, screen);
    return scene;
}

class StandInApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        eng::Director* director = eng::Director::getInstance();
        // The director is a shared instance and may still have a view from an earlier launch, so
        // one is created only when it has none. The design size is set either way.
        if (!director->getView()) director->setView(eng::View::create("Cubetumble"));
        director->getView()->setDesignResolutionSize(kW, kH, eng::ResolutionPolicy::SHOW_ALL);
        // The buttons' squares and icons live in the atlas the menu scene keeps loaded.
        QxTextureManager::getInstance()->addTextureByPlistFile("imgs/pics/common.plist",
                                                               "imgs/pics/common.png");
        director->runWithScene(makeStandInScene());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Both corners are converted, so the scale and position of all parents are included. A node at x =
// 0 in a help layer that has slid to 100 gets a left edge of 100. The result is a true box only
// for nodes that are not rotated.
eng::Rect worldBox(eng::Node* node) {
    eng::Vec2 low = node->convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Size& size = node->getContentSize();
    eng::Vec2 high = node->convertToWorldSpace(eng::Vec2(size.width, size.height));
    return eng::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

class HelpLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        below = Below();
        driver = std::make_unique<testsupport::TestDriver>(
            [] { return std::make_unique<StandInApp>(); });
        ASSERT_TRUE(driver->launched());
        driver->step();
    }
    void TearDown() override {
        // The test's reference goes first, while the driver and the services the layer uses are
        // still there. Releasing the services after the driver lets the app shut down with them in
        // place.
        if (kept) kept->release();
        driver.reset();
        GameData::releaseInstance();
        QxSoundEngine::releaseInstance();
        QxTextManager::releaseInstance();
        QxTextureManager::releaseInstance();
        testsupport::removeTree(textRoot);
    }

    // Shows a help layer kept alive by the test (to look at it after it has left the scene).
    HelpLayer* show(HELP_SHOW mode) {
        HelpLayer* help = HelpLayer::create();
        // The extra reference keeps position, scale and parent readable after the layer has
        // removed itself. TearDown gives back only the last layer stored in kept, so a test should
        // call this once.
        help->retain();
        kept = help;
        help->setCloseCallback([this] { ++closeCalls; });
        help->showView(mode);
        return help;
    }
    eng::Node* named(const std::string& name) const { return driver->findByName(name); }
    bool soundPlayed(const std::string& path) const {
        auto sounds = driver->playedSounds();
        return std::find(sounds.begin(), sounds.end(), path) != sounds.end();
    }
    // Points the lookup at a root of the real resources plus a text file of our own.
    void useTexts(const std::string& plistBody) {
        // Fonts and images are links to the real resources, and only the text file is new. The
        // body goes into the plist unescaped, so it has to be well-formed key and string pairs.
        textRoot = testsupport::makeTempDir("help-texts");
        eng::FileUtils* files = eng::FileUtils::getInstance();
        for (const char* folder : {"fonts", "imgs"}) {
            std::filesystem::create_directory_symlink(TEST_RESOURCES_DIR "/" + std::string(folder),
                                                      textRoot + "/" + folder);
        }
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything looks the texts up.
        std::ofstream(textRoot + "/qxgameinfo_en.plist")
            << "<plist version=\"1.0\"><dict>" << plistBody << "</dict></plist>";
        files->setResourceRoot(textRoot);
        // Released after the root has changed, so the next getInstance starts a new text manager
        // that works from the new folder.
        QxTextManager::releaseInstance();
    }

    std::unique_ptr<testsupport::TestDriver> driver;
    // Holds one reference from show, or null in tests that create their layer themselves.
    HelpLayer* kept = nullptr;
    int closeCalls = 0;
    std::string textRoot;
};

TEST_F(HelpLayerTest, FromTheMenuItGrowsFromTheCentreOverAnOpaqueBackground) {
    HelpLayer* help = show(HELP_SHOW_MENU);
    EXPECT_EQ(help->getParent(), eng::Director::getInstance()->getRunningScene());
    EXPECT_EQ(help->getTag(), KEY_BACK_PANEL_TAG);
    EXPECT_EQ(help->getShowMode(), HELP_SHOW_MENU);
    auto* background = dynamic_cast<eng::LayerColor*>(named("helpBackground"));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getColor(), eng::Color3B(124, 74, 55));
    EXPECT_EQ(background->getOpacity(), 255);
    EXPECT_EQ(background->getContentSize(), eng::Size(kW, kH));

    // A moment in the middle of the growth, where the scale must be well away from both ends.
    driver->stepSeconds(0.15);
    EXPECT_GT(help->getScale(), 0.2f);
    EXPECT_LT(help->getScale(), 0.8f);
    // Grows about the centre: the centre of the window stays put.
    EXPECT_NEAR(help->convertToWorldSpace(eng::Vec2(kW / 2, kH / 2)).x, kW / 2, 0.01f);
    EXPECT_NEAR(help->convertToWorldSpace(eng::Vec2(kW / 2, kH / 2)).y, kH / 2, 0.01f);
    driver->stepSeconds(0.2);
    EXPECT_FLOAT_EQ(help->getScale(), 1.0f);
    EXPECT_EQ(help->getPosition(), eng::Vec2(0, 0));
}

TEST_F(HelpLayerTest, FromTheMenuTheTopPageOpensRightUnderTheTitleBar) {
    show(HELP_SHOW_MENU);
    driver->stepSeconds(0.4);
    eng::Node* topBar = named("helpTopBar");
    eng::Node* page3 = named("picture_bg_help_3.png");
    ASSERT_NE(topBar, nullptr);
    ASSERT_NE(page3, nullptr);
    // Taken from the bar itself, so the page's top edge is expected at 1334 less whatever height
    // the bar has. The boxes are measured after the growth has ended, since the layer's scale is
    // part of them.
    const float barHeight = topBar->getContentSize().height;
    ASSERT_GT(barHeight, 0);
    EXPECT_FLOAT_EQ(worldBox(topBar).getMaxY(), kH);
    EXPECT_NEAR(worldBox(page3).getMaxY(), kH - barHeight, 0.01f);
    EXPECT_NEAR(worldBox(page3).getMidX(), kW / 2, 0.01f);
    // The bars lie over the column; the title sits in the top bar's centre.
    EXPECT_GT(topBar->getLocalZOrder(), named("helpScrollView")->getLocalZOrder());
    EXPECT_GT(named("helpBottomBar")->getLocalZOrder(), named("helpScrollView")->getLocalZOrder());
    auto* title = dynamic_cast<eng::Label*>(named("helpTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), QxTextManager::getInstance()->getStringByName("help_title"));
    EXPECT_NEAR(worldBox(title).getMidY(), worldBox(topBar).getMidY(), 0.01f);
}

TEST_F(HelpLayerTest, DraggingUpReachesTheFourControlLinesAboveTheBottomBar) {
    show(HELP_SHOW_MENU);
    driver->stepSeconds(0.4);
    auto* view = static_cast<eng::ScrollView*>(named("helpScrollView"));
    // The offset at which the end of the column is reached: a column 2000 high in the 1334 window
    // could scroll by 666.
    const float bottomLimit = view->getInnerContainerSize().height - kH;
    ASSERT_GT(bottomLimit, 0);
    // Each swipe moves the finger 800 upwards and the wait lets the view come to rest. The limit
    // of 12 ends the loop even if the view stops moving, and the check after it then fails.
    for (int i = 0; i < 12 && view->getScrollOffset() < bottomLimit; ++i) {
        driver->swipe(eng::Vec2(375, 300), eng::Vec2(375, 1100), 8);
        driver->stepSeconds(0.5);
    }
    EXPECT_NEAR(view->getScrollOffset(), bottomLimit, 0.01f);
    // The lowest caption stands on the bottom bar; the four squares are above it in order.
    const float barTop = worldBox(named("helpBottomBar")).getMaxY();
    EXPECT_NEAR(worldBox(named("caption_info_help_7")).getMinY(), barTop, 0.01f);
    float previousY = barTop;
    // Listed from the bottom up. Each square has to begin above the top of the one before, so the
    // loop proves both the order and that none overlap.
    for (const char* icon :
         {"icon_down.png", "icon_left.png", "icon_right.png", "icon_rotate.png"}) {
        eng::Node* square = named(std::string("picture_") + icon);
        ASSERT_NE(square, nullptr) << icon;
        EXPECT_GT(worldBox(square).getMinY(), previousY) << icon;
        previousY = worldBox(square).getMaxY();
    }
}

TEST_F(HelpLayerTest, InTheGameItSlidesInFromTheRightAndLeavesTheGameStripVisible) {
    HelpLayer* help = show(HELP_SHOW_GAME);
    EXPECT_EQ(help->getShowMode(), HELP_SHOW_GAME);
    // Before any frame the layer stands a full window width to the right, so it is out of sight
    // until the slide brings it to x = 100.
    EXPECT_EQ(help->getPosition(), eng::Vec2(kW, 0));
    EXPECT_EQ(named("helpTopBar"), nullptr);
    driver->stepSeconds(0.15);
    EXPECT_GT(help->getPositionX(), 100);
    EXPECT_LT(help->getPositionX(), kW);
    driver->stepSeconds(0.2);
    EXPECT_EQ(help->getPosition(), eng::Vec2(100, 0));
    EXPECT_FLOAT_EQ(help->getScale(), 1.0f);
    // Shown again by mistake: no second column, no second slide.
    const std::size_t children = help->getChildrenCount();
    // Asking for the other mode makes the second call visible: had it been acted on, the mode, the
    // position or the number of children would differ.
    help->showView(HELP_SHOW_MENU);
    driver->step();
    EXPECT_EQ(help->getChildrenCount(), children);
    EXPECT_EQ(help->getShowMode(), HELP_SHOW_GAME);
    EXPECT_EQ(help->getPosition(), eng::Vec2(100, 0));
    auto* view = static_cast<eng::ScrollView*>(named("helpScrollView"));
    // Relative to the layer at x = 100, this puts the view's left edge at 50 in the window.
    EXPECT_EQ(view->getPosition(), eng::Vec2(-50, 0));
    // The top page opens at the top of the view, which its container height allows for.
    EXPECT_NEAR(worldBox(named("picture_bg_help_3.png")).getMaxY(), kH - kH * 0.05f, 0.01f);
    eng::Node* arrow = named("arrowButton");
    EXPECT_NEAR(worldBox(arrow).getMinX(), 100, 0.01f);
    EXPECT_NEAR(worldBox(arrow).getMidY(), kH / 2, 0.01f);
}

// Each way of closing, in each mode, plays the button sound, animates for 0.3 s, then runs
// the callback once and removes the layer; a second close meanwhile changes nothing.
struct CloseCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores, as gtest requires.
    const char* name;
    HELP_SHOW mode;
    bool byBackKey;
};

class HelpCloseTest : public HelpLayerTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(HelpCloseTest, ClosesWithItsAnimationThenCallsBackOnceAndLeaves) {
    const CloseCase& c = GetParam();
    HelpLayer* help = show(c.mode);
    driver->stepSeconds(0.4);
    driver->clearPlayedSounds();
    // The button is measured anew on each call, because by the second one the layer is already
    // shrinking or sliding. The ASSERT leaves only the lambda, not the test.
    auto close = [&] {
        if (c.byBackKey) {
            driver->pressKey(eng::KeyCode::KEY_BACK);
        } else {
            eng::Node* button = named(c.mode == HELP_SHOW_MENU ? "backButton" : "arrowButton");
            ASSERT_NE(button, nullptr);
            eng::Rect box = worldBox(button);
            driver->tap(eng::Vec2(box.getMidX(), box.getMidY()));
        }
    };
    close();
    EXPECT_TRUE(soundPlayed(kButtonSound));
    EXPECT_TRUE(help->isClosing());
    close();  // pressed again while closing
    // The callback waits for the animation, so after two requests it has not run, and the layer
    // still holds the panel tag and stands partway between open and closed.
    EXPECT_EQ(closeCalls, 0);
    EXPECT_EQ(driver->findByTag(KEY_BACK_PANEL_TAG), help);
    if (c.mode == HELP_SHOW_MENU) {
        EXPECT_GT(help->getScale(), 0.0f);
        EXPECT_LT(help->getScale(), 1.0f);
    } else {
        EXPECT_GT(help->getPositionX(), 100);
        EXPECT_LT(help->getPositionX(), kW);
    }

    driver->stepSeconds(0.3);
    EXPECT_EQ(closeCalls, 1);
    EXPECT_EQ(help->getParent(), nullptr);
    EXPECT_EQ(driver->findByTag(KEY_BACK_PANEL_TAG), nullptr);
    if (c.mode == HELP_SHOW_MENU) {
        // Readable after the layer has left the scene only because show kept a reference.
        EXPECT_FLOAT_EQ(help->getScale(), 0.0f);
    } else {
        EXPECT_EQ(help->getPosition(), eng::Vec2(kW, 0));
    }
    // The next back key belongs to the screen below again.
    driver->pressKey(eng::KeyCode::KEY_BACK);
    // Longer than the closing animation, so a second close that was merely delayed would have run
    // its callback by now.
    driver->stepSeconds(0.5);
    EXPECT_EQ(closeCalls, 1);
    EXPECT_EQ(below.defaultBacks, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, HelpCloseTest,
                         ::testing::Values(CloseCase{"MenuBackButton", HELP_SHOW_MENU, false},
                                           CloseCase{"MenuBackKey", HELP_SHOW_MENU, true},
                                           CloseCase{"GameArrow", HELP_SHOW_GAME, false},
                                           CloseCase{"GameBackKey", HELP_SHOW_GAME, true}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                             return info.param.name;
                         });

TEST_F(HelpLayerTest, ClosingDuringTheOpeningAnimationEndsClosed) {
    HelpLayer* help = show(HELP_SHOW_MENU);
    driver->stepSeconds(0.1);
    // Comes 0.1 s into the opening. An opening animation left running would bring the scale back
    // up, so the final 0 shows that the closing one has replaced it.
    help->keyBackHandler();
    driver->stepSeconds(0.5);
    EXPECT_EQ(closeCalls, 1);
    EXPECT_EQ(help->getParent(), nullptr);
    EXPECT_FLOAT_EQ(help->getScale(), 0.0f);
}

TEST_F(HelpLayerTest, ClosingWithoutACallbackJustLeaves) {
    // Created directly because show would set a callback. The test holds no reference, so
    // afterwards it asks the driver for the tag and leaves the pointer alone.
    HelpLayer* help = HelpLayer::create();
    help->showView(HELP_SHOW_GAME);
    driver->stepSeconds(0.4);
    help->onClose(nullptr);
    driver->stepSeconds(0.4);
    EXPECT_EQ(driver->findByTag(KEY_BACK_PANEL_TAG), nullptr);
}

TEST_F(HelpLayerTest, NoTouchReachesTheScreenBelowNotEvenInTheVisibleGameStrip) {
    show(HELP_SHOW_GAME);
    driver->stepSeconds(0.4);
    // The first point lies in the 100-wide strip left of the help, the second in the middle of the
    // column, and the third near the top right corner.
    for (eng::Vec2 point : {eng::Vec2(50, 600), eng::Vec2(400, 700), eng::Vec2(700, 1300)}) {
        driver->tap(point);
    }
    driver->swipe(eng::Vec2(400, 300), eng::Vec2(400, 900));
    EXPECT_EQ(below.touches, 0);
    EXPECT_EQ(closeCalls, 0);
    // Once the help has gone, the screen hears touches again.
    kept->onClose(nullptr);
    driver->stepSeconds(0.4);
    driver->tap(eng::Vec2(50, 600));
    EXPECT_EQ(below.touches, 1);
}

TEST_F(HelpLayerTest, HoldsTheHelpAtlasFromCreationToDestruction) {
    const std::string atlas = "imgs/pics/help.plist";
    // Not made with show, whose extra reference would keep the layer alive and its atlas held
    // until TearDown.
    HelpLayer* help = HelpLayer::create();
    EXPECT_EQ(QxTextureManager::getInstance()->getHoldCount(atlas), 1);
    help->showView(HELP_SHOW_MENU);
    driver->stepSeconds(0.4);
    help->keyBackHandler();
    driver->stepSeconds(0.4);
    driver->step();  // the pool drains at the end of the frame
    EXPECT_EQ(QxTextureManager::getInstance()->getHoldCount(atlas), 0);
}

TEST_F(HelpLayerTest, ALongCaptionWrapsIntoLinesAndPushesEverythingAboveItUp) {
    const std::string shortDown = "Drop.";
    const std::string longDown =
        "Drop the piece at once with a swipe down or hold your finger on the board to fall fast";
    // Text 7 is the lowest caption, so its height moves the rest. The texts are put in place
    // before the layer is created, and 100 is the height at which the column starts. The layers
    // are never shown or retained; they last through the test because no frame runs to drain the
    // pool.
    auto build = [&](const std::string& downText) {
        useTexts("<key>info_help_7</key><string>" + downText +
                 "</string><key>info_help_6</key><string>Left.</string>");
        HelpLayer* help = HelpLayer::create();
        eng::ScrollView* view = help->buildScrollView(100);
        return view;
    };
    eng::ScrollView* shortView = build(shortDown);
    auto* shortCaption = static_cast<eng::Label*>(
        shortView->getInnerContainer()->getChildByName("caption_info_help_7"));
    eng::Node* shortTop = shortView->getInnerContainer()->getChildByName("picture_bg_help_3.png");
    const float shortTopY = shortTop->getPositionY();
    const float shortHeight = shortCaption->getContentSize().height;
    const float shortInner = shortView->getInnerContainerSize().height;
    // The next build stores a new folder in textRoot, and TearDown removes just that one, so the
    // first has to go here.
    testsupport::removeTree(textRoot);

    eng::ScrollView* longView = build(longDown);
    eng::Node* container = longView->getInnerContainer();
    auto* caption = static_cast<eng::Label*>(container->getChildByName("caption_info_help_7"));
    ASSERT_GT(caption->getLines().size(), 1u);
    EXPECT_LE(caption->getContentSize().width, HelpLayer::kCaptionMaxWidth);
    EXPECT_EQ(caption->getHorizontalAlignment(), eng::TextHAlignment::LEFT);
    EXPECT_EQ(caption->getPositionY(), 100);
    // The extra height of the wrapped caption. If it grew from 30 to 90, the top page and the
    // inner height would each have to grow by the same 60, while the caption's own foot stays at
    // 100.
    const float pushed = caption->getContentSize().height - shortHeight;
    ASSERT_GT(pushed, 0);
    EXPECT_NEAR(container->getChildByName("picture_icon_down.png")->getPositionY(),
                100 + caption->getContentSize().height, 0.01f);
    EXPECT_NEAR(container->getChildByName("picture_bg_help_3.png")->getPositionY(),
                shortTopY + pushed, 0.01f);
    EXPECT_NEAR(longView->getInnerContainerSize().height, shortInner + pushed, 0.01f);
}

}  // namespace
