#pragma once
// Node: an element of the scene graph. It has a transform (position of its
// anchor point in the parent, scale, rotation clockwise in degrees), a content
// size, visibility, opacity, a tag and a local z-order. Children are drawn in
// z-order, equal z in order of arrival; negative z draws below the parent.
// A node is "running" while it is part of the running scene: only then do its
// actions, scheduled calls and event listeners run.

#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "core/Scheduler.h"

namespace eng {

class Action;
class RenderContext;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    // The initialiser run by create(); false makes create() fail.
    virtual bool init();
    ~Node() override;

    // --- hierarchy ---------------------------------------------------------
    // The parent holds a reference on each child.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // cleanup stops the child's actions, scheduled calls and listeners (recursively).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);

    Node* getParent() const { return parent_; }
    // Children in drawing order.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;

    // --- properties --------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    // Anchor as a fraction of the content size; (0.5, 0.5) is the centre.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    // When set, the position places the node's lower-left corner (layers, scenes).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // 0 to 255. With cascading on, children are drawn at their opacity times ours.
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return opacity_; }
    // The opacity the node is drawn with, after cascading from its ancestors.
    std::uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name);
    const std::string& getName() const { return name_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    unsigned getOrderOfArrival() const { return orderOfArrival_; }

    // Counts every change of the running scene that can alter what a search of its nodes
    // by name finds: a node entering or leaving it, a child of it moved in the order, a
    // node of it shown, hidden or renamed. Nodes off the stage count when they enter.
    // Equal counts: the running scene is as it was, names and visibility included.
    static unsigned long getTreeChanges();
    // Every live node named name, in no particular order (none for ""): a search by
    // name looks at these instead of every node of a tree.
    static const std::vector<Node*>& getNodesNamed(const std::string& name);

    // --- geometry ----------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle in the parent's coordinates (axis-aligned bounds).
    Rect getBoundingBox() const;

    // --- life cycle --------------------------------------------------------
    // Called when the node joins a running scene (the node itself first, then
    // its children) and when it leaves it (children first). Overrides call the base.
    virtual void onEnter();
    virtual void onExit();
    // Stops actions, scheduled calls and event listeners of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- actions -----------------------------------------------------------
    // Starts action on this node; the action manager keeps it until done.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- scheduled calls ---------------------------------------------------
    // interval 0 = every frame; repeat = calls after the first (REPEAT_FOREVER).
    void schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(ScheduleCallback callback, float interval, const std::string& key);
    void schedule(ScheduleCallback callback, const std::string& key);
    void scheduleOnce(ScheduleCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // Pauses/resumes this node's actions and scheduled calls (not its children's).
    void pause();
    void resume();

    // --- drawing -----------------------------------------------------------
    // Draws this node and its children; skipped for invisible nodes.
    virtual void visit(RenderContext& context, const AffineTransform& parentTransform,
                       std::uint8_t parentOpacity);
    // Draws this node's own content with its world transform.
    virtual void draw(RenderContext& context, const AffineTransform& transform,
                      std::uint8_t opacity);

protected:
    Node();
    // What this node shows changed: while it is in the running scene the next frame
    // draws. Setters call it for real changes only; so must a subclass's own.
    void markForRedraw() const;
    void sortChildrenIfNeeded() const;
    std::uint8_t opacityForChildren(std::uint8_t displayed) const;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    bool ignoreAnchorForPosition_ = false;
    std::uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    int tag_ = INVALID_TAG;
    std::string name_;  // through setName only: the index of names follows it
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    bool running_ = false;

private:
    void insertChild(Node* child, int localZOrder, int tag);
    void detachChild(Node* child, bool cleanup);

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
};

}  // namespace eng
