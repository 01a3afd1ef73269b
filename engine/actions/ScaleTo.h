#pragma once
// ScaleTo: scales the target from its scale at start to a scale.

#include "actions/Action.h"

namespace eng {

class ScaleTo : public ActionInterval {
public:
    // duration in seconds; the same end scale on both axes.
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    ScaleTo() = default;

    float startX_ = 1, startY_ = 1;
    float endX_ = 1, endY_ = 1;
};

}  // namespace eng
