#include "Oscillator.h"

#include <algorithm>
#include <cmath>

#include "Signal.h"

namespace soundgen {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Smooths a hard edge at phase 0 over one sample each side, which removes
// most of the aliasing a naive square wave folds back into the audible band.
double polyBlep(double t, double step) {
    if (t < step) {
        t /= step;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - step) {
        t = (t - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

Oscillator::Oscillator(Shape shape, std::uint32_t seed) : shape_(shape), noise_(seed ? seed : 1) {}

float Oscillator::square(double step) const {
    double value = phase_ < 0.5 ? 1.0 : -1.0;
    value += polyBlep(phase_, step);
    value -= polyBlep(std::fmod(phase_ + 0.5, 1.0), step);
    return static_cast<float>(value);
}

float Oscillator::next(double hz) {
    if (shape_ == Shape::NOISE) {
        // xorshift32: cheap, and the same on every machine.
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        return static_cast<float>(noise_ / 2147483647.5 - 1.0);
    }
    double step = std::clamp(hz / kSampleRate, 0.0, 0.5);
    float value = 0.0f;
    switch (shape_) {
        case Shape::SINE: value = static_cast<float>(std::sin(kTwoPi * phase_)); break;
        case Shape::TRIANGLE:
            value = static_cast<float>(1.0 - 4.0 * std::fabs(phase_ - 0.5));
            break;
        case Shape::SQUARE: value = square(step); break;
        case Shape::NOISE: break;
    }
    phase_ += step;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return value;
}

}  // namespace soundgen
