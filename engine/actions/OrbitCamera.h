#pragma once
// OrbitCamera: the card flip. It turns the target about its vertical axis from
// angleZ by deltaAngleZ degrees, drawn in 2D as the horizontal scale following
// the cosine of the turn: a half turn takes scaleX from s through 0 to -s.
// The radius and the X angles are accepted and ignored.

#include "actions/Action.h"

namespace eng {

class OrbitCamera : public ActionInterval {
public:
    // duration in seconds; angles in degrees.
    static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ,
                               float deltaAngleZ, float angleX, float deltaAngleX);
    bool init(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
              float angleX, float deltaAngleX);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    OrbitCamera* clone() const override;
    // Turns back from the end angle to the start angle.
    OrbitCamera* reverse() const override;

private:
    OrbitCamera() = default;

    float radius_ = 0, deltaRadius_ = 0;
    float angleZ_ = 0, deltaAngleZ_ = 0;
    float angleX_ = 0, deltaAngleX_ = 0;
    float startScaleX_ = 1;
    double startCosine_ = 1;
};

}  // namespace eng
