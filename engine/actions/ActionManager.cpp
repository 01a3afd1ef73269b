/*
 * Keeps a list of action and target pairs and steps those whose target is not paused. Removal has
 * two stages: an entry is first marked and its action stopped, then a sweep drops it and gives
 * back the references. While update() walks the list, additions go to a second list and sweeps are
 * put off, so actions may add or remove others from inside their step. Lookups search both lists
 * and skip marked entries.
 */
#include "actions/ActionManager.h"

#include <algorithm>

#include "actions/Action.h"
#include "scene/Node.h"

namespace eng {

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // Both references are taken before startWithTarget() runs and are given back by sweep().
    action->retain();
    target->retain();
    // Passing false does not lift an earlier pause of the target; resumeTarget() does that.
    if (paused) paused_[target] = true;
    action->startWithTarget(target);
    // Added during an update, it starts stepping next frame.
    (updating_ ? pending_ : entries_).push_back({action, target, false});
}

// Sets the flag before calling stop(), so a removal made from inside stop() returns at once and an
// action is stopped once per entry.
void ActionManager::markRemoved(Entry& entry) {
    if (entry.removed) return;
    entry.removed = true;
    entry.action->stop();
}

void ActionManager::removeAction(Action* action) {
    for (auto* list : {&entries_, &pending_}) {
        for (Entry& e : *list) {
            if (e.action == action) markRemoved(e);
        }
    }
    if (!updating_) sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (auto* list : {&entries_, &pending_}) {
        for (Entry& e : *list) {
            if (e.target == target) markRemoved(e);
        }
    }
    // Forgets the pause as well, so the map keeps no pointer to a node that may be about to go.
    paused_.erase(target);
    if (!updating_) sweep();
}

// Removes just the first live match, looking at the running entries before the waiting ones.
void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto* list : {&entries_, &pending_}) {
        for (Entry& e : *list) {
            if (!e.removed && e.target == target && e.action->getTag() == tag) {
                markRemoved(e);
                if (!updating_) sweep();
                return;
            }
        }
    }
}

void ActionManager::removeAllActions() {
    for (auto* list : {&entries_, &pending_}) {
        for (Entry& e : *list) markRemoved(e);
    }
    paused_.clear();
    if (!updating_) sweep();
}

// The caller gets no reference of its own, so it must retain the action to keep it beyond its
// removal.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto* list : {&entries_, &pending_}) {
        for (const Entry& e : *list) {
            if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action;
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    std::size_t count = 0;
    for (const auto* list : {&entries_, &pending_}) {
        for (const Entry& e : *list) {
            if (!e.removed && e.target == target) ++count;
        }
    }
    return count;
}

bool ActionManager::hasActionsToStep() const {
    for (const auto* list : {&entries_, &pending_}) {
        for (const Entry& e : *list) {
            if (e.removed) continue;
            auto p = paused_.find(e.target);
            if (p == paused_.end() || !p->second) return true;
        }
    }
    return false;
}

void ActionManager::pauseTarget(Node* target) { paused_[target] = true; }

void ActionManager::resumeTarget(Node* target) { paused_.erase(target); }

void ActionManager::update(float dt) {
    updating_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // This reference stays valid through step(), because entries_ neither grows nor shrinks
        // while updating_ is set.
        Entry& e = entries_[i];
        if (e.removed) continue;
        auto p = paused_.find(e.target);
        if (p != paused_.end() && p->second) continue;
        e.action->step(dt);
        // step() may have run user code that removed this very entry.
        if (!entries_[i].removed && entries_[i].action->isDone()) markRemoved(entries_[i]);
    }
    updating_ = false;
    sweep();
}

// Runs after every frame's actions and every node's clean-up: with nothing ended and
// nothing waiting it allocates nothing, and the live entries keep their order.
void ActionManager::sweep() {
    // Dead entries are copied out because the compaction below overwrites their slots. With A, B,
    // C running, B removed and D waiting, entries_ ends as A, C, D and dead holds B.
    std::vector<Entry> dead;
    auto kept = entries_.begin();
    for (const Entry& e : entries_) {
        if (e.removed)
            dead.push_back(e);
        else
            *kept++ = e;
    }
    entries_.erase(kept, entries_.end());
    for (Entry& e : pending_) {
        if (e.removed)
            dead.push_back(e);
        else
            entries_.push_back(e);
    }
    pending_.clear();
    // Released last: a release may destroy a node whose clean-up calls back in here.
    for (Entry& e : dead) {
        e.action->release();
        e.target->release();
    }
}

}  // namespace eng
