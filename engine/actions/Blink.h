#pragma once
// Blink: makes the target blink a number of times over a duration. Each blink
// is a slice of the duration, hidden in its first half and shown in its second.
// The target's visibility at start comes back when the blink ends or is stopped.

#include "actions/Action.h"

namespace eng {

class Blink : public ActionInterval {
public:
    // duration in seconds; blinks 0 leaves the visibility alone.
    static Blink* create(float duration, unsigned blinks);
    bool init(float duration, unsigned blinks);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Blink* clone() const override;
    // Blinking backwards looks the same.
    Blink* reverse() const override;

private:
    Blink() = default;

    unsigned blinks_ = 0;
    bool originalVisible_ = true;
};

}  // namespace eng
