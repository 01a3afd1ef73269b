/*
 * Holds one retained action and presents it to ActionChain as a run of equal parts.
 */
#include "actions/Repeat.h"

namespace eng {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased(new Repeat(), action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    assignRetained(inner_, action);
    times_ = times;
    // Zero times is handled apart: an endless action has infinite duration, and infinity times 0
    // is NaN.
    return initChain(times == 0 ? 0.0 : static_cast<double>(action->getDuration()) * times);
}

Repeat::~Repeat() { releaseAndNull(inner_); }

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = inner_->reverse();
    return back ? create(back, times_) : nullptr;
}

}  // namespace eng
