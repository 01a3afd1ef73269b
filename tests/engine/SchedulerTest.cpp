// Scheduled calls: when they fire and with what dt, repeat counts, changes made
// from inside callbacks, paused targets and clean-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "core/Director.h"
#include "core/Scheduler.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace {

using namespace eng;

// Steps a real Director frame by frame and checks on which frame, and with what dt, scheduled
// callbacks run. The fixture keeps one node in a running scene; frames() numbers each main loop
// step, and callbacks made by recorder() append that number and their dt to shared vectors, which
// the tests compare with expected lists. Each step is 1/60 s whatever the clock says, so 0.1 s is
// six frames.
constexpr float kDt = 1.0f / 60;

class UpdateCounter : public Node {
public:
    static UpdateCounter* create() { return createAutoreleased(new UpdateCounter()); }
    void update(float) override { ++updates; }
    int updates = 0;
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        node_ = Node::create();
        scene_->addChild(node_);
    }
    // Dropping the singleton here keeps schedules out of the next test, and does so while the
    // fixture that the callbacks captured still exists.
    void TearDown() override { Director::destroyInstance(); }

    // Steps count frames, numbering them from 1 across calls.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            ++frame_;
            Director::getInstance()->mainLoop(kDt);
        }
    }
    // A callback that records the frame it fires on and its dt.
    ScheduleCallback recorder() {
        return [this](float dt) {
            calls_.push_back(frame_);
            dts_.push_back(dt);
        };
    }

    Scene* scene_ = nullptr;
    Node* node_ = nullptr;
    int frame_ = 0;
    std::vector<int> calls_;
    std::vector<float> dts_;
};

struct TimingCase {
    const char* name;
    float interval;
    // Calls after the first one: 2 gives three calls, 0 gives one.
    unsigned repeat;
    float delay;
    int frameCount;
    std::vector<int> expectedFrames;
};

// The lists are times divided by 1/60 s: a delay of 0.5 s puts the first call on frame 30, and an
// interval of 0.1 s adds six frames each time. The times are whole numbers of frames, so a call is
// due on the boundary frame itself, however the float sum rounds.
const TimingCase kTimingCases[] = {
    {"EveryFrame", 0, REPEAT_FOREVER, 0, 3, {1, 2, 3}},
    {"Interval", 0.05f, REPEAT_FOREVER, 0, 13, {3, 6, 9, 12}},
    {"DelayThenInterval", 0.1f, REPEAT_FOREVER, 0.5f, 60, {30, 36, 42, 48, 54, 60}},
    {"RepeatTwiceIsThreeCalls", 0.1f, 2, 0, 120, {6, 12, 18}},
    {"Once", 0, 0, 0.25f, 60, {15}},
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class SchedulerTimingTest : public SchedulerTest,
                            public ::testing::WithParamInterface<TimingCase> {};

// Each call comes on the frame its time is reached, with dt = the time since
// the previous call (the first delay for the first call, when there is one).
TEST_P(SchedulerTimingTest, FiresWhenItsTimeIsReached) {
    const TimingCase& c = GetParam();
    node_->schedule(recorder(), c.interval, c.repeat, c.delay, "tick");
    frames(c.frameCount);
    EXPECT_EQ(calls_, c.expectedFrames);
    for (std::size_t i = 0; i < dts_.size(); ++i) {
        // With the 0.5 s delay the first dt is 0.5 and later ones are 0.1. An interval of 0 still
        // yields one frame's time.
        float expected = i == 0 && c.delay > 0 ? c.delay : std::max(c.interval, kDt);
        EXPECT_NEAR(dts_[i], expected, 1e-5) << i;
    }
    // The finite cases have made their last call by frame 18 of 120 and 15 of 60, so their key
    // must be gone.
    EXPECT_EQ(node_->isScheduled("tick"), c.repeat == REPEAT_FOREVER);
}

INSTANTIATE_TEST_SUITE_P(Scheduler, SchedulerTimingTest, ::testing::ValuesIn(kTimingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, CallbackCanUnscheduleItself) {
    int calls = 0;
    node_->schedule(
        [&](float) {
            ++calls;
            // Removes the entry whose callback is still running; the four remaining frames must
            // pass without calling it.
            node_->unschedule("self");
        },
        "self");
    frames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(node_->isScheduled("self"));
}

TEST_F(SchedulerTest, ScheduleMadeInACallbackStartsNextFrame) {
    // The starter fires on frame 3. The entry it adds must wait for frame 4 and get one frame's
    // dt, not time from before it existed.
    node_->scheduleOnce([&](float) { node_->schedule(recorder(), "late"); }, 0.05f, "starter");
    frames(5);
    EXPECT_EQ(calls_, (std::vector<int>{4, 5}));
    ASSERT_FALSE(dts_.empty());
    EXPECT_NEAR(dts_[0], kDt, 1e-6);
}

TEST_F(SchedulerTest, PausedTargetsDoNotAdvance) {
    Node* outside = Node::create();
    outside->retain();
    outside->schedule(recorder(), 0.1f, "tick");
    frames(60);
    EXPECT_TRUE(calls_.empty());
    scene_->addChild(outside);
    frames(6);
    EXPECT_EQ(calls_, (std::vector<int>{66}));  // 0.1 s after it entered, not at once

    // The last call was on frame 66; 30 paused frames and six active ones give 102, so the pause
    // adds nothing to the wait.
    outside->pause();
    frames(30);
    outside->resume();
    frames(6);
    EXPECT_EQ(calls_, (std::vector<int>{66, 102}));
    outside->release();
}

TEST_F(SchedulerTest, UnscheduleAllForTargetStopsEveryKindOfCall) {
    auto* counter = UpdateCounter::create();
    scene_->addChild(counter);
    counter->scheduleUpdate();
    counter->schedule(recorder(), 0.05f, "a");
    counter->schedule(recorder(), "b");
    node_->schedule(recorder(), "other");
    frames(3);
    calls_.clear();
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(counter);
    frames(10);
    EXPECT_EQ(counter->updates, 3);
    EXPECT_EQ(calls_.size(), 10u);  // only the other node's calls
}

TEST_F(SchedulerTest, NodeRemovedWithCleanupStopsItsSchedules) {
    struct Case {
        const char* name;
        bool cleanup;
        std::size_t callsAfterReadding;
    };
    // Both cases are silent while the node is out of the scene. They differ once it is back, when
    // five frames give five calls only if the schedule was kept.
    const Case cases[] = {{"cleanup", true, 0}, {"no cleanup", false, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        auto* counter = UpdateCounter::create();
        counter->retain();
        scene_->addChild(counter);
        counter->scheduleUpdate();
        counter->schedule(recorder(), "tick");
        frames(2);
        counter->removeFromParentAndCleanup(c.cleanup);
        frames(5);
        EXPECT_EQ(counter->updates, 2);
        EXPECT_EQ(calls_.size(), 2u);
        // Put back: only schedules that survived run again.
        scene_->addChild(counter);
        frames(5);
        EXPECT_EQ(calls_.size(), 2u + c.callsAfterReadding);
        counter->removeFromParent();
        counter->release();
    }
}

}  // namespace
