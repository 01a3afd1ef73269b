/*
 * Gives actions their default behaviour and turns frame time into progress. Starting an action
 * binds its target and resets its state; step() then feeds update(), and isDone() reports the end
 * after progress 1.
 */
#include "actions/Action.h"

#include <algorithm>

namespace eng {

namespace {
// See Scheduler: frame sums land a hair short of round durations.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() { target_ = nullptr; }

bool Action::isDone() const { return true; }

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

bool ActionInterval::isDone() const { return done_; }

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = 1.0f;
    // A zero duration goes straight to progress 1, with no division; so does a time within a
    // microsecond of the end.
    if (duration_ > 0 && elapsed_ + kTimeEpsilon < duration_) {
        t = static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
    }
    update(t);
    if (t >= 1.0f) done_ = true;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1.0f);
}

}  // namespace eng
