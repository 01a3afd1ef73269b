#pragma once
// ScrollView: a window onto a taller inner container. Children added to the
// scroll view go into the container and are clipped to the view's rectangle.
// A finger dragged in the view moves the container (never so far that a gap
// opens at either end); a flick keeps it gliding and slowing for a while after
// the release. A touch that stays within TAP_SLOP points is a tap, not a drag.
// Only vertical scrolling is built: a HORIZONTAL view does not move.
// The view's position places its lower-left corner (anchor (0, 0)).

#include "scene/Node.h"
#include "ui/TouchSlot.h"

namespace eng {

class Touch;

class ScrollView : public Node {
public:
    enum class Direction { VERTICAL, HORIZONTAL, BOTH };
    // How far (points) a finger may wander before a tap becomes a drag.
    static constexpr float TAP_SLOP = 10.0f;

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    // No bar is drawn; the setting is kept for callers that ask.
    void setScrollBarEnabled(bool enabled) { scrollBarEnabled_ = enabled; }
    bool isScrollBarEnabled() const { return scrollBarEnabled_; }

    // The view's size (the visible window). The container grows to it if smaller.
    void setContentSize(const Size& viewSize) override;
    // The node that holds the scrolled children (owned by the view).
    Node* getInnerContainer() const { return container_; }
    // Sizes the container (at least the view's size) and shows its top.
    void setInnerContainerSize(const Size& size);
    Size getInnerContainerSize() const { return container_->getContentSize(); }

    // Children go into the inner container.
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Jump to an end of the content, stopping any glide.
    void scrollToTop();
    void scrollToBottom();
    // Moves the content by points further down it (negative: back up), stopping at
    // either end and stopping any glide (a key's scroll).
    void scrollBy(float points);
    // How far the content is scrolled down from its top: 0 at the top,
    // inner height - view height at the bottom.
    float getScrollOffset() const;
    bool isDragging() const { return dragging_; }
    // Points a second the content moves up at: the finger's speed during a drag,
    // then the glide after a flick; 0 at rest.
    float getVelocity() const { return velocity_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(RenderContext& context, const AffineTransform& parentTransform,
               std::uint8_t parentOpacity) override;

protected:
    ScrollView() = default;

private:
    bool scrollsVertically() const { return direction_ != Direction::HORIZONTAL; }
    // Lowest container y: its top at the view's top (0 is its bottom at the view's bottom).
    float lowestContainerY() const;
    // Moves the container up by dy, clamped; false when the clamp stopped it short.
    bool moveContainerBy(float dy);
    bool containsTouch(const Touch* touch) const;
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded();
    void glide(float dt);

    TouchSlot touch_;
    Node* container_ = nullptr;  // our child, held by the child list
    Direction direction_ = Direction::VERTICAL;
    bool scrollBarEnabled_ = true;
    bool touching_ = false;
    bool dragging_ = false;
    float movedSinceFrame_ = 0;  // finger travel (view points) since the last frame
    float lastFrameDt_ = 0;
    float velocity_ = 0;
};

}  // namespace eng
