#include "actions/RepeatForever.h"

#include <limits>

namespace eng {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased(new RepeatForever(), action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    assignRetained(inner_, action);
    duration_ = std::numeric_limits<float>::infinity();
    return true;
}

RepeatForever::~RepeatForever() { releaseAndNull(inner_); }

void RepeatForever::startWithTarget(Node* target) {
    runner_.stop();
    ActionInterval::startWithTarget(target);
    runner_.start(inner_, target);
}

void RepeatForever::step(float dt) {
    elapsed_ += dt;
    advance(dt);
}

void RepeatForever::advance(double dt) {
    // An action without length would restart endlessly within one frame: it
    // runs once a frame instead.
    if (inner_->getDuration() <= PartRunner::kTimeTolerance) {
        if (!runner_.isRunning()) runner_.start(inner_, target_);
        runner_.advance(dt);
        return;
    }
    // Restarted at once, even with no time left, so it starts on its beat.
    while (target_) {
        if (!runner_.isRunning()) runner_.start(inner_, target_);
        dt = runner_.advance(dt);
        if (runner_.isRunning()) return;
    }
}

void RepeatForever::stop() {
    runner_.stop();
    ActionInterval::stop();
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    return create(dynamic_cast<ActionInterval*>(inner_->reverse()));
}

}  // namespace eng
