/*
 * Flips the target's visibility in equal slices of the duration. The visibility read at start is
 * put back both when t reaches 1 and on stop(), so a node hidden beforehand ends hidden.
 */
#include "actions/Blink.h"

#include <cmath>

#include "scene/Node.h"

namespace eng {

Blink* Blink::create(float duration, unsigned blinks) {
    return createAutoreleased(new Blink(), duration, blinks);
}

bool Blink::init(float duration, unsigned blinks) {
    blinks_ = blinks;
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!target_ || blinks_ == 0) return;
    if (t >= 1.0f) {
        target_->setVisible(originalVisible_);
        return;
    }
    float slice = 1.0f / static_cast<float>(blinks_);
    // With 2 blinks slice is 0.5: t = 0.1 hides, t = 0.3 shows.
    target_->setVisible(std::fmod(t, slice) > slice / 2);
}

void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

Blink* Blink::clone() const { return create(duration_, blinks_); }

Blink* Blink::reverse() const { return clone(); }

}  // namespace eng
