#include "actions/ActionChain.h"

#include <algorithm>

namespace eng {

bool ActionChain::initChain(double totalDuration) {
    total_ = std::max(0.0, totalDuration);
    return initWithDuration(static_cast<float>(total_));
}

void ActionChain::startWithTarget(Node* target) {
    runner_.stop();
    ActionInterval::startWithTarget(target);
    current_ = 0;
    fed_ = 0;
    startPart();
}

bool ActionChain::startPart() {
    if (current_ >= partCount()) return false;
    runner_.start(partAt(current_), target_);
    return true;
}

void ActionChain::step(float dt) {
    elapsed_ += dt;
    advance(dt);
}

void ActionChain::update(float t) {
    double goal = t >= 1.0f ? total_ : static_cast<double>(t) * total_;
    if (goal > fed_ || t >= 1.0f) advance(std::max(0.0, goal - fed_));
}

void ActionChain::advance(double dt) {
    if (done_ || !target_) return;
    fed_ += dt;
    // Once the chain's time is up every remaining part is run to its end, so
    // the end state is exact whatever the rounding of the parts' sums.
    bool finishing = fed_ + PartRunner::kTimeTolerance >= total_;
    while (current_ < partCount()) {
        if (!runner_.isRunning() && !startPart()) break;
        if (finishing)
            runner_.runToEnd();
        else
            dt = runner_.advance(dt);
        if (!target_) return;  // a part stopped the whole action
        if (runner_.isRunning()) return;
        ++current_;
    }
    done_ = true;
}

void ActionChain::stop() {
    runner_.stop();
    ActionInterval::stop();
}

}  // namespace eng
