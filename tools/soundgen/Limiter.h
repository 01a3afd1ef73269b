#pragma once
// Limiter: holds every sample at or under a ceiling by turning the gain down
// smoothly just before a peak and letting it recover afterwards.

#include "Signal.h"

namespace soundgen {

class Limiter {
public:
    // ceiling as a linear level (0..1]; times in seconds.
    Limiter(float ceiling, double lookahead, double release);

    // Limits in place. A looped signal is treated as circular, so the gain is
    // the same on both sides of the loop point.
    void apply(Signal& signal, bool looped) const;

private:
    float ceiling_;
    double lookahead_;
    double release_;
};

// The last stage of every sound: removes DC, scales the peak to peakDb (dBFS),
// pushing `driveDb` into the limiter first so a lone spike does not set the
// level of the whole sound.
void master(Signal& signal, double peakDb, double driveDb, bool looped);

}  // namespace soundgen
