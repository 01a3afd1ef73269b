/*
 * Interpolates between the position read at start and a fixed end. Each update writes an absolute
 * position, so a move made by other code meanwhile is overwritten. A clone carries only the end
 * and reads its own start.
 */
#include "actions/MoveTo.h"

#include <cmath>

#include "scene/Node.h"

namespace eng {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased(new MoveTo(), duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    endPosition_ = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    // std::lerp lands exactly on the end position at t = 1.
    target_->setPosition(std::lerp(startPosition_.x, endPosition_.x, t),
                         std::lerp(startPosition_.y, endPosition_.y, t));
}

MoveTo* MoveTo::clone() const { return create(duration_, endPosition_); }

}  // namespace eng
