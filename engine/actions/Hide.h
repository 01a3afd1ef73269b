#pragma once
// Hide: makes the target invisible, at once.

#include "actions/Action.h"

namespace eng {

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }

    void update(float t) override;
    Hide* clone() const override;
    // A Show.
    ActionInstant* reverse() const override;

private:
    Hide() = default;
};

}  // namespace eng
