#pragma once
// MoveBy: moves the target by a distance over a duration. It moves relative to
// wherever the node is each frame, so moves running together add up, and so
// does a position set by hand meanwhile.

#include "actions/Action.h"
#include "base/Types.h"

namespace eng {

class MoveBy : public ActionInterval {
public:
    // duration in seconds; delta in the parent's points.
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    // Moves back by the same distance.
    MoveBy* reverse() const override;

    const Vec2& getDelta() const { return delta_; }

protected:
    MoveBy() = default;

private:
    Vec2 delta_;
    Vec2 startPosition_;
    Vec2 previousPosition_;
};

}  // namespace eng
