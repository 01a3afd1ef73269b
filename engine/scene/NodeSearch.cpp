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

bool isShown(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

}  // namespace eng
