#pragma once
// Echo: a damped feedback delay, a small room for the sounds to sit in. On a
// stereo signal the repeats alternate sides.

#include "Signal.h"

namespace soundgen {

class Echo {
public:
    // delay in seconds; feedback and wet in 0..1; damping is the low-pass cutoff
    // (Hz) applied to each repeat, so later repeats are darker.
    Echo(double delay, double feedback, double wet, double dampingHz);

    // Adds the repeats to the signal in place; make the signal long enough for them.
    void apply(Signal& signal) const;

private:
    double delay_;
    double feedback_;
    double wet_;
    double damping_;
};

}  // namespace soundgen
