#pragma once
// ActionManager: runs the actions of every node, once a frame. Actions of a
// paused target (a node that is not in a running scene) wait.

#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    // Retains the action and the target until the action is done or removed.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Whether the next update would step any action (those of paused targets wait).
    bool hasActionsToStep() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every running action by dt; done actions are stopped and dropped.
    void update(float dt);

private:
    struct Entry {
        Action* action = nullptr;
        Node* target = nullptr;
        bool removed = false;
    };
    void markRemoved(Entry& entry);
    void sweep();

    std::vector<Entry> entries_;
    std::vector<Entry> pending_;
    std::unordered_map<const Node*, bool> paused_;
    bool updating_ = false;
};

}  // namespace eng
