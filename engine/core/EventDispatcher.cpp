/*
 * Turns input into calls on registered listeners. A dispatch raises dispatching_, walks a sorted
 * and retained snapshot of the listeners until one stops the event or swallows the touch, then
 * lowers the counter. While the counter is above zero, additions wait in pendingAdds_ and removals
 * only clear registered_ and queue a release; flushPending settles both when the outermost
 * dispatch ends. A press makes a Touch that stays in activeTouches_ until it ends or is cancelled,
 * and its later phases go only to listeners that claimed it, so a move or end without a press
 * before it does nothing.
 */
#include "core/EventDispatcher.h"

#include <algorithm>

#include "core/EventListener.h"
#include "core/Touch.h"
#include "scene/Node.h"

namespace eng {

namespace {
// The nodes from root down to node, both included, into path; false when node is not
// in root's tree.
bool pathFromRoot(const Node* root, const Node* node, std::vector<const Node*>& path) {
    path.clear();
    // Climbs from node through the parents, so the path is collected bottom up and reversed once
    // root turns up. With a null root the climb runs out and the result is false.
    for (const Node* n = node; n; n = n->getParent()) {
        path.push_back(n);
        if (n == root) {
            std::reverse(path.begin(), path.end());
            return true;
        }
    }
    return false;
}

// Whether the last node of path a is drawn before the last of path b: the children of
// a node below zero before it, the others after it, siblings in their order. Both paths
// start at the same root and end at different nodes.
bool drawnBefore(const std::vector<const Node*>& a, const std::vector<const Node*>& b) {
    // Index 0 is the shared root, so the search for the first difference starts at 1. For root-A
    // and root-A-B it stops at 2, the end of the shorter path, and B's z-order decides: at -1 B is
    // drawn before A, at 0 after it.
    std::size_t i = 1;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size()) return b[i]->getLocalZOrder() >= 0;  // a lies above b
    if (i == b.size()) return a[i]->getLocalZOrder() < 0;   // b lies above a
    for (const Node* child : a[i - 1]->getChildren()) {
        if (child == a[i]) return true;
        if (child == b[i]) return false;
    }
    return false;
}

// Keeps listeners alive while their callbacks run.
struct Hold {
    explicit Hold(std::vector<EventListener*> l) : items(std::move(l)) {
        for (auto* x : items) x->retain();
    }
    ~Hold() {
        for (auto* x : items) x->release();
    }
    std::vector<EventListener*> items;
};
}  // namespace

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    // Touches still held down never got their end, so the reference taken at the press is given
    // back here.
    for (auto& [id, touch] : activeTouches_) touch->release();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    registerListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || priority == 0 || listener->registered_) return;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    registerListener(listener);
}

// The serial grows with each registration and later breaks the tie between listeners on one node.
// During a dispatch the listener goes to pendingAdds_, which leaves listeners_ unchanged under the
// walk.
void EventDispatcher::registerListener(EventListener* listener) {
    listener->retain();
    listener->registered_ = true;
    listener->serial_ = nextSerial_++;
    (dispatching_ ? pendingAdds_ : listeners_).push_back(listener);
}

// Leaves the pointer in its list, so callers may do this while iterating; flushPending erases it
// and drops the reference. The early return keeps a second removal from queueing a second release.
void EventDispatcher::unregister(EventListener* listener) {
    if (!listener->registered_) return;
    listener->registered_ = false;
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
        static_cast<EventListenerTouchOneByOne*>(listener)->claimed_.clear();
    }
    pendingReleases_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    unregister(listener);
    if (!dispatching_) flushPending();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    for (auto* list : {&listeners_, &pendingAdds_}) {
        for (EventListener* l : *list) {
            if (l->node_ == node) unregister(l);
        }
    }
    if (!dispatching_) flushPending();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto* list : {&listeners_, &pendingAdds_}) {
        for (EventListener* l : *list) unregister(l);
    }
    if (!dispatching_) flushPending();
}

// Counts by flag, not by list size: listeners removed during a dispatch stay in the lists until
// the flush, and those added meanwhile already count.
std::size_t EventDispatcher::listenerCount() const {
    std::size_t n = 0;
    for (const auto* list : {&listeners_, &pendingAdds_}) {
        for (const EventListener* l : *list) n += l->registered_ ? 1 : 0;
    }
    return n;
}

void EventDispatcher::flushPending() {
    // Pending additions are merged before the erase, so one that was added and removed within the
    // same dispatch is dropped too.
    for (EventListener* l : pendingAdds_) listeners_.push_back(l);
    pendingAdds_.clear();
    std::erase_if(listeners_, [](const EventListener* l) { return !l->registered_; });
    std::vector<EventListener*> releases;
    // The queue is swapped into a local first: a release can destroy a listener with whatever its
    // callbacks captured, and a removal made from there would change pendingReleases_ during the
    // loop.
    releases.swap(pendingReleases_);
    for (EventListener* l : releases) l->release();
}

// Asked again right before a callback, since an earlier callback in the same walk may have
// disabled or removed the listener or stopped its node. registered_ is tested first so that the
// node of a removed listener is not touched.
bool EventDispatcher::canHear(const EventListener* listener) const {
    if (!listener->registered_ || !listener->enabled_) return false;
    return !listener->node_ || listener->node_->isRunning();
}

// Only the listeners' nodes are placed, by their paths from the root, not every node of
// the scene: a scene has hundreds of nodes, a few listeners.
std::vector<EventListener*> EventDispatcher::orderedListeners() const {
    struct Entry {
        EventListener* listener;
        std::vector<const Node*> path;  // from the root, for a listener on a node
    };
    std::vector<Entry> entries;
    entries.reserve(listeners_.size());
    for (EventListener* l : listeners_) {
        // One let go of in this dispatch hears nothing more, and its node may be gone.
        if (!l->registered_) continue;
        Entry entry{l, {}};
        if (l->node_ && !pathFromRoot(root_, l->node_, entry.path))
            continue;  // not in the running scene
        entries.push_back(std::move(entry));
    }
    auto band = [](const EventListener* l) {
        if (l->node_) return 1;
        return l->fixedPriority_ < 0 ? 0 : 2;
    };
    // Fixed priorities 3, -1 and -5 with one node listener come out as -5, -1, node, 3. Equal
    // fixed priorities keep their registration order because the sort is stable.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& ea, const Entry& eb) {
        const EventListener *a = ea.listener, *b = eb.listener;
        if (band(a) != band(b)) return band(a) < band(b);
        if (band(a) == 1) {
            // The paths are passed in swapped order, so the node drawn later sorts first.
            if (a->node_ != b->node_) return drawnBefore(eb.path, ea.path);  // front-most first
            return a->serial_ > b->serial_;  // the later of two listeners on one node first
        }
        return a->fixedPriority_ < b->fixedPriority_;
    });
    std::vector<EventListener*> result;
    result.reserve(entries.size());
    for (const Entry& entry : entries) result.push_back(entry.listener);
    return result;
}

void EventDispatcher::dispatchTouchBegan(int touchId, const Vec2& location) {
    if (!enabled_) return;
    // A stale press of the same finger (lost release) is cancelled first.
    if (activeTouches_.count(touchId)) dispatchTouchCancelled(touchId, location);
    Touch* touch = Touch::create(touchId, location);
    // create returns an autoreleased object; this reference keeps the touch alive between
    // dispatches until dispatchTouchUpdate finishes it.
    touch->retain();
    activeTouches_[touchId] = touch;

    ++dispatching_;
    {
        Hold hold(orderedListeners());
        EventTouch event(EventTouch::Phase::BEGAN);
        for (EventListener* l : hold.items) {
            if (l->getType() != EventListener::Type::TOUCH_ONE_BY_ONE || !canHear(l)) continue;
            auto* touchListener = static_cast<EventListenerTouchOneByOne*>(l);
            if (!touchListener->onTouchBegan) continue;
            event.setCurrentTarget(l->node_);
            bool claimed = touchListener->onTouchBegan(touch, &event);
            // The callback may have removed its own listener, which cleared its claims; recording
            // the touch after that would leave a claim on an unregistered listener.
            if (claimed && l->registered_) {
                touchListener->claimed_.push_back(touch);
                if (touchListener->swallow_) break;
            }
            if (event.isStopped()) break;
        }
    }
    // A callback may dispatch another event, taking the counter to 2 and back to 1; nothing is
    // flushed until the outer walk is done as well.
    if (--dispatching_ == 0) flushPending();
}

void EventDispatcher::dispatchTouchMoved(int touchId, const Vec2& location) {
    dispatchTouchUpdate(EventTouch::Phase::MOVED, touchId, location);
}

void EventDispatcher::dispatchTouchEnded(int touchId, const Vec2& location) {
    dispatchTouchUpdate(EventTouch::Phase::ENDED, touchId, location);
}

void EventDispatcher::dispatchTouchCancelled(int touchId, const Vec2& location) {
    dispatchTouchUpdate(EventTouch::Phase::CANCELLED, touchId, location);
}

// Does not look at enabled_, so a touch begun before the dispatcher was disabled can still move
// and end. An unknown id is ignored.
void EventDispatcher::dispatchTouchUpdate(EventTouch::Phase phase, int touchId,
                                          const Vec2& location) {
    auto found = activeTouches_.find(touchId);
    if (found == activeTouches_.end()) return;
    Touch* touch = found->second;
    touch->moveTo(location);
    bool finished = phase != EventTouch::Phase::MOVED;
    // Taken out of the map before the callbacks run, so a new press with the same id from inside
    // one starts a fresh touch. The local pointer still carries the reference, given back at the
    // end.
    if (finished) activeTouches_.erase(found);

    ++dispatching_;
    {
        Hold hold(orderedListeners());
        EventTouch event(phase);
        for (EventListener* l : hold.items) {
            if (l->getType() != EventListener::Type::TOUCH_ONE_BY_ONE || !l->registered_) continue;
            auto* touchListener = static_cast<EventListenerTouchOneByOne*>(l);
            auto& claimed = touchListener->claimed_;
            auto it = std::find(claimed.begin(), claimed.end(), touch);
            if (it == claimed.end()) continue;
            // Erased before canHear and the handler: a listener that is disabled or whose node is
            // not running loses the claim without a call, and a handler that removes its listener
            // clears this vector, which would invalidate the iterator.
            if (finished) claimed.erase(it);
            if (!canHear(l)) continue;
            event.setCurrentTarget(l->node_);
            const auto& handler = phase == EventTouch::Phase::MOVED ? touchListener->onTouchMoved
                                  : phase == EventTouch::Phase::ENDED
                                      ? touchListener->onTouchEnded
                                      : touchListener->onTouchCancelled;
            if (handler) handler(touch, &event);
            if (touchListener->swallow_ || event.isStopped()) break;
        }
    }
    if (--dispatching_ == 0) flushPending();
    if (finished) touch->release();
}

// Nothing is claimed here: the listeners are asked afresh for each move, and the position travels
// as an argument because the plain Event holds none.
void EventDispatcher::dispatchPointerMoved(const Vec2& location) {
    if (!enabled_) return;
    ++dispatching_;
    {
        Hold hold(orderedListeners());
        Event event(Event::Type::POINTER);
        for (EventListener* l : hold.items) {
            if (l->getType() != EventListener::Type::POINTER || !canHear(l)) continue;
            auto* pointer = static_cast<EventListenerPointer*>(l);
            event.setCurrentTarget(l->node_);
            if (pointer->onMoved) pointer->onMoved(location, &event);
            if (event.isStopped()) break;
        }
    }
    if (--dispatching_ == 0) flushPending();
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    if (!enabled_) return;
    ++dispatching_;
    {
        Hold hold(orderedListeners());
        EventKeyboard event(code, pressed);
        for (EventListener* l : hold.items) {
            if (l->getType() != EventListener::Type::KEYBOARD || !canHear(l)) continue;
            auto* keys = static_cast<EventListenerKeyboard*>(l);
            event.setCurrentTarget(l->node_);
            // A release goes to whoever can hear it now, whether or not that listener heard the
            // press. A listener without the matching handler is passed over and the key goes on to
            // the next.
            const auto& handler = pressed ? keys->onKeyPressed : keys->onKeyReleased;
            if (handler) handler(code, &event);
            if (event.isStopped()) break;
        }
    }
    if (--dispatching_ == 0) flushPending();
}

}  // namespace eng
