#pragma once
// Oscillator: one periodic (or noise) source, stepped one sample at a time at
// a frequency that may change every sample (for sweeps and vibrato).

#include <cstdint>

namespace soundgen {

enum class Shape { SINE, TRIANGLE, SQUARE, NOISE };

class Oscillator {
public:
    // seed only matters for NOISE; the same seed gives the same noise every run.
    explicit Oscillator(Shape shape, std::uint32_t seed = 1);

    // The next sample in [-1, 1] at frequency hz (ignored for NOISE).
    float next(double hz);

private:
    float square(double step) const;

    Shape shape_;
    double phase_ = 0.0;  // in cycles, [0, 1)
    std::uint32_t noise_;
};

}  // namespace soundgen
