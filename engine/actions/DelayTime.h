#pragma once
// DelayTime: does nothing for a duration; a pause inside a sequence.

#include "actions/Action.h"

namespace eng {

class DelayTime : public ActionInterval {
public:
    // duration in seconds.
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }

    DelayTime* clone() const override;
    // Waiting backwards is waiting.
    DelayTime* reverse() const override;

private:
    DelayTime() = default;
};

}  // namespace eng
