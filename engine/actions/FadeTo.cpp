/*
 * Blends opacity between the value read from the target at start and the end value fixed by
 * init().
 */
#include "actions/FadeTo.h"

#include <cmath>

#include "scene/Node.h"

namespace eng {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return createAutoreleased(new FadeTo(), duration, opacity);
}

bool FadeTo::init(float duration, std::uint8_t opacity) {
    endOpacity_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startOpacity_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    float opacity = std::lerp(float(startOpacity_), float(endOpacity_), t);
    // Rounded because a bare cast truncates: 255 to 0 at t = 0.5 is 127.5, stored as 128.
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(opacity)));
}

FadeTo* FadeTo::clone() const { return create(duration_, endOpacity_); }

}  // namespace eng
