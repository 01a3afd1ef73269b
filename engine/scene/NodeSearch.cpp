#include "scene/NodeSearch.h"

#include <algorithm>

#include "scene/Node.h"

namespace eng {

namespace {
// The nodes from root down to node, both included, into path; false when node is not
// in root's tree, or (SKIP) when it or a node above it up to root is hidden.
bool pathFromRoot(Node* root, Node* node, HiddenNodes hidden, std::vector<Node*>& path) {
    path.clear();
    for (Node* n = node; n; n = n->getParent()) {
        if (hidden == HiddenNodes::SKIP && !n->isVisible()) return false;
        path.push_back(n);
        if (n == root) {
            std::reverse(path.begin(), path.end());
            return true;
        }
    }
    return false;
}

// Whether the last node of path a comes before the last of path b depth first: a node
// before its children, children in their order. Both paths start at the same root.
bool comesFirst(const std::vector<Node*>& a, const std::vector<Node*>& b) {
    std::size_t i = 1;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size()) return true;   // a lies above b
    if (i == b.size()) return false;  // b lies above a
    for (const Node* child : a[i - 1]->getChildren()) {
        if (child == a[i]) return true;
        if (child == b[i]) return false;
    }
    return false;
}
}  // namespace

// Only the nodes of that name are looked at, not every node of the tree: a scene has
// hundreds of nodes, and a few of them bear any one name.
Node* findNamedNode(Node* root, const std::string& name, HiddenNodes hidden) {
    if (!root || name.empty()) return nullptr;
    Node* first = nullptr;
    std::vector<Node*> firstPath, path;
    for (Node* candidate : Node::getNodesNamed(name)) {
        if (!pathFromRoot(root, candidate, hidden, path)) continue;
        if (first && !comesFirst(path, firstPath)) continue;
        first = candidate;
        firstPath.swap(path);
    }
    return first;
}

std::vector<Node*> findNamedNodes(Node* root, const std::vector<std::string>& names,
                                  HiddenNodes hidden) {
    std::vector<Node*> found;
    found.reserve(names.size());
    for (const std::string& name : names) found.push_back(findNamedNode(root, name, hidden));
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
