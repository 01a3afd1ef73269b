#pragma once
// RemoveSelf: removes the target from its parent with clean-up, at once. The
// clean-up stops all the target's actions, the sequence holding this one
// included, so nothing after it in that sequence runs: make it the last step.

#include "actions/Action.h"

namespace eng {

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }

    void update(float t) override;
    RemoveSelf* clone() const override;

private:
    RemoveSelf() = default;
};

}  // namespace eng
