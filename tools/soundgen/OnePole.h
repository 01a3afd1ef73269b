#pragma once
// OnePole: the simplest low-pass or high-pass filter (6 dB per octave), for
// taking the edge off bright waves and the rumble or DC off the low end.

namespace soundgen {

class OnePole {
public:
    enum class Kind { LOW_PASS, HIGH_PASS };
    // cutoffHz at the 44100 Hz sample rate; a cutoff of 0 or less passes everything.
    OnePole(Kind kind, double cutoffHz);

    float process(float in);

private:
    Kind kind_;
    double coefficient_;
    double low_ = 0.0;
    bool bypass_;
};

}  // namespace soundgen
