/*
 * Keeps a tree of reference-counted nodes and turns it into entering, leaving and drawing. Adding
 * and removing children goes through insertChild and detachChild, which keep the parent link, the
 * reference count and the running state in step; the child list is sorted only when somebody reads
 * it through getChildren. A setter that really changes something asks the Director for a new
 * frame, but only while the node runs. Drawing starts at visit, which hands the world transform
 * and opacity down from parent to child. Actions and scheduled calls live in the Director's
 * managers, keyed by the node, and are paused while it is off the stage. A name index and a change
 * counter, shared by all nodes, serve searches by name.
 */
#include "scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "actions/Action.h"
#include "actions/ActionManager.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "scene/RenderContext.h"

namespace eng {

namespace {
// Only good for comparing two readings for equality; the value itself carries no meaning.
unsigned long treeChanges = 0;
void noteTreeChange() { ++treeChanges; }

// The live nodes of each name but "".
std::unordered_map<std::string, std::vector<Node*>>& nodesByName() {
    // Built on first use, so a node named during static initialisation already finds the index
    // ready.
    static auto* index = new std::unordered_map<std::string, std::vector<Node*>>();
    return *index;  // never destroyed: nodes may outlive static destructors
}

// The index holds plain pointers without references, so every named node must be taken out again
// before it dies; the destructor does that.
void indexName(const std::string& name, Node* node) {
    if (!name.empty()) nodesByName()[name].push_back(node);
}

void unindexName(const std::string& name, Node* node) {
    if (name.empty()) return;
    auto found = nodesByName().find(name);
    if (found == nodesByName().end()) return;
    std::erase(found->second, node);
    // Dropping the empty entry keeps the map from growing with every name ever used.
    if (found->second.empty()) nodesByName().erase(found);
}

unsigned nextOrderOfArrival() {
    static unsigned counter = 0;
    return ++counter;
}

// Stores value in field and tells whether that changed it (NaN always does).
template <typename T>
bool assignChanged(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}

Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }
ActionManager& actions() { return *Director::getInstance()->getActionManager(); }

// Keeps the children alive while user code (enter/exit handlers) runs over them.
struct RetainedSnapshot {
    // The copy matters as much as the references: a handler may add or remove children, which
    // would invalidate a loop over the node's own list.
    explicit RetainedSnapshot(const std::vector<Node*>& nodes) : items(nodes) {
        for (Node* n : items) n->retain();
    }
    ~RetainedSnapshot() {
        // This may be the last reference to a child that was removed during the loop, so it can be
        // destroyed here.
        for (Node* n : items) n->release();
    }
    std::vector<Node*> items;
};
}  // namespace

Node::Node() : orderOfArrival_(0) {}

Node* Node::create() { return createAutoreleased(new Node()); }

bool Node::init() { return true; }

Node::~Node() {
    if (running_) noteTreeChange();
    unindexName(name_, this);
    // A node can go with schedules or listeners left (never cleaned up); drop them.
    if (Director::hasInstance()) {
        // Both are keyed by this node's address, so anything left behind would refer to a dead
        // object.
        scheduler().unscheduleAllForTarget(this);
        Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    }
    for (Node* child : children_) {
        // A child somebody else still holds outlives its parent, so its link has to be cleared
        // before our reference goes.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

// --- hierarchy -------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    // A null child is let through with a dummy tag; the overload with three arguments turns it
    // away.
    addChild(child, localZOrder, child ? child->tag_ : INVALID_TAG);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // A child that already has a parent is ignored, not moved: remove it from the old parent
    // first.
    if (!child || child == this || child->parent_) return;  // one parent at a time
    insertChild(child, localZOrder, tag);
    markForRedraw();
    // Comes last, so the child's handler finds itself fully linked. Under a parent that is not
    // running, the child waits for the parent's own onEnter.
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int localZOrder, int tag) {
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    // A fresh number on each insertion, so a child taken out and added again goes behind its
    // siblings of equal z.
    child->orderOfArrival_ = nextOrderOfArrival();
    children_.push_back(child);
    childrenDirty_ = true;
    if (running_) noteTreeChange();
}

void Node::removeChild(Node* child, bool cleanup) {
    // A null pointer or another node's child is not found here, and the call does nothing.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    child->retain();  // survive until the exit handlers are done
    // The exit handler and the cleanup run while the child is still linked, so they can still
    // reach its parent.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // Exit handlers may have reshuffled the list: find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a handler already removed the child, that inner call gave back the parent's reference;
    // releasing it again here would be once too often.
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        if (running_) noteTreeChange();
        markForRedraw();
        child->release();
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Children that a handler adds during the loop are not in the snapshot and stay. One that a
    // handler already removed is simply not found by removeChild.
    RetainedSnapshot snapshot(children_);
    for (Node* child : snapshot.items) removeChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this || child->localZOrder_ == localZOrder) return;
    // The order of arrival is kept. With A and B added in that order at z 0, moving A to 1 and
    // back to 0 puts it before B again.
    child->localZOrder_ = localZOrder;
    childrenDirty_ = true;
    if (running_) noteTreeChange();
    markForRedraw();
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        // The parent has to know, because its list needs sorting again.
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // Sorts by z, then by arrival. It is const because it only puts the mutable list into the
    // order readers are promised.
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    // The result is the live list, not a copy: adding or removing a child while looping over it
    // breaks the loop.
    sortChildrenIfNeeded();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only; when several share the tag, the first in drawing order wins.
    for (Node* child : getChildren()) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren()) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

// --- properties --------------------------------------------------------------

void Node::markForRedraw() const {
    // Changes made off the stage need no frame of their own, since addChild marks the running
    // parent when the node joins it.
    if (running_) Director::getInstance()->markDirty();
}

void Node::setPosition(const Vec2& position) {
    if (assignChanged(position_, position)) markForRedraw();
}
void Node::setAnchorPoint(const Vec2& anchor) {
    if (assignChanged(anchorPoint_, anchor)) markForRedraw();
}
Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}
void Node::setContentSize(const Size& size) {
    if (assignChanged(contentSize_, size)) markForRedraw();
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (assignChanged(ignoreAnchorForPosition_, ignore)) markForRedraw();
}
void Node::setScale(float scale) { setScale(scale, scale); }
void Node::setScale(float scaleX, float scaleY) {
    // Goes through the virtual setters, so a subclass that overrides them sees this call too.
    setScaleX(scaleX);
    setScaleY(scaleY);
}
void Node::setScaleX(float scaleX) {
    if (assignChanged(scaleX_, scaleX)) markForRedraw();
}
void Node::setScaleY(float scaleY) {
    if (assignChanged(scaleY_, scaleY)) markForRedraw();
}
void Node::setRotation(float degreesClockwise) {
    if (assignChanged(rotation_, degreesClockwise)) markForRedraw();
}
void Node::setVisible(bool visible) {
    if (!assignChanged(visible_, visible)) return;
    // Counted as a tree change because a search by name can be told to skip hidden nodes.
    if (running_) noteTreeChange();
    markForRedraw();
}
void Node::setName(const std::string& name) {
    if (name == name_) return;
    // Must come before name_ is overwritten, or the node would stay listed under its old name.
    unindexName(name_, this);
    name_ = name;
    indexName(name_, this);
    if (running_) noteTreeChange();
}
// The reference points into the index itself. Renaming or destroying a node of that name changes
// the list and may remove it, so copy it before doing either. Nodes off the stage are included.
const std::vector<Node*>& Node::getNodesNamed(const std::string& name) {
    static const std::vector<Node*> none;
    auto found = nodesByName().find(name);
    return found == nodesByName().end() ? none : found->second;
}
unsigned long Node::getTreeChanges() { return treeChanges; }
void Node::setOpacity(std::uint8_t opacity) {
    if (assignChanged(opacity_, opacity)) markForRedraw();
}
void Node::setCascadeOpacityEnabled(bool enabled) {
    if (assignChanged(cascadeOpacity_, enabled)) markForRedraw();
}
void Node::setColor(const Color3B& color) {
    if (assignChanged(color_, color)) markForRedraw();
}

std::uint8_t Node::opacityForChildren(std::uint8_t displayed) const {
    // Passing 255 leaves the children's own opacity as it is.
    return cascadeOpacity_ ? displayed : 255;
}

std::uint8_t Node::getDisplayedOpacity() const {
    unsigned inherited = 255;
    // Climbs the ancestors recursively and rounds down at each level, as visit does. Opacity 128
    // under a cascading parent displayed at 128 gives 128 * 128 / 255 = 64.
    if (parent_) inherited = parent_->opacityForChildren(parent_->getDisplayedOpacity());
    return static_cast<std::uint8_t>(opacity_ * inherited / 255);
}

// --- geometry ----------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 translate = position_;
    // Cancels the anchor shift below. With size 100x50, anchor (0.5, 0.5) and position (10, 20),
    // translate becomes (60, 45), and unturned at scale 1 the lower-left corner lands on (10, 20).
    if (ignoreAnchorForPosition_) translate += anchor;
    // Clockwise rotation with y up.
    float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
    // Most nodes never turn: cos 0 and sin ±0 are exact, and asking for them is not free.
    float cosR = 1.0f, sinR = radians;
    if (radians != 0.0f) {
        cosR = std::cos(radians);
        sinR = std::sin(radians);
    }
    // (a, b) is where the x axis goes and (c, d) where the y axis goes. At scale 1 a rotation of
    // 90 gives about (0, -1) and (1, 0): the x axis points down, which is clockwise.
    AffineTransform t;
    t.a = cosR * scaleX_;
    t.b = sinR * scaleX_;
    t.c = -sinR * scaleY_;
    t.d = cosR * scaleY_;
    // Scale and rotate about the anchor point, then move the anchor to translate.
    t.tx = translate.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = translate.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform applies first and the
    // root's last. Nothing is cached; every call walks up the whole chain.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    AffineTransform t = getNodeToParentTransform();
    // All four corners are needed, because after a rotation or a negative scale any of them can be
    // the outermost. Children do not count towards the bounds.
    Vec2 c[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}),
                 t.apply({contentSize_.width, contentSize_.height}),
                 t.apply({0, contentSize_.height})};
    return boundsOf(c);
}

// --- life cycle ----------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their handlers is entered by
    // addChild at once.
    running_ = true;
    noteTreeChange();
    resume();
    RetainedSnapshot snapshot(getChildren());
    for (Node* child : snapshot.items) {
        // An earlier sibling's handler may have removed this child, or removed and added it again
        // so that it already runs; entering it here would then be wrong.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    RetainedSnapshot snapshot(getChildren());
    for (Node* child : snapshot.items) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
    pause();
    // Cleared only after the children have left, so changes their exit handlers make to this node
    // are still counted and redrawn.
    running_ = false;
    noteTreeChange();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    // The children stay attached and keep their running state; only their actions, schedules and
    // listeners are dropped.
    RetainedSnapshot snapshot(children_);
    for (Node* child : snapshot.items) child->cleanup();
}

// --- actions -----------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // On a node that is not running the action starts out paused, and the resume in onEnter sets
    // it going.
    actions().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
std::size_t Node::getNumberOfRunningActions() const {
    return actions().getNumberOfRunningActionsInTarget(this);
}

// --- scheduled calls -----------------------------------------------------------

void Node::schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler().schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::schedule(ScheduleCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, REPEAT_FOREVER, 0, key);
}

void Node::schedule(ScheduleCallback callback, const std::string& key) {
    schedule(std::move(callback), 0, REPEAT_FOREVER, 0, key);
}

void Node::scheduleOnce(ScheduleCallback callback, float delay, const std::string& key) {
    // Repeat counts the calls after the first, so 0 means exactly one call.
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }

void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }

void Node::scheduleUpdate() {
    // The callback holds a bare this and no reference, so the schedule must not outlive the node;
    // cleanup and the destructor both drop it.
    scheduler().scheduleUpdate([this](float dt) { update(dt); }, this, 0, !running_);
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::update(float) {}

void Node::pause() {
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resume() {
    // onEnter calls this as well, so a pause made by hand before the node enters does not last.
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
}

// --- drawing -------------------------------------------------------------------

void Node::visit(RenderContext& context, const AffineTransform& parentTransform,
                 std::uint8_t parentOpacity) {
    // Hides the whole subtree, since the children are only reached from here.
    if (!visible_) return;
    AffineTransform world = parentTransform * getNodeToParentTransform();
    auto displayed = static_cast<std::uint8_t>(opacity_ * parentOpacity / 255);
    std::uint8_t passed = opacityForChildren(displayed);
    const std::vector<Node*>& children = getChildren();
    std::size_t i = 0;
    // The list is sorted, so the negative z come first. With children at -1, 0 and 2, the one at
    // -1 is drawn, then this node, then 0 and 2.
    for (; i < children.size() && children[i]->localZOrder_ < 0; ++i) {
        children[i]->visit(context, world, passed);
    }
    draw(context, world, displayed);
    for (; i < children.size(); ++i) children[i]->visit(context, world, passed);
}

// A plain node shows nothing itself and serves to group and move its children.
void Node::draw(RenderContext&, const AffineTransform&, std::uint8_t) {}

}  // namespace eng
