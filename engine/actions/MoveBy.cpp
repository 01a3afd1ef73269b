/*
 * Writes start plus delta times t each frame, after shifting the start by any movement it did not
 * make itself.
 */
#include "actions/MoveBy.h"

#include "scene/Node.h"

namespace eng {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased(new MoveBy(), duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = target->getPosition();
    previousPosition_ = startPosition_;
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever else moved the node since our last frame is kept.
    startPosition_ += target_->getPosition() - previousPosition_;
    // With delta 100, t = 0.5 gives 50; if other code then sets 60, the start becomes 10 and t =
    // 0.6 gives 70.
    Vec2 position = startPosition_ + delta_ * t;
    target_->setPosition(position);
    previousPosition_ = position;
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

}  // namespace eng
