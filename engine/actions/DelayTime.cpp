/*
 * Adds only creation and copying; reversing is a clone, since only the duration matters.
 */
#include "actions/DelayTime.h"

namespace eng {

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased(new DelayTime(), duration);
}

DelayTime* DelayTime::clone() const { return create(duration_); }

DelayTime* DelayTime::reverse() const { return clone(); }

}  // namespace eng
