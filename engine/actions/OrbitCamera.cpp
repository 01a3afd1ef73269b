/*
 * Fakes a turn about the vertical axis by scaling X with the cosine of the current angle, relative
 * to the cosine at the start angle. The scale and cosine saved at start are the base for each
 * update, so frames do not accumulate error.
 */
#include "actions/OrbitCamera.h"

#include <cmath>
#include <numbers>

#include "scene/Node.h"

namespace eng {

namespace {
// Below this the start angle is edge-on and cannot be divided out.
constexpr double kEdgeOnCosine = 1e-6;

double cosineOfDegrees(double degrees) { return std::cos(degrees * std::numbers::pi / 180.0); }
}  // namespace

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ,
                                 float deltaAngleZ, float angleX, float deltaAngleX) {
    return createAutoreleased(new OrbitCamera(), duration, radius, deltaRadius, angleZ, deltaAngleZ,
                              angleX, deltaAngleX);
}

bool OrbitCamera::init(float duration, float radius, float deltaRadius, float angleZ,
                       float deltaAngleZ, float angleX, float deltaAngleX) {
    radius_ = radius;
    deltaRadius_ = deltaRadius;
    angleZ_ = angleZ;
    deltaAngleZ_ = deltaAngleZ;
    angleX_ = angleX;
    deltaAngleX_ = deltaAngleX;
    return initWithDuration(duration);
}

void OrbitCamera::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startScaleX_ = target->getScaleX();
    startCosine_ = cosineOfDegrees(angleZ_);
}

void OrbitCamera::update(float t) {
    if (!target_) return;
    // The end angle is exact, not a sum of rounded steps.
    double angle = t >= 1.0f ? double(angleZ_) + deltaAngleZ_ : angleZ_ + double(deltaAngleZ_) * t;
    double ratio = cosineOfDegrees(angle);
    // Dividing makes the ratio 1 at the start angle, so the scale does not jump: from 60 to 0
    // degrees it goes from 1 to 1 / 0.5 = 2. From an edge-on 90 degrees the start scale counts as
    // the face-on width instead.
    if (std::abs(startCosine_) > kEdgeOnCosine) ratio /= startCosine_;
    target_->setScaleX(static_cast<float>(startScaleX_ * ratio));
}

OrbitCamera* OrbitCamera::clone() const {
    return create(duration_, radius_, deltaRadius_, angleZ_, deltaAngleZ_, angleX_, deltaAngleX_);
}

OrbitCamera* OrbitCamera::reverse() const {
    // A turn from 0 by 180 becomes one from 180 by -180.
    return create(duration_, radius_ + deltaRadius_, -deltaRadius_, angleZ_ + deltaAngleZ_,
                  -deltaAngleZ_, angleX_ + deltaAngleX_, -deltaAngleX_);
}

}  // namespace eng
