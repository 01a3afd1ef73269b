#pragma once
// RemoveSelf: removes the target from its parent with clean-up, at once, which
// also stops the target's other actions. Typically the last step of a sequence.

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
