#pragma once
// The touch rule every pop-up panel shares: one swallowing listener with the
// panel's scene-graph priority, so nothing behind the panel can be touched
// while the panel's own menus still take their touches first.

#include <functional>

namespace eng {
class Event;
class Node;
class Touch;
}  // namespace eng

using PanelTouchBegan = std::function<bool(eng::Touch*, eng::Event*)>;
using PanelTouchEnded = std::function<void(eng::Touch*, eng::Event*)>;

// Registers the listener on panel; call from the panel's enter handler.
void listenToPanelTouches(eng::Node* panel, PanelTouchBegan began, PanelTouchEnded ended = {});
