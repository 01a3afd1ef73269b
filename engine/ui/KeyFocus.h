#pragma once
// KeyFocus: working a screen's buttons with keys or a pad instead of a finger. The
// controls a key can reach are found under a root (the screen, or the panel in front);
// a direction goes from one to the nearest that lies that way, next and previous go
// through them in reading order, and a press does what a tap on the control does.

#include <vector>

#include "base/Types.h"

namespace eng {

class Node;

enum class FocusMove { UP, DOWN, LEFT, RIGHT, NEXT, PREVIOUS };

// The controls under root that a tap could press now: menu items of enabled menus and
// check boxes that are enabled, running and shown (they and every parent visible).
// In reading order: from the top row down, left to right within a row.
std::vector<Node*> focusableControls(const Node* root);

// Where move goes from current among controls. A direction takes the nearest control
// whose centre lies that way (straight ahead counts for more than off to the side), and
// stays on current when there is none; NEXT and PREVIOUS go round in reading order.
// A current that is not among controls goes to the first.
Node* moveFocus(const std::vector<Node*>& controls, const Node* current, FocusMove move);

// Presses control (one of focusableControls) as a tap on it would: a menu item is
// activated, a check box flips and tells its listener.
void pressControl(Node* control);

// The box around node's content in world points, however it is scaled or moved.
Rect worldBoxOf(const Node* node);

}  // namespace eng
