#pragma once
// ScaleBy: multiplies the target's scale at start by a factor over a duration.

#include "actions/ScaleTo.h"

namespace eng {

class ScaleBy : public ScaleTo {
public:
    // duration in seconds; the same factor on both axes.
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);

    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    // Scales by the inverse factor; nullptr when a factor is 0 (no way back).
    ScaleBy* reverse() const override;

private:
    ScaleBy() = default;

    float factorX_ = 1, factorY_ = 1;
};

}  // namespace eng
