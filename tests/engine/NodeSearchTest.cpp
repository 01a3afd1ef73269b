// Searching by name looks only at the nodes of that name; it must find what a walk of
// the whole tree, depth first in drawing order, finds first: here over random trees with
// shared names, hidden branches, z orders, renames, removals and nodes off the tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "scene/Node.h"
#include "scene/NodeSearch.h"

namespace {

using eng::HiddenNodes;
using eng::Node;

// The whole walk, as the search was first written.
Node* walkFor(Node* node, const std::string& name, HiddenNodes hidden) {
    if (hidden == HiddenNodes::SKIP && !node->isVisible()) return nullptr;
    if (node->getName() == name) return node;
    for (Node* child : node->getChildren()) {
        if (Node* found = walkFor(child, name, hidden)) return found;
    }
    return nullptr;
}

const std::vector<std::string> kNames = {"okButton", "panel", "continueButton", "x"};

class NodeSearchTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (Node* n : kept_) n->release();
        eng::AutoreleasePool::current().drain();
    }
    Node* keep(Node* node) {
        node->retain();
        kept_.push_back(node);
        return node;
    }
    // A tree of count nodes under root, each hung under an earlier one; all kept alive.
    std::vector<Node*> grow(Node* root, int count) {
        std::vector<Node*> nodes{root};
        for (int i = 0; i < count; ++i) {
            Node* node = keep(Node::create());
            nodeSettings(node);
            nodes[random_() % nodes.size()]->addChild(node, static_cast<int>(random_() % 5) - 2);
            nodes.push_back(node);
        }
        return nodes;
    }
    void nodeSettings(Node* node) {
        unsigned pick = random_() % 8;
        node->setName(pick < kNames.size() ? kNames[pick] : "");
        node->setVisible(random_() % 6 != 0);
    }
    void expectSameAsTheWalk(Node* root) {
        for (HiddenNodes hidden : {HiddenNodes::SKIP, HiddenNodes::INCLUDE}) {
            std::vector<Node*> found = eng::findNamedNodes(root, kNames, hidden);
            for (std::size_t i = 0; i < kNames.size(); ++i) {
                SCOPED_TRACE(kNames[i]);
                EXPECT_EQ(found[i], walkFor(root, kNames[i], hidden));
                EXPECT_EQ(eng::findNamedNode(root, kNames[i], hidden), found[i]);
            }
        }
    }

    std::mt19937 random_{11};
    std::vector<Node*> kept_;
};

TEST_F(NodeSearchTest, FindsWhatAWalkOfTheWholeTreeFindsFirst) {
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Node* root = keep(Node::create());
        std::vector<Node*> nodes = grow(root, 60);
        Node* elsewhere = keep(Node::create());  // the same names, off the tree searched
        grow(elsewhere, 20);
        expectSameAsTheWalk(root);
        for (int change = 0; change < 12; ++change) {
            Node* node = nodes[1 + random_() % (nodes.size() - 1)];
            switch (random_() % 4) {
                case 0: nodeSettings(node); break;
                case 1: node->setLocalZOrder(static_cast<int>(random_() % 5) - 2); break;
                case 2:
                    if (node->getParent()) node->removeFromParentAndCleanup(true);
                    break;
                case 3:
                    if (!node->getParent()) elsewhere->addChild(node);
                    break;
            }
            eng::AutoreleasePool::current().drain();
            expectSameAsTheWalk(root);
            expectSameAsTheWalk(nodes[1 + random_() % (nodes.size() - 1)]);
        }
        root->setVisible(false);
        expectSameAsTheWalk(root);
    }
}

TEST_F(NodeSearchTest, ARenamedOrDeletedNodeIsFoundNoMoreUnderItsOldName) {
    Node* root = keep(Node::create());
    Node* button = Node::create();
    button->setName("okButton");
    root->addChild(button);
    EXPECT_EQ(eng::findNamedNode(root, "okButton", HiddenNodes::SKIP), button);
    button->setName("panel");
    EXPECT_EQ(eng::findNamedNode(root, "okButton", HiddenNodes::SKIP), nullptr);
    EXPECT_EQ(eng::findNamedNode(root, "panel", HiddenNodes::SKIP), button);
    root->removeAllChildrenWithCleanup(true);
    eng::AutoreleasePool::current().drain();  // the button is gone
    const std::vector<Node*>& panels = Node::getNodesNamed("panel");
    EXPECT_EQ(std::find(panels.begin(), panels.end(), button), panels.end());
    EXPECT_EQ(eng::findNamedNode(root, "", HiddenNodes::INCLUDE), nullptr);
}

}  // namespace
