#include "actions/PartRunner.h"

#include <algorithm>
#include <cmath>

#include "actions/Action.h"

namespace eng {

void PartRunner::start(FiniteTimeAction* action, Node* target) {
    stop();
    elapsed_ = 0;
    if (!action) return;
    action_ = action;
    action->startWithTarget(target);
}

double PartRunner::advance(double dt) {
    FiniteTimeAction* action = action_;
    if (!action) return dt;
    double left = static_cast<double>(action->getDuration()) - elapsed_;
    if (dt + kTimeTolerance < left) {
        elapsed_ += dt;
        action->step(static_cast<float>(dt));
        // The part's own clock may round to its end a hair before ours does.
        if (action_ == action && action->isDone()) finish(action);
        return 0;
    }
    elapsed_ += std::max(dt, left);
    action->step(static_cast<float>(std::max(dt, left)));
    // User code inside the step (a call, a removal) may have stopped us already.
    if (action_ == action) finish(action);
    return std::max(0.0, dt - left);
}

void PartRunner::runToEnd() {
    // A part that never ends (repeat forever) cannot be run to its end.
    if (!action_ || std::isinf(action_->getDuration())) return;
    advance(std::max(0.0, static_cast<double>(action_->getDuration()) - elapsed_));
}

void PartRunner::stop() {
    if (!action_) return;
    finish(action_);
}

void PartRunner::finish(FiniteTimeAction* action) {
    action_ = nullptr;
    action->stop();
}

}  // namespace eng
