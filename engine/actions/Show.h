#pragma once
// Show: makes the target visible, at once.

#include "actions/Action.h"

namespace eng {

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }

    void update(float t) override;
    Show* clone() const override;
    // A Hide.
    ActionInstant* reverse() const override;

private:
    Show() = default;
};

}  // namespace eng
