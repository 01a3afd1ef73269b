#pragma once
// MoveTo: moves the target from where it is at start to a position.

#include "actions/Action.h"
#include "base/Types.h"

namespace eng {

class MoveTo : public ActionInterval {
public:
    // duration in seconds; position in the parent's points.
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

protected:
    MoveTo() = default;

private:
    Vec2 startPosition_;
    Vec2 endPosition_;
};

}  // namespace eng
