// Drawing only on change and sleeping while idle: which changes draw the next
// frame (and which do not), timed calls that keep their times however frames are
// spaced, the frame loop's waits in a scripted host, and input drawn in the frame
// that follows it.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TestDriver.h"
#include "actions/DelayTime.h"
#include "actions/MoveBy.h"
#include "app/AppDelegate.h"
#include "backend/NullBackend.h"
#include "board/GameBoard.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/Scheduler.h"
#include "pieces/BaseBlockGroup.h"
#include "scene/Label.h"
#include "scene/LayerColor.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "screens/GameLayer.h"
#include "ui/ScrollView.h"

namespace {

using eng::Director;
using eng::Vec2;
using eng::backend::InputEvent;

// Steps are passed to the engine as floats, while the host's clock and the waits are compared in
// double, some of them to 1e-9. The two constants keep those uses apart.
constexpr float kDt = 1.0f / 60;
constexpr double kInterval = 1.0 / 60;
constexpr double kEndless = std::numeric_limits<double>::infinity();

// A running scene on the null backend with drawing on, as in the window.
class Stage {
public:
    Stage() {
        // The stage keeps plain pointers and owns none of these nodes; being in the running scene
        // is what keeps them alive. A test that removes one should not use its pointer after the
        // next frame.
        scene = eng::Scene::create();
        layer = eng::LayerColor::create({10, 20, 30, 255});
        sprite = eng::Sprite::create();
        label = eng::Label::createWithTTF("one", "no-such-font.ttf", 20);
        scroll = eng::ScrollView::create();
        scroll->setContentSize({100, 100});
        // Four times as tall as the view, which leaves 300 units to scroll. Without that room
        // scrollToBottom() would change nothing and its case could not draw.
        scroll->setInnerContainerSize({100, 400});
        scene->addChild(layer, -1);
        // The casts give the list one common element type, which three different node classes
        // would not yield by themselves.
        for (eng::Node* node : {static_cast<eng::Node*>(sprite), static_cast<eng::Node*>(label),
                                static_cast<eng::Node*>(scroll)}) {
            scene->addChild(node);
        }
        director()->runWithScene(scene);
        director()->setDrawEnabled(true);
    }
    // The director is a singleton, so it has to go with the stage: the next one then starts with
    // its own scene and a frame count of zero. Copies are forbidden below because each would tear
    // down the same director.
    ~Stage() { Director::destroyInstance(); }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    static Director* director() { return Director::getInstance(); }
    // Steps one frame; true when it drew.
    bool frameDraws() {
        // Compares the director's own count before and after, so what is seen is whether the loop
        // decided to draw, not what came out on screen.
        unsigned long before = director()->getDrawnFrames();
        director()->mainLoop(kDt);
        return director()->getDrawnFrames() != before;
    }
    // Steps until a frame draws nothing; false when that never happens.
    bool settle(int limit = 120) {
        // Needs one frame that draws nothing, so a still scene takes two steps: its first frame
        // draws, the second does not. The limit of 120 is two seconds of frames and ends the loop
        // for a scene that keeps moving.
        for (int i = 0; i < limit; ++i) {
            if (!frameDraws()) return true;
        }
        return false;
    }

    eng::Scene* scene = nullptr;
    eng::LayerColor* layer = nullptr;
    eng::Sprite* sprite = nullptr;
    eng::Label* label = nullptr;
    eng::ScrollView* scroll = nullptr;
};

struct ChangeCase {
    const char* name;
    std::function<void(Stage&)> change;
};

// Every entry is run on a stage of its own, so it may leave the scene in any state, even with a
// node removed. To be useful, a new entry has to set something different from what the constructor
// left.
const ChangeCase kChanges[] = {
    {"move", [](Stage& s) { s.sprite->setPosition(10, 20); }},
    {"scale", [](Stage& s) { s.sprite->setScale(2); }},
    {"turn", [](Stage& s) { s.sprite->setRotation(30); }},
    {"anchor",
     [](Stage& s) {
         s.sprite->setAnchorPoint({0, 0});
     }},
    {"content size",
     [](Stage& s) {
         s.sprite->setContentSize({5, 5});
     }},
    {"fade", [](Stage& s) { s.sprite->setOpacity(100); }},
    {"hide", [](Stage& s) { s.sprite->setVisible(false); }},
    {"tint",
     [](Stage& s) {
         s.sprite->setColor({1, 2, 3});
     }},
    {"cascading opacity", [](Stage& s) { s.layer->setCascadeOpacityEnabled(true); }},
    {"z-order", [](Stage& s) { s.sprite->setLocalZOrder(5); }},
    {"add child", [](Stage& s) { s.sprite->addChild(eng::Node::create()); }},
    {"remove child", [](Stage& s) { s.sprite->removeFromParent(); }},
    {"label text", [](Stage& s) { s.label->setString("two"); }},
    {"label outline",
     [](Stage& s) {
         s.label->enableOutline({0, 0, 0, 255}, 2);
     }},
    {"sprite frame",
     [](Stage& s) {
         // The texture is null, so what counts as the change is the new frame object and its
         // rectangle.
         s.sprite->setSpriteFrame(eng::SpriteFrame::create(nullptr, {0, 0, 4, 4}));
     }},
    {"flip", [](Stage& s) { s.sprite->setFlippedX(true); }},
    {"layer colour",
     [](Stage& s) {
         s.layer->setColor({200, 0, 0});
     }},
    {"scroll offset", [](Stage& s) { s.scroll->scrollToBottom(); }},
    {"one-frame action",
     [](Stage& s) { s.sprite->runAction(eng::MoveBy::create(kDt, Vec2(5, 0))); }},
    {"scene replacement", [](Stage&) { Stage::director()->replaceScene(eng::Scene::create()); }},
    {"clear colour",
     [](Stage&) {
         // No node is touched here, so the redraw cannot come from a node's setter. The colour
         // differs from the opaque black that the next table treats as the value already set.
         Stage::director()->setClearColor({9, 9, 9, 255});
     }},
    {"window exposed", [](Stage&) { eng::backend::Backend::get().render().requestRepaint(); }},
};

TEST(RedrawTest, AStillSceneDrawsItsFirstFrameOnly) {
    Stage stage;
    EXPECT_TRUE(stage.frameDraws());
    // The index is offset by 2 in the message because frame 1 was stepped above.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(stage.frameDraws()) << "frame " << i + 2;
    EXPECT_EQ(Stage::director()->getDrawnFrames(), 1u);
}

TEST(RedrawTest, EachChangeDrawsTheNextFrameAndOnlyThat) {
    for (const ChangeCase& c : kChanges) {
        SCOPED_TRACE(c.name);
        Stage stage;
        // Gets the first frame out of the way; otherwise that draw would be taken for the effect
        // of the change.
        ASSERT_TRUE(stage.settle());
        c.change(stage);
        EXPECT_TRUE(stage.frameDraws());
        // A request to draw is used up by the frame that serves it. The one-frame action fits too:
        // it lasts exactly kDt, so its single step both moves the sprite and ends it.
        EXPECT_FALSE(stage.frameDraws());
    }
}

TEST(RedrawTest, SettingTheSameValueAgainDrawsNothing) {
    // The entries with literal values rely on what a new stage holds: scale 1, rotation 0, opacity
    // 255, visible, not flipped and an opaque black clear colour. If such a default changes, its
    // entry here has to follow.
    const ChangeCase sameAgain[] = {
        {"position", [](Stage& s) { s.sprite->setPosition(s.sprite->getPosition()); }},
        {"scale", [](Stage& s) { s.sprite->setScale(1); }},
        {"rotation", [](Stage& s) { s.sprite->setRotation(0); }},
        {"anchor", [](Stage& s) { s.sprite->setAnchorPoint(s.sprite->getAnchorPoint()); }},
        {"content size", [](Stage& s) { s.sprite->setContentSize(s.sprite->getContentSize()); }},
        {"opacity", [](Stage& s) { s.sprite->setOpacity(255); }},
        {"visibility", [](Stage& s) { s.sprite->setVisible(true); }},
        {"colour", [](Stage& s) { s.sprite->setColor(s.sprite->getColor()); }},
        {"z-order", [](Stage& s) { s.sprite->setLocalZOrder(s.sprite->getLocalZOrder()); }},
        {"label text", [](Stage& s) { s.label->setString("one"); }},
        {"sprite frame", [](Stage& s) { s.sprite->setSpriteFrame(s.sprite->getSpriteFrame()); }},
        {"flip", [](Stage& s) { s.sprite->setFlippedY(false); }},
        {"scroll at the top", [](Stage& s) { s.scroll->scrollToTop(); }},
        {"clear colour",
         [](Stage&) {
             Stage::director()->setClearColor({0, 0, 0, 255});
         }},
        {"tag and name",
         [](Stage& s) {
             // These values do change, but neither is ever seen on screen.
             s.sprite->setTag(7);
             s.sprite->setName("renamed");
         }},
        {"an action that changes nothing",
         [](Stage& s) { s.sprite->runAction(eng::DelayTime::create(0.1f)); }},
    };
    for (const ChangeCase& c : sameAgain) {
        SCOPED_TRACE(c.name);
        Stage stage;
        ASSERT_TRUE(stage.settle());
        c.change(stage);
        EXPECT_FALSE(stage.frameDraws());
    }
}

TEST(RedrawTest, NodesOffStageDrawNothingUntilTheyJoin) {
    Stage stage;
    ASSERT_TRUE(stage.settle());
    eng::Sprite* loose = eng::Sprite::create();
    // A created node belongs to the pool, and the frame stepped below empties it. The extra
    // reference carries the sprite over that frame; it is given back as soon as the scene holds
    // the node.
    loose->retain();  // through the frame's pool drain
    loose->setPosition(40, 40);
    loose->setOpacity(3);
    EXPECT_FALSE(stage.frameDraws());
    stage.scene->addChild(loose);
    loose->release();
    EXPECT_TRUE(stage.frameDraws());
    // A replaced scene is built before it runs: its changes draw once, at the swap.
    eng::Scene* next = eng::Scene::create();
    // The swap waits for the next frame, so the child added on the following line still joins a
    // scene that is not running.
    Stage::director()->replaceScene(next);
    next->addChild(eng::Sprite::create());
    EXPECT_TRUE(stage.frameDraws());
    EXPECT_FALSE(stage.frameDraws());
}

TEST(RedrawTest, RunningActionsDrawEveryFrameTheyChangeSomething) {
    Stage stage;
    ASSERT_TRUE(stage.settle());
    // Ten units a frame for five frames. The fifth both reaches 50 and ends the action, so it
    // draws, and the sixth finds nothing to do.
    stage.sprite->runAction(eng::MoveBy::create(5 * kDt, Vec2(50, 0)));
    for (int frame = 1; frame <= 5; ++frame) EXPECT_TRUE(stage.frameDraws()) << frame;
    EXPECT_FALSE(stage.frameDraws());
    EXPECT_FLOAT_EQ(stage.sprite->getPositionX(), 50);
}

// burst.plist: 40 particles emitted over 0.1 s, each living 0.4 s.
TEST(RedrawTest, ParticlesDrawEveryFrameUntilTheLastOneHasGone) {
    Stage stage;
    ASSERT_TRUE(stage.settle());
    auto* burst =
        eng::ParticleSystem::create(std::string(TEST_FIXTURES_DIR) + "/particles/burst.plist");
    ASSERT_NE(burst, nullptr);
    // Lets isFinished() be asked after the loop even if the scene has let go of the node by then.
    burst->retain();
    stage.scene->addChild(burst);
    int frames = 0;
    while (!burst->isFinished() && frames < 120) {
        // The state is read before the step, so the frame in which the last particle goes is
        // itself expected to draw: the screen still has to lose it.
        EXPECT_TRUE(stage.frameDraws()) << "frame " << frames + 1;
        ++frames;
    }
    EXPECT_TRUE(burst->isFinished());
    // 24 frames are the 0.4 s a single particle lives. Some are emitted later than the start, so
    // the end has to come after that; stopping sooner would mean the emitter finished with
    // particles still alive.
    EXPECT_GT(frames, 24);
    EXPECT_FALSE(stage.frameDraws());
    burst->release();
}

TEST(RedrawTest, DrawingTurnedBackOnDrawsTheCurrentState) {
    Stage stage;
    ASSERT_TRUE(stage.settle());
    Stage::director()->setDrawEnabled(false);
    // Nothing may be drawn now, yet the change must not be forgotten: switching drawing back on
    // has to show the new position.
    stage.sprite->setPosition(3, 3);
    EXPECT_FALSE(stage.frameDraws());
    Stage::director()->setDrawEnabled(true);
    EXPECT_TRUE(stage.frameDraws());
    EXPECT_FALSE(stage.frameDraws());
}

// --- timed calls however frames are spaced ------------------------------------------

class TimedCallsTest : public ::testing::Test {
protected:
    void SetUp() override { restart(); }
    // The board's tick, scheduled afresh.
    void restart() {
        ticks.clear();
        // The length of every call is kept, not just the number, so a test can tell twenty calls
        // that add up to a second from twenty with wrong times.
        scheduler.schedule([this](float dt) { ticks.push_back(dt); }, this,
                           GameBoard::TICK_INTERVAL, false, "tick");
    }
    double tickedTime() const {
        // Summed as double, so adding the floats brings in next to no error of its own.
        double sum = 0;
        for (float dt : ticks) sum += dt;
        return sum;
    }
    eng::Scheduler scheduler;
    std::vector<float> ticks;
};

// One game second of the board's tick, stepped in frames of different lengths.
TEST_F(TimedCallsTest, TheBoardTickSeesTwentyTicksAGameSecondHoweverFramesAreSpaced) {
    struct Spacing {
        const char* name;
        std::function<void(eng::Scheduler&)> oneTick;  // 0.05 s of frames
    };
    const Spacing spacings[] = {
        {"three frames of 1/60 s",
         [](eng::Scheduler& s) {
             for (int i = 0; i < 3; ++i) s.update(kDt);
         }},
        {"one big step", [](eng::Scheduler& s) { s.update(GameBoard::TICK_INTERVAL); }},
        {"an idle sleep, then a frame",
         [](eng::Scheduler& s) {
             // The sleep covers 0.05 - 0.0167 = 0.0333 s and the frame the remaining 0.0167 s. The
             // loop does the same: it wakes one frame before the call and lets an ordinary step
             // reach it.
             s.skipIdleTime(GameBoard::TICK_INTERVAL - kInterval);
             s.update(kDt);
         }},
        {"many small steps",
         [](eng::Scheduler& s) {
             for (int i = 0; i < 10; ++i) s.update(0.005f);
         }},
    };
    for (const Spacing& spacing : spacings) {
        SCOPED_TRACE(spacing.name);
        restart();
        for (int i = 0; i < 20; ++i) {
            spacing.oneTick(scheduler);
            // Checked after every tick and not just at the end: sums of floats such as three times
            // 1/60 may fall a hair short of 0.05, and a tick that slips into the next group would
            // be made up for later and missed in the total.
            EXPECT_EQ(ticks.size(), static_cast<std::size_t>(i + 1)) << "after tick " << i + 1;
        }
        EXPECT_NEAR(tickedTime(), 1.0, 1e-4);
    }
}

TEST_F(TimedCallsTest, MixedSpacingsInOneSecondStillGiveTwentyTicks) {
    // A frame loop that sleeps while idle and steps at 60 fps while something runs.
    for (int i = 0; i < 5; ++i) {
        scheduler.skipIdleTime(GameBoard::TICK_INTERVAL - kInterval);
        scheduler.update(kDt);
    }
    scheduler.update(GameBoard::TICK_INTERVAL);
    // The five sleeps gave 5 ticks, the big step 1, and these 42 frames give 42 / 3 = 14, together
    // 20 in 0.25 + 0.05 + 0.7 = 1 second.
    for (int i = 0; i < 14 * 3; ++i) scheduler.update(kDt);
    EXPECT_EQ(ticks.size(), 20u);
    EXPECT_NEAR(tickedTime(), 1.0, 1e-4);
}

TEST_F(TimedCallsTest, TheWaitUntilTheNextCallFollowsTimersUpdatesPausesAndScale) {
    // The expected waits follow from what has passed: 0.05 at first, 0.03 after an update of 0.02,
    // 0.02 after skipping another 0.01. Skipped time counts just as stepped time does.
    EXPECT_NEAR(scheduler.secondsUntilNextCall(), GameBoard::TICK_INTERVAL, 1e-5);
    scheduler.update(0.02f);
    EXPECT_NEAR(scheduler.secondsUntilNextCall(), 0.03, 1e-5);
    scheduler.skipIdleTime(0.01);
    EXPECT_NEAR(scheduler.secondsUntilNextCall(), 0.02, 1e-5);
    scheduler.setTimeScale(2);
    // The wait is in real seconds: at double speed the 0.02 s of game time left pass in 0.01 s.
    EXPECT_NEAR(scheduler.secondsUntilNextCall(), 0.01, 1e-5);
    scheduler.setTimeScale(1);

    int other = 0;
    // The address of a local serves as the target, unique for as long as the test runs. This call
    // is due sooner than the tick, so it decides the wait until its target is paused.
    scheduler.schedule([](float) {}, &other, 0, 0, 0.01f, false, "soon");
    EXPECT_NEAR(scheduler.secondsUntilNextCall(), 0.01, 1e-5);
    scheduler.pauseTarget(&other);
    EXPECT_NEAR(scheduler.secondsUntilNextCall(), 0.02, 1e-5);

    scheduler.scheduleUpdate([](float) {}, &other, 0, false);
    scheduler.resumeTarget(&other);
    // A callback for every frame leaves no time to sleep, whatever the timers say.
    EXPECT_EQ(scheduler.secondsUntilNextCall(), 0);
    // Passing a target leaves out its per-frame update but not its timers: the answer is the 0.01
    // s of "soon", not the tick's 0.02 s.
    EXPECT_NEAR(scheduler.secondsUntilNextCall(&other), 0.01, 1e-5);

    scheduler.unscheduleAll();
    EXPECT_EQ(scheduler.secondsUntilNextCall(), kEndless);
}

// --- the frame loop's waits --------------------------------------------------------

// A host with a clock of its own: input comes at scripted times, sleeps and waits
// move the clock, and every wait's timeout is kept.
class ScriptedHost : public eng::backend::Host {
public:
    struct Timed {
        double at;
        InputEvent event;
    };
    struct Wait {
        double at;
        double timeout;
    };

    bool open(const eng::backend::WindowOptions&, std::string&) override { return true; }
    void close() override {}
    bool pollEvent(InputEvent& event) override {
        // Only the front is looked at, so the script has to be in order of time. One event is
        // handed out per call, and event is left as it was when none is due.
        if (script.empty() || script.front().at > clock) return false;
        event = script.front().event;
        script.pop_front();
        return true;
    }
    double nowSeconds() override { return clock; }
    void sleepSeconds(double seconds) override {
        pausing();
        // A negative or zero sleep leaves the clock alone, so it cannot run backwards when a frame
        // is late.
        if (seconds > 0) clock += seconds;
    }
    bool waitEvent(double timeout) override {
        pausing();
        // Noted before the clock moves, so at is when the loop went to sleep, and even a wait that
        // nothing can end is on record.
        waits.push_back({clock, timeout});
        double until = clock + timeout;
        // Ends at the timeout or the next input, whichever is first: going to sleep at 0.0167 for
        // 0.9833 with a key at 0.5 wakes at 0.5. Input already overdue ends it at once, as max()
        // keeps the clock from stepping back. The event stays in the script for pollEvent().
        if (!script.empty()) until = std::min(until, std::max(clock, script.front().at));
        if (!std::isfinite(until)) return false;  // nothing to come: scripts end with a quit
        clock = until + oversleep;
        return true;
    }
    void add(double at, InputEvent::Type type, int keyCode = 0) {
        InputEvent event;
        event.type = type;
        event.keyCode = keyCode;
        // Appends without sorting, so calls have to come in order of time.
        script.push_back({at, event});
    }

    std::deque<Timed> script;
    std::vector<Wait> waits;
    // Starts as an empty function because calling a std::function that holds none would throw.
    std::function<void()> pausing = [] {};  // at every sleep or wait, before the clock moves
    double oversleep = 0;                   // added to every wait (a suspended process)
    double clock = 0;
};

class ScriptedBackend : public eng::backend::NullBackend {
public:
    eng::backend::Host& host() override { return scripted; }
    ScriptedHost scripted;
};

// Runs the scene that build makes; the background stops the frame loop.
class ProbeApp : public eng::Application {
public:
    explicit ProbeApp(std::function<void(eng::Scene*)> build) : build_(std::move(build)) {}
    bool applicationDidFinishLaunching() override {
        eng::Scene* scene = eng::Scene::create();
        // The scene is filled before it runs, so timers and listeners are in place from the first
        // frame on.
        build_(scene);
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }

private:
    std::function<void(eng::Scene*)> build_;
};

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<ScriptedBackend>();
        // Taken before the move, after which the local pointer is empty. The backend itself stays
        // where it is on the heap, so host remains good until TearDown() installs nothing in its
        // place.
        host = &backend->scripted;
        eng::backend::Backend::install(std::move(backend));
    }
    void TearDown() override { eng::backend::Backend::install(nullptr); }

    // A node that, a second after the start, notes the time and moves.
    void buildTimedProbe(eng::Scene* scene) {
        probe = eng::Node::create();
        scene->addChild(probe);
        probe->scheduleOnce(
            [this](float dt) {
                // Two separate measures: when the call came by the host's clock, and how much time
                // the game was told had passed. They agree in a plain sleep and part when one runs
                // too long or the game is in the background.
                firedAt = host->clock;
                firedDt = dt;
                probe->setPosition(1, 1);
            },
            1.0f, "once");
    }
    int run(std::function<void(eng::Scene*)> build, eng::RunOptions options = {}) {
        ProbeApp app(std::move(build));
        return app.run(options);
    }

    ScriptedHost* host = nullptr;
    eng::Node* probe = nullptr;
    double firedAt = -1;
    float firedDt = -1;
};

TEST_F(FrameLoopTest, AnIdleLoopSleepsUntilTheNextTimedCallWhichFiresOnTime) {
    host->add(3.0, InputEvent::Type::QUIT);
    EXPECT_EQ(run([this](eng::Scene* s) { buildTimedProbe(s); }), 0);
    // Frame 1 draws, frame 2 (at 1/60 s) finds nothing to do and sleeps to the call;
    // after the call's frame has drawn the move, only input can change anything.
    ASSERT_EQ(host->waits.size(), 2u);
    EXPECT_NEAR(host->waits[0].at, kInterval, 1e-9);
    // The sleep starts at 1/60 s, so 1 - 0.0167 = 0.9833 s remain. Waking later would delay the
    // call, waking earlier would cost empty frames.
    EXPECT_NEAR(host->waits[0].timeout, 1.0 - kInterval, 1e-5);
    EXPECT_EQ(host->waits[1].timeout, kEndless);
    EXPECT_NEAR(firedAt, 1.0, 1e-5);
    EXPECT_NEAR(firedDt, 1.0, 1e-5);
}

TEST_F(FrameLoopTest, ASleepFarPastItsTimeoutCountsNoMoreThanAStalledFrame) {
    // The sleep of 0.9833 s ends about 100 s late by the clock, as after a suspended process.
    // Passing all of that on would make the game leap ahead.
    host->oversleep = 100;
    host->add(500.0, InputEvent::Type::QUIT);
    EXPECT_EQ(run([this](eng::Scene* s) { buildTimedProbe(s); }), 0);
    EXPECT_NEAR(firedDt, 1.25, 1e-4);  // the second, and at most a quarter more
}

TEST_F(FrameLoopTest, InputEndsTheSleepAndWhatItStartsBeginsWithAFrameLongStep) {
    eng::Node* mover = nullptr;
    double movedAfterWake = -1;
    host->add(0.5, InputEvent::Type::KEY_DOWN, static_cast<int>(eng::KeyCode::KEY_SPACE));
    host->add(3.0, InputEvent::Type::QUIT);
    // Called before every pause, so the first time it finds the clock at 0.5 or later is just
    // after the frame that handled the key. The position is taken then and not again, as
    // movedAfterWake is no longer negative.
    host->pausing = [&] {
        if (mover && movedAfterWake < 0 && host->clock >= 0.5) {
            movedAfterWake = mover->getPositionX();
        }
    };
    EXPECT_EQ(
        run([&](eng::Scene* scene) {
            buildTimedProbe(scene);
            mover = eng::Node::create();
            scene->addChild(mover);
            auto* keys = eng::EventListenerKeyboard::create();
            keys->onKeyPressed = [&](eng::KeyCode, eng::Event*) {
                // 60 units in ten frames make 6 for each. Had the half second of sleep gone into
                // the first step, the move would have been over at once, at 60.
                mover->runAction(eng::MoveBy::create(10 * kDt, Vec2(60, 0)));
            };
            Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
                keys, mover);
        }),
        0);
    // One frame of the ten-frame move, not the half second the loop slept.
    EXPECT_NEAR(movedAfterWake, 6.0, 1e-3);
    for (const ScriptedHost::Wait& wait : host->waits) {
        // While the move runs, from 0.5 to about 0.667 s, the loop has to keep stepping. Pauses
        // between paced frames go through sleepSeconds() and are not in this list.
        EXPECT_FALSE(wait.at > 0.5 && wait.at < 0.5 + 10 * kInterval) << "waited at " << wait.at;
    }
    // The sleep that the key cut short still counted towards the call.
    EXPECT_NEAR(firedAt, 1.0, 1e-5);
}

TEST_F(FrameLoopTest, CountedAndFastRunsStepEveryFrameWithoutWaiting) {
    struct Case {
        const char* name;
        eng::RunOptions options;
        double endsAt;
    };
    const Case cases[] = {
        {"paced, 30 frames", {30, false, ""}, 29 * kInterval},
        {"fast, 30 frames", {30, true, ""}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host is shared by both runs, so its record and clock are set back before each. The
        // probe's call at one second is never reached in thirty frames.
        host->waits.clear();
        host->clock = 0;
        EXPECT_EQ(run([this](eng::Scene* s) { buildTimedProbe(s); }, c.options), 0);
        EXPECT_TRUE(host->waits.empty());
        EXPECT_NEAR(host->clock, c.endsAt, 1e-9);
    }
}

TEST_F(FrameLoopTest, TheBackgroundSleepsUntilInputAndItsTimeIsNotTheGames) {
    host->add(0.5, InputEvent::Type::BACKGROUND);
    host->add(2.0, InputEvent::Type::FOREGROUND);
    host->add(4.0, InputEvent::Type::QUIT);
    EXPECT_EQ(run([this](eng::Scene* s) { buildTimedProbe(s); }), 0);
    bool sleptThroughTheBackground = false;
    for (const ScriptedHost::Wait& wait : host->waits) {
        // In the background the wait has no end, although the probe still has half a second to go:
        // with the game stopped, its timers must not wake the process.
        if (wait.at >= 0.5 && wait.at < 2.0 && wait.timeout == kEndless) {
            sleptThroughTheBackground = true;
        }
    }
    EXPECT_TRUE(sleptThroughTheBackground);
    // A second of game time: half before the background, half after it (a frame may
    // be lost at the switch, as it always was).
    EXPECT_GT(firedAt, 2.5 - 1e-5);
    EXPECT_LT(firedAt, 2.5 + kInterval + 1e-5);
}

// --- input drawn in the next frame, through the game --------------------------------

class InputToScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the app is made, so the game starts from the same seed on every run and the
        // screens compared are repeatable.
        GameLayer::setSeedOverride(3);
        driver = std::make_unique<testsupport::TestDriver>(
            [] { return std::make_unique<AppDelegate>(); });
        ASSERT_TRUE(driver->launched());
        driver->step();
    }
    void TearDown() override { driver.reset(); }

    // Draws as the window does and steps until a frame draws nothing.
    void drawUntilStill() {
        driver->setDrawing(true);
        for (int i = 0; i < 240; ++i) {
            unsigned long before = driver->drawnFrames();
            driver->step();
            // One frame without a draw is enough. Between two ticks of the board nothing moves, so
            // a running game gets here as well.
            if (driver->drawnFrames() == before) return;
        }
        // Ends this helper but not the test that called it, which goes on with the failure
        // recorded.
        FAIL() << "the screen never stood still";
    }
    // Steps one frame: it must draw, and what it drew must be the current state.
    void expectNextFrameShowsIt(const eng::backend::Image& before) {
        unsigned long drawn = driver->drawnFrames();
        driver->step();
        // Exactly one draw in one step: input that took an extra frame to show would leave the
        // count as it was.
        EXPECT_EQ(driver->drawnFrames(), drawn + 1);
        eng::backend::Image shown = driver->lastDrawnFrame();
        ASSERT_FALSE(shown.empty());
        EXPECT_NE(shown.rgba, before.rgba);
        // A new capture of the present state has to match what was drawn. A difference from the
        // old image alone would also pass with a frame drawn halfway through the change.
        EXPECT_EQ(shown.rgba, driver->capture().rgba);
    }

    std::unique_ptr<testsupport::TestDriver> driver;
};

TEST_F(InputToScreenTest, AMenuButtonShowsItsPressedLookInTheFrameAfterTheTouch) {
    eng::Node* play = driver->findByName("playButton");
    ASSERT_NE(play, nullptr);
    drawUntilStill();
    // Taken once the screen is still and before the touch, so the difference found later is due to
    // the button.
    eng::backend::Image before = driver->lastDrawnFrame();
    // The button's position is in its parent's space, so the parent has to convert it; a touch is
    // given in world coordinates.
    driver->touchDown(play->getParent()->convertToWorldSpace(play->getPosition()));
    expectNextFrameShowsIt(before);
}

TEST_F(InputToScreenTest, AShiftKeyMovesThePieceInTheFrameAfterThePress) {
    GameData::getInstance()->setIsNeedHelp(false);
    GameLayer* layer = driver->enterGame(GAME_MODE_CLASSIC);
    ASSERT_NE(layer, nullptr);
    BaseBlockGroup* piece = layer->getGameBoard()->getCurrentBlockGroup();
    ASSERT_NE(piece, nullptr);
    drawUntilStill();
    // Read before the key goes down, so the check at the end tells a move by one column from none
    // or from several.
    int column = piece->getXNum();
    eng::backend::Image before = driver->lastDrawnFrame();
    driver->keyDown(eng::KeyCode::KEY_RIGHT_ARROW);
    expectNextFrameShowsIt(before);
    EXPECT_EQ(piece->getXNum(), column + 1);
    driver->keyUp(eng::KeyCode::KEY_RIGHT_ARROW);
}

}  // namespace
