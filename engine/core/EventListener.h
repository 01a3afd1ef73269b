#pragma once
// Event listeners. A listener registered with a node's scene-graph priority
// hears events only while that node is running, front-most node first.

#include <functional>
#include <vector>

#include "base/Ref.h"
#include "core/Event.h"

namespace eng {

class Touch;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, POINTER };
    Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getSceneGraphNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;   // scene-graph priority when set
    int fixedPriority_ = 0;  // otherwise: lower first, before scene-graph listeners when < 0
    unsigned serial_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }

    // Return true to claim the touch: the claimant then gets its moves and end.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing listener that claims a touch keeps it from the listeners behind.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    bool swallow_ = false;
    std::vector<Touch*> claimed_;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init() { return true; }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

// Hears the mouse move while no button is down (a press is a touch): where it is now.
class EventListenerPointer : public EventListener {
public:
    static EventListenerPointer* create();
    bool init() { return true; }

    std::function<void(const Vec2&, Event*)> onMoved;

private:
    EventListenerPointer() : EventListener(Type::POINTER) {}
};

inline EventListenerPointer* EventListenerPointer::create() {
    return createAutoreleased(new EventListenerPointer());
}

inline EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased(new EventListenerTouchOneByOne());
}

inline EventListenerKeyboard* EventListenerKeyboard::create() {
    return createAutoreleased(new EventListenerKeyboard());
}

}  // namespace eng
