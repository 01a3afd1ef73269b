/*
 * Looks up nodes by name with a recursive depth-first walk. A single-name search stops at its
 * first match, while the multi-name search shares one result array and a count of names still
 * missing across the recursion, so the walk ends as soon as that count reaches zero.
 */
#include "scene/NodeSearch.h"

#include "scene/Node.h"

namespace eng {

Node* findNamedNode(Node* root, const std::string& name, HiddenNodes hidden) {
    if (!root || name.empty()) return nullptr;
    if (hidden == HiddenNodes::SKIP && !root->isVisible()) return nullptr;
    if (root->getName() == name) return root;
    for (Node* child : root->getChildren()) {
        if (Node* found = findNamedNode(child, name, hidden)) return found;
    }
    return nullptr;
}

namespace {
// Returns how many names are still missing.
std::size_t collectNamed(Node* node, const std::vector<std::string>& names,
                         std::vector<Node*>& found, std::size_t missing, HiddenNodes hidden) {
    if (hidden == HiddenNodes::SKIP && !node->isVisible()) return missing;
    const std::string& name = node->getName();
    if (!name.empty()) {
        // No break after a match: a name listed twice fills both slots from the same node, and
        // each slot lowers missing by one.
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (found[i] || names[i] != name) continue;
            found[i] = node;
            --missing;
        }
    }
    for (Node* child : node->getChildren()) {
        if (missing == 0) break;
        missing = collectNamed(child, names, found, missing, hidden);
    }
    return missing;
}
}  // namespace

std::vector<Node*> findNamedNodes(Node* root, const std::vector<std::string>& names,
                                  HiddenNodes hidden) {
    std::vector<Node*> found(names.size(), nullptr);
    std::size_t missing = 0;
    // Empty names are left out, since counting them would keep missing above zero and force a full
    // walk.
    for (const std::string& name : names) missing += name.empty() ? 0 : 1;
    if (root && missing > 0) collectNamed(root, names, found, missing, hidden);
    return found;
}

// A null node counts as shown.
bool isShown(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

}  // namespace eng
