/*
 * Finds the controls that keys can reach, picks the next one for a move and presses it.
 * focusableControls() walks the visible tree, keeps what isReachable() accepts and sorts it by the
 * centres of the world boxes; moveFocus() steps through that list or compares distances within it.
 * No focus is stored here: the caller holds the current control and passes it in with the list.
 * The list holds plain pointers without retaining them, so it must not outlive its nodes.
 */
#include "ui/KeyFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/Node.h"
#include "ui/CheckBox.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"
#include "ui/TouchSlot.h"

namespace eng {

namespace {

// Centres closer than this (points) in height are on one row.
constexpr float kRowTolerance = 12;
// Off to the side counts this many times more than straight ahead.
constexpr float kSidewaysWeight = 2;

bool isReachable(const Node* node) {
    if (!node->isRunning() || !isVisibleWithAncestors(node)) return false;
    if (const auto* box = dynamic_cast<const CheckBox*>(node)) return box->isEnabled();
    const auto* item = dynamic_cast<const MenuItem*>(node);
    if (!item || !item->isEnabled()) return false;
    // A toggle's looks are items of their own: the toggle is the one pressed.
    if (dynamic_cast<const MenuItem*>(item->getParent())) return false;
    // An item counts only as a direct child of an enabled menu; one placed under another kind of
    // node is left out.
    const auto* menu = dynamic_cast<const Menu*>(item->getParent());
    return menu && menu->isEnabled();
}

void collect(const Node* node, std::vector<Node*>& found) {
    for (Node* child : node->getChildren()) {
        // Skipping a hidden child skips its whole subtree, since nothing below it can be shown.
        if (!child->isVisible()) continue;
        if (isReachable(child)) found.push_back(child);
        collect(child, found);
    }
}

Vec2 centreOf(const Node* node) {
    const Rect box = worldBoxOf(node);
    return {box.getMidX(), box.getMidY()};
}

// How far `to` lies from `from` going `move`; infinity when it does not lie that way.
float distanceAlong(Vec2 from, Vec2 to, FocusMove move) {
    const float dx = to.x - from.x, dy = to.y - from.y;  // y grows upward
    float ahead = 0, aside = 0;
    switch (move) {
        case FocusMove::UP: ahead = dy, aside = dx; break;
        case FocusMove::DOWN: ahead = -dy, aside = dx; break;
        case FocusMove::LEFT: ahead = -dx, aside = dy; break;
        case FocusMove::RIGHT: ahead = dx, aside = dy; break;
        default: return std::numeric_limits<float>::infinity();
    }
    // A target must lie more than 6 points ahead, which rules out the current control itself (0
    // ahead) and neighbours almost level with it.
    if (ahead <= kRowTolerance / 2) return std::numeric_limits<float>::infinity();
    // Going UP from (100, 100), a control at (130, 160) scores 60 + 2 * 30 = 120, so one straight
    // above at (100, 200), scoring 100, wins although it is further up.
    return ahead + kSidewaysWeight * std::fabs(aside);
}

}  // namespace

Rect worldBoxOf(const Node* node) {
    const Size size = node->getContentSize();
    // All four corners are needed: under rotation or a negative scale any of them can be the
    // leftmost or lowest.
    const Vec2 corners[] = {node->convertToWorldSpace({0, 0}),
                            node->convertToWorldSpace({size.width, 0}),
                            node->convertToWorldSpace({0, size.height}),
                            node->convertToWorldSpace({size.width, size.height})};
    float left = corners[0].x, right = left, bottom = corners[0].y, top = bottom;
    for (const Vec2& c : corners) {
        left = std::min(left, c.x), right = std::max(right, c.x);
        bottom = std::min(bottom, c.y), top = std::max(top, c.y);
    }
    return Rect(left, bottom, right - left, top - bottom);
}

std::vector<Node*> focusableControls(const Node* root) {
    std::vector<Node*> found;
    if (!root || !root->isVisible()) return found;
    collect(root, found);
    std::stable_sort(found.begin(), found.end(), [](const Node* a, const Node* b) {
        const Vec2 ca = centreOf(a), cb = centreOf(b);
        if (std::fabs(ca.y - cb.y) > kRowTolerance) return ca.y > cb.y;
        return ca.x < cb.x;
    });
    return found;
}

Node* moveFocus(const std::vector<Node*>& controls, const Node* current, FocusMove move) {
    if (controls.empty()) return nullptr;
    const auto at = std::find(controls.begin(), controls.end(), current);
    if (at == controls.end()) return controls.front();
    const std::size_t index = static_cast<std::size_t>(at - controls.begin());
    const std::size_t count = controls.size();
    if (move == FocusMove::NEXT) return controls[(index + 1) % count];
    // Adding count first keeps the unsigned index from going below zero: from index 0 of 3, (0 + 3
    // - 1) % 3 gives 2, the last.
    if (move == FocusMove::PREVIOUS) return controls[(index + count - 1) % count];
    const Vec2 from = centreOf(current);
    Node* best = *at;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (Node* control : controls) {
        const float distance = distanceAlong(from, centreOf(control), move);
        // Strictly less, so a tie keeps the earlier control, and an infinite distance never
        // replaces the current one.
        if (distance < bestDistance) best = control, bestDistance = distance;
    }
    return best;
}

// toggle() does not look at whether the box is enabled, so control should come from a fresh
// focusableControls() list. Null or another kind of node does nothing.
void pressControl(Node* control) {
    if (auto* box = dynamic_cast<CheckBox*>(control)) {
        box->toggle();
    } else if (auto* item = dynamic_cast<MenuItem*>(control)) {
        item->activate();
    }
}

}  // namespace eng
