// The scroll view: its content starts top-aligned, drags move it within its
// ends, taps do not, flicks glide to a stop, and children are clipped to the
// view (seen through a render device that records what it is asked to do).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/NullBackend.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "scene/RenderContext.h"
#include "scene/Scene.h"
#include "ui/ScrollView.h"

namespace {

using eng::Director;
using eng::Rect;
using eng::ScrollView;
using eng::Size;
using eng::Vec2;
namespace backend = eng::backend;

// The frame time that step() hands to mainLoop(), so step(30) stands for half a second of engine
// time however fast the test itself runs.
constexpr float kFrame = 1.0f / 60;
const Vec2 kViewAt{100, 100};
const Size kView{300, 400};
constexpr float kInnerHeight = 1000;
// The 400 is kView's height and has to follow it: 1000 - 400 = 600 is the offset at which the
// bottom of the content meets the bottom of the view.
constexpr float kMaxOffset = kInnerHeight - 400;
// The view spans x 100..400 and y 100..500. A rise of 250 from here ends at y 550, above the view,
// and still has to scroll: where the touch began is what counts.
const Vec2 kFinger{250, 300};  // inside the view

// Logs clips and draws in one list, in call order, so a test can tell whether a draw fell between
// a clip and its unclip and not merely that both happened.
class RecordingDevice : public backend::NullRenderDevice {
public:
    void pushClip(const Rect& rect) override {
        ops.push_back("clip");
        clips.push_back(rect);
    }
    void popClip() override { ops.push_back("unclip"); }
    // Passes the call on to the null device as well, because the clip test also reads
    // drawCallsLastFrame() from it.
    void drawSolidQuad(const Vec2 corners[4], eng::Color4B color) override {
        ops.push_back("draw");
        NullRenderDevice::drawSolidQuad(corners, color);
    }
    std::vector<std::string> ops;
    std::vector<Rect> clips;
};

class RecordingBackend : public backend::Backend {
public:
    backend::RenderDevice& render() override { return render_; }
    backend::ImageCodec& images() override { return images_; }
    backend::TextRasterizer& text() override { return text_; }
    backend::AudioDevice& audio() override { return audio_; }
    backend::Host& host() override { return host_; }
    // Public and of the concrete type, so the fixture can keep a RecordingDevice pointer; render()
    // gives out just the base interface.
    RecordingDevice render_;

private:
    backend::NullImageCodec images_;
    backend::NullTextRasterizer text_;
    backend::NullAudioDevice audio_;
    backend::NullHost host_;
};

// A filled rectangle of its content size.
class Box : public eng::Node {
public:
    // The box comes back autoreleased, so the caller does not own it; adding it to a parent is
    // what keeps it.
    static Box* create(Rect area) {
        Box* box = eng::createAutoreleased(new Box());
        box->setPosition(area.origin);
        box->setContentSize(area.size);
        return box;
    }
    void draw(eng::RenderContext& context, const eng::AffineTransform& transform,
              std::uint8_t opacity) override {
        // The rectangle is given in the node's own space, from (0, 0). Position and parents come
        // in through the transform, and opacity through the alpha of the colour.
        const Size& size = getContentSize();
        context.drawSolidRect(Rect(0, 0, size.width, size.height), transform,
                              {200, 200, 200, opacity});
    }
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto recording = std::make_unique<RecordingBackend>();
        // Taken before the move, while the concrete type is still known. Moving the unique_ptr
        // leaves the backend where it is, so the pointer holds until TearDown installs nullptr.
        device_ = &recording->render_;
        // The backend goes in before the first use of the Director, and TearDown undoes the two in
        // reverse, so the engine has a backend for as long as it runs.
        backend::Backend::install(std::move(recording));
        scene_ = eng::Scene::create();
        Director::getInstance()->runWithScene(scene_);
        view_ = ScrollView::create();
        view_->setContentSize(kView);
        view_->setInnerContainerSize({kView.width, kInnerHeight});
        view_->setPosition(kViewAt);
        scene_->addChild(view_);
    }
    void TearDown() override {
        Director::destroyInstance();
        backend::Backend::install(nullptr);
    }

    eng::EventDispatcher& input() { return *Director::getInstance()->getEventDispatcher(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(kFrame);
    }
    // The container hangs below the view's origin by whatever is still hidden beneath: y = offset
    // - (inner height - view height). With the fixture's sizes that is -600 at offset 0 and 0 at
    // offset 600.
    float containerY() const { return view_->getInnerContainer()->getPositionY(); }
    // Presses at kFinger, moves up by each rise in turn (one frame after each), releases.
    void flick(const std::vector<float>& rises, bool pauseBeforeRelease = false) {
        // The last rise is applied twice, once in the loop and once just before the release, so
        // {20, 20, 20} moves the finger by 80. The list must not be empty, as back() is read.
        Vec2 at = kFinger;
        input().dispatchTouchBegan(1, at);
        for (float rise : rises) {
            at.y += rise;
            input().dispatchTouchMoved(1, at);
            step();
        }
        if (pauseBeforeRelease) step();
        // The last move comes in just before the release, as fingers do.
        at.y += rises.back();
        // No frame runs between this move and the release, so the throw has to come out right
        // although the last movement has no frame time of its own.
        input().dispatchTouchMoved(1, at);
        input().dispatchTouchEnded(1, at);
    }

    // Borrowed pointers: the device belongs to the installed backend, and the view is held by the
    // scene it was added to.
    RecordingDevice* device_ = nullptr;
    eng::Scene* scene_ = nullptr;
    ScrollView* view_ = nullptr;
};

// Sizes are raised to the view's on each axis by itself: 200 x 150 becomes 300 x 400, while 500 x
// 401 stays as it is. The container's y is then 400 minus the inner height, hence -600, 0, 0 and
// -1.
TEST_F(ScrollViewTest, ContentStartsTopAlignedAndNeverSmallerThanTheView) {
    struct Case {
        Size inner;
        Size expectedInner;
        float expectedY;
    };
    const Case cases[] = {
        {{300, 1000}, {300, 1000}, -600},
        {{300, 400}, {300, 400}, 0},
        {{200, 150}, {300, 400}, 0},
        {{500, 401}, {500, 401}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.inner.width << "x" << c.inner.height);
        view_->scrollToBottom();  // a size change shows the top again, wherever it was
        view_->setInnerContainerSize(c.inner);
        EXPECT_EQ(view_->getInnerContainerSize(), c.expectedInner);
        EXPECT_FLOAT_EQ(containerY(), c.expectedY);
        EXPECT_FLOAT_EQ(view_->getScrollOffset(), 0);
    }

    view_->setInnerContainerSize({300, 1000});
    // The content is raised from 1000 to 1200, and y becomes 1200 - 1200 = 0: with nothing hidden
    // there is nothing to scroll.
    view_->setContentSize({300, 1200});  // a taller view grows the content to fit
    EXPECT_EQ(view_->getInnerContainerSize(), Size(300, 1200));
    EXPECT_FLOAT_EQ(containerY(), 0);
}

// addChild() and removeAllChildren() on the view act on the inner container, with z order and tag
// passed along, so callers need not know that the container exists.
TEST_F(ScrollViewTest, ChildrenGoIntoTheInnerContainer) {
    Box* box = Box::create({0, 0, 10, 10});
    view_->addChild(box, 3, 42);
    EXPECT_EQ(box->getParent(), view_->getInnerContainer());
    EXPECT_EQ(view_->getInnerContainer()->getChildByTag(42), box);
    view_->removeAllChildren();
    EXPECT_EQ(view_->getInnerContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(view_->getChildrenCount(), 1u) << "the container itself stays";
}

// The offset equals the finger's rise held to 0..600. The slop decides just whether a drag starts
// and is not taken off the distance: 8 gives nothing, but 11 gives the full 11.
TEST_F(ScrollViewTest, DragsMoveTheContentWithinItsEnds) {
    struct Case {
        std::vector<float> moves;  // finger heights above the press, in turn
        float expectedOffset;
        bool drag;
    };
    const Case cases[] = {
        {{250}, 250, true},          // up: shows content further down
        {{5, 15, 250}, 250, true},   // the content follows the finger from the press
        {{2000}, kMaxOffset, true},  // never past the bottom of the content
        {{-300}, 0, true},           // never past its top
        {{300, 200}, 200, true},     // back down again
        {{8}, 0, false},             // within the tap slop: a tap
        {{0, 11}, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "last move " << c.moves.back());
        // The cases share one view, so the offset left by the case before has to be cleared first.
        view_->scrollToTop();
        input().dispatchTouchBegan(1, kFinger);
        // The moves follow each other with no frame between them, so no time passes and no speed
        // is built up. That is why the 30 frames after the release must leave the offset alone.
        for (float rise : c.moves) input().dispatchTouchMoved(1, kFinger + Vec2(0, rise));
        EXPECT_FLOAT_EQ(view_->getScrollOffset(), c.expectedOffset);
        EXPECT_EQ(view_->isDragging(), c.drag);
        input().dispatchTouchEnded(1, kFinger + Vec2(0, c.moves.back()));
        step(30);
        EXPECT_FLOAT_EQ(view_->getScrollOffset(), c.expectedOffset) << "no glide without frames";
    }
}

TEST_F(ScrollViewTest, FlickGlidesAndSlowsToAStop) {
    flick({20, 20, 20});
    float atRelease = view_->getScrollOffset();
    EXPECT_FLOAT_EQ(atRelease, 80);
    EXPECT_GT(view_->getVelocity(), 0);

    float previous = atRelease;
    // The limit of 300 frames, five seconds, turns a glide that does not end into a failed check
    // below instead of a hanging test.
    for (int i = 0; i < 300 && view_->getVelocity() != 0; ++i) {
        step();
        EXPECT_GE(view_->getScrollOffset(), previous);
        previous = view_->getScrollOffset();
    }
    // Compared with exact zero: the glide has to end, not just fade towards a stop.
    EXPECT_EQ(view_->getVelocity(), 0);
    EXPECT_GT(view_->getScrollOffset(), atRelease + 100);
    // Starting from 80, the glide must pass 180 yet stay short of 600, so it is the slowing that
    // stops it and not the end of the content.
    EXPECT_LT(view_->getScrollOffset(), kMaxOffset);
}

TEST_F(ScrollViewTest, HardFlickStopsExactlyAtTheEnd) {
    // The finger rises 150 three times, so the release comes at offset 450 with 150 left to go,
    // which the glide has to use up without overshooting.
    flick({150, 150});
    step(120);
    EXPECT_FLOAT_EQ(view_->getScrollOffset(), kMaxOffset);
    EXPECT_EQ(view_->getVelocity(), 0);
    EXPECT_FLOAT_EQ(containerY(), 0);
}

TEST_F(ScrollViewTest, FingerHeldStillBeforeReleaseDoesNotFlick) {
    Vec2 at = kFinger;
    input().dispatchTouchBegan(1, at);
    for (int i = 0; i < 3; ++i) {
        at.y += 30;
        input().dispatchTouchMoved(1, at);
        step();
    }
    // With the step that followed the last move, three frames pass without motion before the
    // release, so the earlier speed must be forgotten. The offset stays at 3 x 30 = 90.
    step(2);  // resting
    input().dispatchTouchEnded(1, at);
    step(30);
    EXPECT_FLOAT_EQ(view_->getScrollOffset(), 90);
}

TEST_F(ScrollViewTest, TouchOnGlidingContentStopsIt) {
    flick({40, 40});
    step(3);
    input().dispatchTouchBegan(2, kFinger);
    // Read after the touch began, since the press itself has to stop the glide. The offset may
    // then change neither while the finger rests nor after it lifts.
    float held = view_->getScrollOffset();
    step(30);
    EXPECT_FLOAT_EQ(view_->getScrollOffset(), held);
    input().dispatchTouchEnded(2, kFinger);
    step(30);
    EXPECT_FLOAT_EQ(view_->getScrollOffset(), held) << "a tap throws nothing";
}

TEST_F(ScrollViewTest, TakesOnlyTouchesThatBeginInsideWhileShown) {
    int behind = 0;
    eng::Node* back = eng::Node::create();
    scene_->addChild(back, -1);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        // The node sits at z -1, behind the view, so the count rises just for touches the view has
        // let through. Returning false leaves the touch unclaimed.
        ++behind;
        return false;
    };
    input().addEventListenerWithSceneGraphPriority(listener, back);

    // In turn: inside, left of the view, above it, and its two opposite corners (100, 100) and
    // (400, 500), which count as inside.
    const Vec2 points[] = {kFinger, {50, 300}, {250, 510}, kViewAt, kViewAt + Vec2(300, 400)};
    const int expectedBehind[] = {0, 1, 1, 0, 0};  // the edges belong to the view
    for (std::size_t i = 0; i < std::size(points); ++i) {
        behind = 0;
        input().dispatchTouchBegan(1, points[i]);
        input().dispatchTouchEnded(1, points[i]);
        EXPECT_EQ(behind, expectedBehind[i]) << "point " << i;
    }
    // A hidden view must let the press through to what lies behind it, and the 200 point move that
    // follows must not scroll it.
    view_->setVisible(false);
    behind = 0;
    input().dispatchTouchBegan(1, kFinger);
    input().dispatchTouchMoved(1, kFinger + Vec2(0, 200));
    EXPECT_EQ(behind, 1);
    EXPECT_FLOAT_EQ(view_->getScrollOffset(), 0);
}

TEST_F(ScrollViewTest, ChildrenAreDrawnInsideTheViewsClip) {
    eng::Node* holder = eng::Node::create();
    holder->setPosition(50, 0);
    // The view changes parents here. The extra reference keeps it alive between leaving the scene
    // and joining the holder, and is given back once the holder has it.
    view_->retain();
    view_->removeFromParentAndCleanup(false);
    holder->addChild(view_);
    view_->release();
    scene_->addChild(holder);
    // With the container at y -600, this box covers 300..400 of the view's 400 points. The next
    // one lands at -600..-500; it is still drawn, and the clip is what hides it.
    view_->addChild(Box::create({0, 900, 300, 100}));  // the top of the content: shown
    view_->addChild(Box::create({0, 0, 300, 100}));    // the bottom: out of the view
    scene_->addChild(Box::create({0, 0, 10, 10}));     // outside the scroll view

    Director::getInstance()->drawScene();
    // Each draw inside the view carries the view's clip with it.
    EXPECT_EQ(device_->ops, (std::vector<std::string>{"clip", "draw", "unclip", "clip", "draw",
                                                      "unclip", "draw"}));
    ASSERT_EQ(device_->clips.size(), 2u);
    // Clips arrive in scene coordinates: the holder's 50 plus the view's 100 gives x 150.
    for (const Rect& clip : device_->clips) EXPECT_EQ(clip, Rect(150, 100, 300, 400));
    EXPECT_EQ(device_->drawCallsLastFrame(), 3);

    view_->setVisible(false);
    // The log runs on from frame to frame, so it is emptied to see the second frame by itself.
    device_->ops.clear();
    Director::getInstance()->drawScene();
    EXPECT_EQ(device_->ops, (std::vector<std::string>{"draw"})) << "a hidden view opens no clip";
}

}  // namespace
