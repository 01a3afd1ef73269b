#pragma once
// Instrument: how one voice of a tune or an effect sounds. Plain settings; a
// Voice turns them into samples.

#include "Envelope.h"
#include "Oscillator.h"

namespace soundgen {

struct Instrument {
    Shape shape = Shape::SINE;
    Envelope envelope;
    float gain = 0.5f;
    float pan = 0.0f;           // -1 left .. 1 right
    double lowPassHz = 0.0;     // 0: open
    double highPassHz = 0.0;    // 0: open
    double detuneCents = 0.0;   // a second, detuned oscillator for warmth (0: none)
    double vibratoDepth = 0.0;  // fraction of the frequency
    double vibratoHz = 5.0;
    double sweepFrom = 1.0;  // the note starts at this multiple of its pitch...
    double sweepTime = 0.0;  // ...and glides to it over this many seconds
    double fixedHz = 0.0;    // drums: the pitch used for "x" notes
    double gate = 0.9;       // share of a note's length that it is held
};

}  // namespace soundgen
