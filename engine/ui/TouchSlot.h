#pragma once
// TouchSlot: the one swallowing touch listener a widget keeps registered with
// its own scene-graph priority. The widget attaches it from onEnter; its
// clean-up unregisters it, and the next onEnter registers a fresh one. While a
// handler runs the widget is retained, so a handler may remove the widget.

#include <functional>

namespace eng {

class EventListenerTouchOneByOne;
class Node;

class TouchSlot {
public:
    TouchSlot() = default;
    TouchSlot(const TouchSlot&) = delete;
    TouchSlot& operator=(const TouchSlot&) = delete;
    ~TouchSlot();

    // Registers a new listener for owner, set up by configure, unless the current one is
    // still registered. Call from the owner's onEnter.
    void attach(Node* owner, const std::function<void(EventListenerTouchOneByOne&)>& configure);
    // The current listener (retained by the slot); null before the first attach.
    EventListenerTouchOneByOne* listener() const { return listener_; }

private:
    EventListenerTouchOneByOne* listener_ = nullptr;
};

// Whether node and every one of its ancestors are visible.
bool isVisibleWithAncestors(const Node* node);

}  // namespace eng
