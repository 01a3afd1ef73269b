// Actions: each action's state through its run, composition and the split of
// frame time between parts, clean-up, and actions waiting for their node.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "actions/Animate.h"
#include "actions/Blink.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/FadeTo.h"
#include "actions/Hide.h"
#include "actions/MoveBy.h"
#include "actions/MoveTo.h"
#include "actions/OrbitCamera.h"
#include "actions/RemoveSelf.h"
#include "actions/Repeat.h"
#include "actions/RepeatForever.h"
#include "actions/ScaleBy.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Show.h"
#include "actions/Spawn.h"
#include "core/Director.h"
#include "scene/Animation.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"

namespace {

using namespace eng;

// One frame at 60 frames a second, so frames(30) is half a second. 1/60 has no exact float form; a
// test that wants an end on frame 60 also demands that rounding costs no extra frame.
constexpr float kDt = 1.0f / 60;

// Counts destructions, to show when the last reference to a node is gone. The counter is static
// and outlives a test, so a test that reads it sets it to zero first.
class CountedNode : public Node {
public:
    static int destroyed;
    static CountedNode* create() { return createAutoreleased(new CountedNode()); }
    ~CountedNode() override { ++destroyed; }
};
int CountedNode::destroyed = 0;

class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        node_ = add(Node::create());
    }
    // The director is a singleton; destroying it keeps the scene and running actions of one test
    // out of the next.
    void TearDown() override { Director::destroyInstance(); }

    Node* add(Node* node) {
        scene_->addChild(node);
        return node;
    }
    // Time passes through the director's main loop, as in the game, rather than by stepping an
    // action directly. A larger dt stands for a late frame, which is how the tests make leftover
    // time.
    void frames(int count, float dt = kDt) {
        for (int i = 0; i < count; ++i) Director::getInstance()->mainLoop(dt);
    }
    // A finished action is expected to leave its node's count, so zero means done or stopped.
    bool running(const Node* node) const { return node->getNumberOfRunningActions() > 0; }

    Scene* scene_ = nullptr;
    Node* node_ = nullptr;
};

// --- each action over one second ----------------------------------------------

struct TimedCase {
    const char* name;
    // Brings the node to the state the action starts from; it runs before the action is given to
    // the node.
    std::function<void(Node*)> prepare;
    // A factory rather than an action: the table is built at program start, while the action is
    // created inside the test, when a director and a scene exist.
    std::function<FiniteTimeAction*()> make;
    std::function<float(const Node*)> read;
    // What read gives before the first frame, after 30 frames and after 60. Each action in the
    // table must therefore last one second in total.
    float atStart, midway, atEnd;
};

float posX(const Node* n) { return n->getPositionX(); }
float scaleX(const Node* n) { return n->getScaleX(); }
float scaleY(const Node* n) { return n->getScaleY(); }
float opacity(const Node* n) { return n->getOpacity(); }

const TimedCase kTimedCases[] = {
    {"MoveBy", [](Node* n) { n->setPosition(10, 10); },
     [] {
         // Half of 60 on top of the start at 10 gives 40 midway, and the whole of it 70.
         return MoveBy::create(1, {60, -30});
     },
     posX, 10, 40, 70},
    {"MoveTo", [](Node* n) { n->setPosition(10, 10); },
     [] {
         // The target is absolute: 90 points lie between 10 and 100, so midway is 10 + 45 = 55.
         return MoveTo::create(1, {100, 50});
     },
     posX, 10, 55, 100},
    {"ScaleTo", [](Node*) {}, [] { return ScaleTo::create(1, 3); }, scaleX, 1, 2, 3},
    {"ScaleToXY", [](Node*) {}, [] { return ScaleTo::create(1, 2, 4); }, scaleY, 1, 2.5f, 4},
    {"ScaleBy", [](Node* n) { n->setScale(2); }, [] { return ScaleBy::create(1, 3); }, scaleX, 2, 4,
     6},
    {"FadeIn", [](Node* n) { n->setOpacity(55); }, [] { return FadeIn::create(1); }, opacity, 55,
     155, 255},
    {"FadeOut", [](Node* n) { n->setOpacity(200); }, [] { return FadeOut::create(1); }, opacity,
     200, 100, 0},
    {"FadeTo", [](Node*) {}, [] { return FadeTo::create(1, 55); }, opacity, 255, 155, 55},
    {"OrbitCamera", [](Node*) {}, [] { return OrbitCamera::create(1, 1, 0, 0, 180, 0, 0); }, scaleX,
     1, 0, -1},
    {"DelayTime", [](Node* n) { n->setPosition(10, 10); }, [] { return DelayTime::create(1); },
     posX, 10, 10, 10},
    {"Sequence", [](Node*) {},
     [] {
         // At half a second the first move has just ended and the second has not yet moved the
         // node: 10, then 10 + 20 = 30.
         return Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {20, 0}));
     },
     posX, 0, 10, 30},
    {"Spawn", [](Node*) {},
     [] {
         // Midway the long move has given 15 and the short one, over since 0.25 s, its full 5:
         // together 20.
         return Spawn::create(MoveBy::create(1, {30, 0}), MoveBy::create(0.25f, {5, 0}));
     },
     posX, 0, 20, 35},
    {"Repeat", [](Node*) {},
     [] {
         // Four runs of a quarter second: two are over midway, which makes 20, and four at the
         // end, which makes 40.
         return Repeat::create(MoveBy::create(0.25f, {10, 0}), 4);
     },
     posX, 0, 20, 40},
};

// GoogleTest finds this by its name and signature when it prints a parameter; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const TimedCase& c, std::ostream* os) { *os << c.name; }

class TimedActionTest : public ActionsTest, public ::testing::WithParamInterface<TimedCase> {};

// The action and a clone of it on another node: start, midway, the end state
// exactly on the end frame (and done then), and no overshoot after.
TEST_P(TimedActionTest, ReachesItsEndStateExactlyAtItsEndFrame) {
    const TimedCase& c = GetParam();
    Node* twin = add(Node::create());
    c.prepare(node_);
    c.prepare(twin);
    FiniteTimeAction* action = c.make();
    node_->runAction(action);
    // The clone is taken after the action was given to its own node, so it must carry the settings
    // but not the first node as its target.
    twin->runAction(action->clone());
    // No frame has passed yet: starting an action must not change the node by itself.
    for (const Node* n : {node_, twin}) EXPECT_FLOAT_EQ(c.read(n), c.atStart);

    frames(30);
    for (const Node* n : {node_, twin}) EXPECT_NEAR(c.read(n), c.midway, 1e-3);
    // Frame 59 of 60: an action that ends early through rounding fails here.
    frames(29);
    EXPECT_TRUE(running(node_));
    frames(1);
    // The end value is compared without a tolerance, so rounding errors summed over sixty steps
    // must not remain in the final state.
    for (const Node* n : {node_, twin}) {
        EXPECT_EQ(c.read(n), c.atEnd);
        EXPECT_FALSE(running(n));
    }
    frames(30);
    for (const Node* n : {node_, twin}) EXPECT_EQ(c.read(n), c.atEnd);
}

// The names become part of the test names, so they must be unique and hold nothing but letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Actions, TimedActionTest, ::testing::ValuesIn(kTimedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- moves ---------------------------------------------------------------------

TEST_F(ActionsTest, MoveByAndItsReverseReturnToTheStart) {
    node_->setPosition(7, -3);
    auto* move = MoveBy::create(0.5f, {30, 45});
    // After 29 of 30 frames y is -3 + 45 * 29/30 = 40.5, and one frame later 42. The reverse then
    // has to land on the starting point exactly.
    node_->runAction(Sequence::create(move, move->reverse()));
    frames(29);
    EXPECT_NEAR(node_->getPositionY(), 40.5f, 1e-3);
    frames(1);
    EXPECT_NEAR(node_->getPositionY(), 42, 1e-3);
    frames(30);
    EXPECT_EQ(node_->getPosition(), Vec2(7, -3));
}

TEST_F(ActionsTest, MovesRunningTogetherAddUpAndKeepPositionsSetMeanwhile) {
    node_->runAction(MoveBy::create(1, {60, 0}));
    node_->runAction(MoveBy::create(1, {0, 30}));
    frames(30);
    // A move that wrote its start plus its progress would wipe out this shift and the other move's
    // share. Adding just the step since the last frame keeps both: 60 + 100 = 160.
    node_->setPositionX(node_->getPositionX() + 100);
    frames(30);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 160);
    EXPECT_FLOAT_EQ(node_->getPositionY(), 30);
}

// --- sequences -----------------------------------------------------------------

TEST_F(ActionsTest, LeftoverTimeOfAFrameCarriesIntoTheNextAction) {
    node_->runAction(Sequence::create(DelayTime::create(0.1f), MoveBy::create(0.1f, {10, 0})));
    // The delay uses 0.1 s of this frame and the move gets the other 0.05 s, half its length, so x
    // is 5 at once.
    frames(1, 0.15f);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 5);
    frames(1, 0.05f);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 10);
    EXPECT_FALSE(running(node_));
}

TEST_F(ActionsTest, EachPartStartsOnTheFrameThePartBeforeItEnds) {
    std::vector<int> callFrames;
    int frame = 0;
    auto mark = [&] { callFrames.push_back(frame); };
    node_->runAction(Sequence::create(CallFunc::create(mark), DelayTime::create(0.1f),
                                      CallFunc::create(mark), MoveBy::create(0.1f, {10, 0}),
                                      CallFunc::create(mark)));
    // The loop counts in the outer variable that mark reads by reference, so a call records the
    // frame it happens in. The delay covers frames 1 to 6 and the move the six after it, which
    // gives calls on 1, 6 and 12 and half the move on frame 9.
    for (frame = 1; frame <= 20; ++frame) {
        frames(1);
        if (frame == 9) {
            EXPECT_NEAR(node_->getPositionX(), 5, 1e-3);
        }
    }
    EXPECT_EQ(callFrames, (std::vector<int>{1, 6, 12}));
    EXPECT_EQ(node_->getPositionX(), 10);
}

// However the time comes, every part runs and every call happens exactly once.
TEST_F(ActionsTest, InstantActionsInSequencesRunExactlyOnce) {
    struct Case {
        const char* name;
        float dt;
        int frameCount;
    };
    // The longer sequence lasts 0.3 + 3 * 0.1 = 0.6 s. Both cases go well past that, one in 120
    // small steps and the other in a single step that has to pass through all the parts at once.
    const Case cases[] = {{"frame by frame", kDt, 120}, {"one big step", 10, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string journal, instantJournal;
        // The calls write to strings local to this pass of the loop, so the sequences have to
        // finish before it ends; the checks below confirm that they do.
        auto say = [](std::string& to, char ch) {
            return CallFunc::create([&to, ch] { to += ch; });
        };
        Node* node = add(Node::create());
        node->runAction(Sequence::create(
            say(journal, 'a'), Sequence::create(MoveBy::create(0.3f, {10, 0}), say(journal, 'b')),
            Hide::create(),
            Repeat::create(Sequence::create(DelayTime::create(0.1f), say(journal, 'c')), 3),
            say(journal, 'd')));
        Node* instantOnly = add(Node::create());
        // A sequence with no duration at all, with an empty one in its middle: both have to be
        // passed through without stalling or dropping the second call.
        instantOnly->runAction(Sequence::create(say(instantJournal, 'x'),
                                                Sequence::create(std::vector<FiniteTimeAction*>{}),
                                                say(instantJournal, 'y')));

        frames(c.frameCount, c.dt);
        EXPECT_EQ(journal, "abcccd");
        EXPECT_EQ(instantJournal, "xy");
        EXPECT_EQ(node->getPositionX(), 10);
        EXPECT_FALSE(node->isVisible());
        EXPECT_FALSE(running(node));
        EXPECT_FALSE(running(instantOnly));
    }
}

TEST_F(ActionsTest, SequenceReverseRunsReversedPartsInReverseOrder) {
    auto* forth = Sequence::create(Hide::create(), MoveBy::create(0.5f, {10, 0}),
                                   MoveBy::create(0.5f, {0, 20}));
    node_->runAction(Sequence::create(forth, forth->reverse()));
    frames(60);
    // Frame 60 is the end of the forward run, with y at 20. Fifteen frames later half of the y
    // move is undone, and x is still at 10 because its turn comes second.
    EXPECT_NEAR(node_->getPositionY(), 20, 1e-3);
    frames(15);
    EXPECT_NEAR(node_->getPositionY(), 10, 1e-3);  // the last move is undone first
    EXPECT_NEAR(node_->getPositionX(), 10, 1e-3);
    // Frame 119 of 120: Hide came first going forth, so its reverse comes last and the node stays
    // hidden until the final frame.
    frames(44);
    EXPECT_FALSE(node_->isVisible());
    frames(1);
    EXPECT_TRUE(node_->isVisible());
    EXPECT_EQ(node_->getPosition(), Vec2(0, 0));

    // MoveTo has no reverse, as it knows a target but no way back. The whole sequence then has
    // none either and gives nullptr, which callers must check for.
    EXPECT_EQ(Sequence::create(MoveTo::create(1, {0, 0}), Show::create())->reverse(), nullptr);
}

// --- spawn, repeat ---------------------------------------------------------------

TEST_F(ActionsTest, SpawnPartsEndAtTheirOwnEnds) {
    node_->runAction(Spawn::create(MoveBy::create(1, {60, 0}), ScaleTo::create(0.5f, 2)));
    // After half a second the scale is finished at exactly 2 while the move is at half of 60. The
    // spawn itself lasts as long as its longest part.
    frames(30);
    EXPECT_EQ(node_->getScale(), 2);
    EXPECT_NEAR(node_->getPositionX(), 30, 1e-3);
    frames(30);
    EXPECT_EQ(node_->getPositionX(), 60);
    EXPECT_FALSE(running(node_));
}

TEST_F(ActionsTest, SpawnReverseEndsItsPartsTogether) {
    auto* spawn = Spawn::create(MoveBy::create(1, {60, 0}), ScaleBy::create(0.5f, 2));
    node_->runAction(Sequence::create(spawn, spawn->reverse()));
    // The reverse starts on frame 60 and frame 80 is a third of a second into it. The half-second
    // scale is held back by the same half second it was shorter, so it begins on frame 90.
    frames(80);
    EXPECT_EQ(node_->getScale(), 2);  // the shorter part waits to end with the longer
    frames(40);
    EXPECT_FLOAT_EQ(node_->getScale(), 1);
    EXPECT_EQ(node_->getPositionX(), 0);
}

TEST_F(ActionsTest, SpawnGivenTheSameActionTwiceRunsItTwice) {
    auto* move = MoveBy::create(0.5f, {10, 0});
    // One action object can hold just one progress and one target, so the spawn has to run
    // separate copies for the move to count twice: 10 + 10.
    node_->runAction(Spawn::create(move, move));
    frames(30);
    EXPECT_EQ(node_->getPositionX(), 20);
}

TEST_F(ActionsTest, RepeatRestartsItsActionAndCarriesLeftoverTime) {
    node_->runAction(Repeat::create(MoveBy::create(0.1f, {10, 0}), 3));
    // One full run of 0.1 s gives 10 and the leftover 0.05 s half of the next, so 15. The long
    // frame after it must stop at three runs, not overshoot.
    frames(1, 0.15f);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 15);
    frames(1, 1);
    EXPECT_EQ(node_->getPositionX(), 30);
    EXPECT_FALSE(running(node_));
}

TEST_F(ActionsTest, RepeatForeverIsNeverDoneAndRestartsOnTime) {
    int calls = 0;
    node_->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++calls; }),
                                                            MoveBy::create(0.5f, {10, 0}),
                                                            MoveBy::create(0.5f, {-10, 0}))));
    // Ten seconds are ten runs of one second, and the eleventh starts on the same frame that ends
    // the tenth. The 0.75 s after that go 0.5 s out to 10 and 0.25 s back to 5.
    frames(600);
    EXPECT_TRUE(running(node_));
    EXPECT_EQ(calls, 11);  // at 0 s, 1 s, ... 10 s
    EXPECT_NEAR(node_->getPositionX(), 0, 1e-3);
    frames(1, 0.75f);
    EXPECT_NEAR(node_->getPositionX(), 5, 1e-3);
}

TEST_F(ActionsTest, RepeatForeverOfAnInstantSequenceRunsOnceAFrame) {
    int calls = 0;
    node_->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++calls; }))));
    // The inner sequence takes no time, so repeating it until the frame's time is used up would
    // never end. One run a frame is the rule that keeps the loop finite.
    frames(5);
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(running(node_));
}

TEST_F(ActionsTest, SequenceHoldingRepeatForeverNeverGetsPastIt) {
    bool after = false;
    node_->runAction(Sequence::create(RepeatForever::create(MoveBy::create(0.1f, {1, 0})),
                                      CallFunc::create([&] { after = true; })));
    // A hundred seconds in one step would run past any finite action; the repeat must use up all
    // of it and hand nothing on to the call.
    frames(1, 100);
    EXPECT_FALSE(after);
    EXPECT_TRUE(running(node_));
}

// --- blink, show, hide -------------------------------------------------------------

TEST_F(ActionsTest, BlinkTogglesItsCountAndRestoresVisibility) {
    for (bool startVisible : {true, false}) {
        SCOPED_TRACE(startVisible);
        Node* node = add(Node::create());
        node->setVisible(startVisible);
        node->runAction(Blink::create(1, 5));
        int appearances = 0;
        bool was = startVisible;
        // The last frame is left out of the count, since it puts back the starting visibility
        // instead of blinking. The five appearances must be there by frame 59 whether the node
        // began shown or hidden.
        for (int i = 0; i < 59; ++i) {
            frames(1);
            if (node->isVisible() && !was) ++appearances;
            was = node->isVisible();
        }
        EXPECT_EQ(appearances, 5);
        frames(1);
        EXPECT_EQ(node->isVisible(), startVisible);
        EXPECT_FALSE(running(node));
    }
}

TEST_F(ActionsTest, BlinkStoppedWhileHiddenShowsTheNodeAgain) {
    Action* blink = node_->runAction(Blink::create(1, 2));
    // Two blinks in one second take half a second each and begin hidden, so the node is out of
    // sight at 0.1 s. Stopping there must not leave it so.
    frames(6);
    ASSERT_FALSE(node_->isVisible());
    node_->stopAction(blink);
    EXPECT_TRUE(node_->isVisible());
}

// --- the card flip ---------------------------------------------------------------

TEST_F(ActionsTest, OrbitCameraFlipsTheHorizontalScale) {
    struct Case {
        // The angles are in degrees. The flip lasts half a second, so atQuarter, after 15 frames,
        // is its middle and atHalf its end.
        float startScaleX, angle, delta, atQuarter, atHalf;
    };
    // The scale follows the cosine of the angle, relative to the scale at the start. A card at
    // scale 2 turned from 0 to 90 is at 2 * cos 45 = 1.414 in the middle and at 0 when edge-on.
    const Case cases[] = {
        {1, 0, 180, 0, -1},
        {-1, 0, -180, 0, 1},
        {2, 0, 90, std::sqrt(2.0f), 0},
        {1, 90, 90, -std::sqrt(0.5f), -1},  // edge-on start: the cosine itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.startScaleX << " from " << c.angle << " by " << c.delta);
        Node* card = add(Node::create());
        card->setScaleX(c.startScaleX);
        card->runAction(OrbitCamera::create(0.5f, 1, 0, c.angle, c.delta, 0, 0));
        frames(15);
        EXPECT_NEAR(card->getScaleX(), c.atQuarter, 1e-4);
        frames(15);
        EXPECT_NEAR(card->getScaleX(), c.atHalf, 1e-6);
        EXPECT_FALSE(running(card));
    }
}

TEST_F(ActionsTest, OrbitCameraReverseTurnsTheCardBack) {
    auto* flip = OrbitCamera::create(0.5f, 1, 0, 0, 180, 0, 0);
    node_->runAction(Sequence::create(flip, flip->reverse()));
    // The flip takes 30 frames and ends mirrored at -1; 15 more are half of the way back, where
    // the card is edge-on again.
    frames(45);
    EXPECT_NEAR(node_->getScaleX(), 0, 1e-4);
    frames(15);
    EXPECT_FLOAT_EQ(node_->getScaleX(), 1);
}

// --- frame animation ---------------------------------------------------------------

class AnimateTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        // Only the sprite holds its first frame: the animation must keep it alive.
        sprite_ = Sprite::createWithSpriteFrame(SpriteFrame::create(nullptr, Rect(0, 0, 9, 9)));
        add(sprite_);
        for (float x : {1, 2, 3}) {
            frames_.push_back(SpriteFrame::create(nullptr, Rect(x, 0, 1, 1)));
            // The test's own reference keeps these frames alive past the frame in which they were
            // made; TearDown gives it back.
            frames_.back()->retain();
        }
        // Lets one frame pass so that the autorelease pool drops its references and the sprite's
        // is the last one on its first frame.
        frames(1);
    }
    void TearDown() override {
        for (SpriteFrame* f : frames_) f->release();
        ActionsTest::TearDown();
    }
    // Which frame the sprite shows: 1..3 for ours, 0 for the original.
    int shown() const { return static_cast<int>(sprite_->getSpriteFrame()->getRect().origin.x); }
    // Builds an animation of the three frames at 0.1 s each. With restore set, the sprite goes
    // back to the frame it had before, whether the run ends or is stopped.
    Animate* animate(unsigned loops, bool restore) {
        Animation* animation =
            Animation::createWithSpriteFrames(std::vector<SpriteFrame*>(frames_), 0.1f, loops);
        animation->setRestoreOriginalFrame(restore);
        return Animate::create(animation);
    }

    Sprite* sprite_ = nullptr;
    std::vector<SpriteFrame*> frames_;
};

TEST_F(AnimateTest, ShowsEachFrameFromItsTimeLoopAfterLoop) {
    Animate* action = animate(2, false);
    EXPECT_FLOAT_EQ(action->getDuration(), 0.6f);
    sprite_->runAction(action);
    EXPECT_EQ(shown(), 0);
    // Starts with the state before any frame, so that index i is what shows after frame i.
    std::vector<int> shownAfter{0};  // by frame number
    for (int i = 1; i <= 40; ++i) {
        frames(1);
        shownAfter.push_back(shown());
    }
    // Frame k of the animation shows from k * 0.1 s, that is from frame 6k.
    const std::pair<int, int> expected[] = {{1, 1},  {5, 1},  {6, 2},  {12, 3}, {17, 3},
                                            {18, 1}, {30, 3}, {35, 3}, {36, 3}, {40, 3}};
    for (auto [frame, picture] : expected) EXPECT_EQ(shownAfter[frame], picture) << frame;
    EXPECT_FALSE(running(sprite_));
}

TEST_F(AnimateTest, RestoringAnimationPutsTheOriginalFrameBack) {
    sprite_->runAction(animate(1, true));
    // The three pictures take 18 frames: the third is still up on frame 17, and the original
    // returns on the frame that ends the run.
    frames(17);
    EXPECT_EQ(shown(), 3);
    frames(1);
    EXPECT_EQ(shown(), 0);

    Action* stopped = sprite_->runAction(animate(1, true));
    // Seven frames are 0.117 s, just into the second picture. Stopping in the middle must restore
    // the original just as finishing does.
    frames(7);
    EXPECT_EQ(shown(), 2);
    sprite_->stopAction(stopped);
    EXPECT_EQ(shown(), 0);
}

TEST_F(AnimateTest, EmptyAnimationsAndOtherTargetsAreLeftAlone) {
    auto* empty = Animate::create(Animation::create());
    sprite_->runAction(empty);
    // A plain node has no picture to change, yet the action must run its 0.3 s harmlessly and be
    // done within the 21 frames stepped here.
    node_->runAction(animate(1, false));
    frames(1);
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(running(sprite_));
    frames(20);
    EXPECT_FALSE(running(node_));
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, ReversePlaysTheFramesBackwards) {
    sprite_->runAction(animate(1, false)->reverse());
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        // Looks on frames 1, 7 and 13, one frame into each of the 0.1 s pictures, clear of the
        // moments at which they change.
        frames(i == 0 ? 1 : 6);
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 1}));
}

// --- life cycle ---------------------------------------------------------------------

TEST_F(ActionsTest, RemovingANodeWithCleanupStopsItsActionsAndFreesIt) {
    CountedNode::destroyed = 0;
    auto* node = CountedNode::create();
    add(node);
    node->runAction(RepeatForever::create(MoveBy::create(1, {1, 0})));
    node->runAction(
        Sequence::create(DelayTime::create(5), CallFunc::create([] { ADD_FAILURE(); })));
    frames(10);
    node->removeFromParent();
    // The count rises during the removal itself: the running actions must hold no reference that
    // would keep the node alive.
    EXPECT_EQ(CountedNode::destroyed, 1);
    // The delayed call was due five seconds, or 300 frames, after the start. Going beyond that
    // shows that it was dropped along with the node.
    frames(400);
}

TEST_F(ActionsTest, RemoveSelfEndsTheNodeAndTheSequenceItIsIn) {
    CountedNode::destroyed = 0;
    auto* node = CountedNode::create();
    add(node);
    bool after = false;
    node->runAction(Sequence::create(MoveBy::create(0.1f, {1, 0}), RemoveSelf::create(),
                                     CallFunc::create([&] { after = true; })));
    // One step of a second reaches the removal after 0.1 s with time to spare, and that leftover
    // must not run the call behind it. The one child left in the scene is the fixture's own node.
    frames(1, 1);
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
    EXPECT_EQ(CountedNode::destroyed, 1);
    EXPECT_FALSE(after);
}

TEST_F(ActionsTest, CallThatStopsItsOwnSequenceEndsItThere) {
    bool after = false;
    // The call removes the very sequence that is being stepped, so the sequence has to notice that
    // it was stopped before it goes on to its next part.
    node_->runAction(Sequence::create(CallFunc::create([this] { node_->stopAllActions(); }),
                                      CallFunc::create([&] { after = true; })));
    frames(1);
    EXPECT_FALSE(after);
    EXPECT_FALSE(running(node_));
}

TEST_F(ActionsTest, ActionsOfANodeOutsideTheRunningSceneWaitUntilItEnters) {
    Node* waiting = Node::create();
    // No parent holds this node during the next 60 frames, so without this reference the
    // autorelease pool would free it. The release at the end gives it back.
    waiting->retain();
    waiting->runAction(MoveBy::create(0.5f, {30, 0}));
    frames(60);
    EXPECT_EQ(waiting->getPositionX(), 0);
    // The time spent outside the scene does not count: the move starts from its beginning now and
    // needs its full 30 frames.
    add(waiting);
    frames(15);
    EXPECT_NEAR(waiting->getPositionX(), 15, 1e-3);
    frames(15);
    EXPECT_EQ(waiting->getPositionX(), 30);
    waiting->release();
}

}  // namespace
