#include "actions/CallFunc.h"

namespace eng {

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased(new CallFunc(), std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

void CallFunc::update(float) {
    if (!function_) return;
    // A copy, so the call survives whatever it does to this action.
    std::function<void()> call = function_;
    call();
}

CallFunc* CallFunc::clone() const { return create(function_); }

CallFunc* CallFunc::reverse() const { return clone(); }

}  // namespace eng
