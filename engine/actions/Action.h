#pragma once
// Action: something that changes a node over time. The action manager steps
// running actions once a frame with the frame's dt; an action is done when it
// has reached its end state, which it reaches exactly at its end time.

#include "base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Binds the action to its target and resets its clock; called by runAction.
    virtual void startWithTarget(Node* target);
    // Called when the action is removed or done; the target is forgotten.
    virtual void stop();
    virtual bool isDone() const;
    // Advances by dt seconds of the frame.
    virtual void step(float dt);
    // Applies progress t in [0, 1].
    virtual void update(float t);
    // A fresh copy that can run on another node.
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

// An action with a duration, which sequences and spawns can combine.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;
    // The action that undoes this one, where there is one; nullptr otherwise.
    virtual FiniteTimeAction* reverse() const { return nullptr; }

protected:
    float duration_ = 0;
};

// Runs over its duration: progress = elapsed / duration, clamped to 1.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    double getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;

protected:
    bool initWithDuration(float duration);
    double elapsed_ = 0;
    bool done_ = false;
};

// Happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;
    ActionInstant* clone() const override = 0;

protected:
    bool done_ = false;
};

}  // namespace eng
