/*
 * Tracks a running low-pass value in low_; the high-pass output is the input minus it, so samples
 * must arrive in order, with one object per channel.
 */
#include "OnePole.h"

#include <algorithm>
#include <cmath>

#include "Signal.h"

namespace soundgen {

OnePole::OnePole(Kind kind, double cutoffHz) : kind_(kind), bypass_(cutoffHz <= 0.0) {
    double hz = std::clamp(cutoffHz, 1.0, kSampleRate * 0.45);
    coefficient_ = 1.0 - std::exp(-6.283185307179586 * hz / kSampleRate);
}

float OnePole::process(float in) {
    if (bypass_) return in;
    low_ += coefficient_ * (in - low_);
    return static_cast<float>(kind_ == Kind::LOW_PASS ? low_ : in - low_);
}

}  // namespace soundgen
