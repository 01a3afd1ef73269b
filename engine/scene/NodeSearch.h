#pragma once
// Finding nodes in a tree by name, for whoever watches a scene from outside (the
// built-in player, the page's test hooks): one rule for what counts as found.

#include <string>
#include <vector>

namespace eng {

class Node;

enum class HiddenNodes {
    SKIP,     // a hidden node and everything under it are passed over, as a player's eye does
    INCLUDE,  // every node counts, shown or not
};

// The first node named name in root's tree (root included), depth first in child order;
// nullptr when there is none or root is null. An empty name finds nothing (every unnamed
// node would match).
Node* findNamedNode(Node* root, const std::string& name, HiddenNodes hidden);

// findNamedNode for each of names: the found nodes in the order of names, nullptr for a
// name not there.
std::vector<Node*> findNamedNodes(Node* root, const std::vector<std::string>& names,
                                  HiddenNodes hidden);

// Whether node and every parent above it are visible.
bool isShown(const Node* node);

}  // namespace eng
