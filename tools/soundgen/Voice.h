#pragma once
// Voice: renders single notes of an Instrument to mono samples.

#include <cstdint>
#include <vector>

#include "Instrument.h"

namespace soundgen {

class Voice {
public:
    explicit Voice(const Instrument& instrument) : instrument_(instrument) {}

    // One note at hz, held `held` seconds, with its release; velocity scales it (0..1).
    // seed varies the noise of noisy instruments from note to note, deterministically.
    std::vector<float> render(double hz, double held, float velocity, std::uint32_t seed) const;

private:
    double pitchAt(double hz, double t) const;

    Instrument instrument_;
};

}  // namespace soundgen
