/*
 * Scrolls by moving container_ vertically inside a clipped window, with its y kept between
 * lowestContainerY() (top shown) and 0 (bottom shown). Touch handlers move the container at once
 * and add up the finger's travel in movedSinceFrame_; update() turns that travel into velocity_
 * once a frame. After the release, update() hands over to glide(), which spends the velocity until
 * it fades or an end is reached. Drags, glides and scrollBy() all go through moveContainerBy(),
 * which does the clamping.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "core/EventListener.h"
#include "core/Touch.h"
#include "scene/RenderContext.h"

namespace eng {

namespace {
// A glide loses this share of its speed (as e^-k) per second.
constexpr float kGlideFriction = 4.0f;
// Below this speed (points a second) a glide stops.
constexpr float kRestSpeed = 5.0f;
// A flick never throws the content faster than this (points a second).
constexpr float kMaxGlideSpeed = 8000.0f;
}  // namespace

ScrollView* ScrollView::create() { return createAutoreleased(new ScrollView()); }

bool ScrollView::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0, 0});
    container_ = Node::create();
    if (!container_) return false;
    container_->setAnchorPoint({0, 0});
    // The base version is called by name because our own addChild() ignores container_, which
    // would then never be attached.
    Node::addChild(container_, 0, INVALID_TAG);
    return true;
}

// --- size and content ------------------------------------------------------------

void ScrollView::setContentSize(const Size& viewSize) {
    Node::setContentSize(viewSize);
    // Resizing the view also jumps to the top and stops a glide. The container grows when needed
    // but does not shrink with the view.
    if (container_) setInnerContainerSize(container_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    // Never smaller than the view, so lowestContainerY() is at most 0 and the clamp in
    // moveContainerBy() gets a valid range.
    Size inner(std::max(size.width, view.width), std::max(size.height, view.height));
    container_->setContentSize(inner);
    velocity_ = 0;
    scrollToTop();
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (child == container_) return;
    container_->addChild(child, localZOrder, tag);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // container_ is a plain pointer held by the child list, so a request to remove the container
    // itself is ignored.
    if (child != container_) container_->removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    container_->removeAllChildrenWithCleanup(cleanup);
}

// --- position --------------------------------------------------------------------

float ScrollView::lowestContainerY() const {
    // A view 300 high over a container 1000 high gives -700. At y = -500 the scroll offset is then
    // 200.
    return getContentSize().height - container_->getContentSize().height;
}

bool ScrollView::moveContainerBy(float dy) {
    float wanted = container_->getPositionY() + dy;
    float y = std::clamp(wanted, lowestContainerY(), 0.0f);
    container_->setPosition(0, y);
    // The exact comparison works because clamp returns wanted unchanged when it is in range. From
    // y = -10 a move of 25 wants 15, gets 0 and returns false.
    return y == wanted;
}

void ScrollView::scrollBy(float points) {
    velocity_ = 0;
    if (scrollsVertically()) moveContainerBy(points);
}

void ScrollView::scrollToTop() {
    velocity_ = 0;
    container_->setPosition(0, lowestContainerY());
}

void ScrollView::scrollToBottom() {
    velocity_ = 0;
    container_->setPosition(0, 0);
}

float ScrollView::getScrollOffset() const {
    return container_->getPositionY() - lowestContainerY();
}

// --- touches ---------------------------------------------------------------------

void ScrollView::onEnter() {
    Node::onEnter();
    scheduleUpdate();
    touch_.attach(this, [this](EventListenerTouchOneByOne& listener) {
        listener.onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
        listener.onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
        listener.onTouchEnded = [this](Touch*, Event*) { onTouchEnded(); };
        listener.onTouchCancelled = [this](Touch*, Event*) { onTouchEnded(); };
    });
}

void ScrollView::onExit() {
    // Leaving the stage mid-drag: the release will never reach us.
    touching_ = dragging_ = false;
    velocity_ = 0;
    Node::onExit();
}

bool ScrollView::containsTouch(const Touch* touch) const {
    Vec2 point = convertToNodeSpace(touch->getLocation());
    const Size& view = getContentSize();
    if (view.width <= 0 || view.height <= 0) return false;
    return Rect(0, 0, view.width, view.height).containsPoint(point);
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (touching_ || !isVisibleWithAncestors(this) || !containsTouch(touch)) return false;
    touching_ = true;
    dragging_ = false;
    movedSinceFrame_ = 0;
    lastFrameDt_ = 0;
    velocity_ = 0;  // a finger on gliding content stops it
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!touching_) return;
    Vec2 from = touch->getPreviousLocation();
    if (!dragging_) {
        // From a start at y = 100, a move to 106 is ignored; a further move to 115 passes the slop
        // and shifts the content by the full 15, not just the last 9.
        if (touch->getLocation().distance(touch->getStartLocation()) <= TAP_SLOP) return;
        // The drag starts where the finger went down, so the content keeps up with it.
        dragging_ = true;
        from = touch->getStartLocation();
    }
    if (!scrollsVertically()) return;
    // Both points are converted to the view's own space, so the content follows the finger when
    // the view is scaled.
    float dy = convertToNodeSpace(touch->getLocation()).y - convertToNodeSpace(from).y;
    movedSinceFrame_ += dy;
    moveContainerBy(dy);
}

void ScrollView::onTouchEnded() {
    if (!touching_) return;
    // Moves since the last frame took about a frame: count them in the flick.
    if (dragging_ && movedSinceFrame_ != 0 && lastFrameDt_ > 0) {
        // 8 points after a frame of 0.016 s give 500 points a second. With no frame since the
        // touch began, lastFrameDt_ is 0 and the velocity stays 0.
        velocity_ = movedSinceFrame_ / lastFrameDt_;
    }
    if (!dragging_) velocity_ = 0;
    velocity_ = std::clamp(velocity_, -kMaxGlideSpeed, kMaxGlideSpeed);
    touching_ = dragging_ = false;
    movedSinceFrame_ = 0;
}

// --- frames ----------------------------------------------------------------------

void ScrollView::update(float dt) {
    if (touching_) {
        // The finger's speed over the last frame becomes the flick when it lifts.
        if (dragging_ && dt > 0) velocity_ = movedSinceFrame_ / dt;
        movedSinceFrame_ = 0;
        lastFrameDt_ = dt;
        return;
    }
    glide(dt);
}

void ScrollView::glide(float dt) {
    if (velocity_ == 0 || dt <= 0) return;
    // Travel is counted even when the clamp holds the content, so a release at an end can leave a
    // velocity; the first step stops it here.
    if (!moveContainerBy(velocity_ * dt)) {
        velocity_ = 0;  // reached an end
        return;
    }
    // The exponential makes the slowing depend on time, not on the frame rate. From the 8000
    // limit, the speed falls below 5 after about ln(1600) / 4 = 1.8 seconds.
    velocity_ *= std::exp(-kGlideFriction * dt);
    if (std::fabs(velocity_) < kRestSpeed) velocity_ = 0;
}

void ScrollView::visit(RenderContext& context, const AffineTransform& parentTransform,
                       std::uint8_t parentOpacity) {
    if (!isVisible()) return;
    const Size& view = getContentSize();
    // The clip is given in the view's own coordinates with its full transform. Each push needs the
    // pop below, so the hidden case returns before it.
    context.pushClip(Rect(0, 0, view.width, view.height),
                     parentTransform * getNodeToParentTransform());
    Node::visit(context, parentTransform, parentOpacity);
    context.popClip();
}

}  // namespace eng
