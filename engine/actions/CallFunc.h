#pragma once
// CallFunc: calls a function, at once. The function may remove the node or
// stop its actions, this one included.

#include <functional>

#include "actions/Action.h"

namespace eng {

class CallFunc : public ActionInstant {
public:
    // An empty function makes a call that does nothing.
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);

    void update(float t) override;
    CallFunc* clone() const override;
    // The same call: it happens at its place in the reversed timeline.
    CallFunc* reverse() const override;

private:
    CallFunc() = default;

    std::function<void()> function_;
};

}  // namespace eng
