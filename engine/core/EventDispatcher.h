#pragma once
// EventDispatcher: hands touches and keys to listeners. Order: fixed-priority
// listeners below 0 (lowest first), then scene-graph listeners front-most node
// first (the reverse of drawing order), then fixed priorities above 0.
// A listener added while an event is handed out hears from the next event on;
// one removed meanwhile hears nothing more, and is released after the walk.

#include <map>
#include <unordered_map>
#include <vector>

#include "base/Types.h"
#include "core/Event.h"
#include "core/KeyCode.h"

namespace eng {

class EventListener;
class EventListenerTouchOneByOne;
class Node;
class Touch;

class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher();

    // Retains the listener; it hears events while node is running. A listener
    // can be registered once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (that is the scene-graph band).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    std::size_t listenerCount() const;

    // Input from the host, in design points with y up.
    void dispatchTouchBegan(int touchId, const Vec2& location);
    void dispatchTouchMoved(int touchId, const Vec2& location);
    void dispatchTouchEnded(int touchId, const Vec2& location);
    void dispatchTouchCancelled(int touchId, const Vec2& location);
    void dispatchKey(KeyCode code, bool pressed);
    // The mouse moved with no button down.
    void dispatchPointerMoved(const Vec2& location);

    // The running scene whose drawing order sets the scene-graph priorities.
    void setSceneRoot(Node* root) { root_ = root; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    std::vector<EventListener*> orderedListeners() const;
    bool canHear(const EventListener* listener) const;
    void dispatchTouchUpdate(EventTouch::Phase phase, int touchId, const Vec2& location);
    void registerListener(EventListener* listener);
    void unregister(EventListener* listener);
    void flushPending();

    std::vector<EventListener*> listeners_;
    std::vector<EventListener*> pendingAdds_;
    std::vector<EventListener*> pendingReleases_;
    std::map<int, Touch*> activeTouches_;
    Node* root_ = nullptr;
    int dispatching_ = 0;
    unsigned nextSerial_ = 1;
    bool enabled_ = true;
};

}  // namespace eng
