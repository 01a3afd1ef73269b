/*
 * Turns one note into samples by running oscillator, low-pass, high-pass, envelope and velocity in
 * that order. Pitch is worked out anew for each sample. Oscillators and filters are local to a
 * render, so they carry nothing over between notes.
 */
#include "Voice.h"

#include <algorithm>
#include <cmath>

#include "OnePole.h"
#include "Signal.h"

namespace soundgen {

double Voice::pitchAt(double hz, double t) const {
    const Instrument& in = instrument_;
    double pitch = hz;
    if (in.sweepTime > 0.0 && t < in.sweepTime) {
        // Exponential glide: even steps in musical pitch.
        double along = t / in.sweepTime;
        // sweepFrom is a ratio to hz: at 4, the note starts at 4 times hz, passes 2 times halfway,
        // and meets hz at sweepTime without a jump.
        pitch *= std::pow(in.sweepFrom, 1.0 - along);
    }
    if (in.vibratoDepth > 0.0) {
        // Vibrato fades in, as a player would add it to a held note.
        double depth = in.vibratoDepth * std::min(1.0, t / 0.3);
        pitch *= 1.0 + depth * std::sin(6.283185307179586 * in.vibratoHz * t);
    }
    return pitch;
}

std::vector<float> Voice::render(double hz, double held, float velocity, std::uint32_t seed) const {
    const Instrument& in = instrument_;
    const std::size_t count =
        static_cast<std::size_t>(std::ceil(in.envelope.length(held) * kSampleRate));
    std::vector<float> out(count);
    Oscillator main(in.shape, seed);
    Oscillator second(in.shape, seed * 2654435761u + 1);
    const double detune = std::pow(2.0, in.detuneCents / 1200.0);
    OnePole low(OnePole::Kind::LOW_PASS, in.lowPassHz);
    OnePole high(OnePole::Kind::HIGH_PASS, in.highPassHz);
    for (std::size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double pitch = pitchAt(hz, t);
        float s = main.next(pitch);
        // Halving the sum keeps the pair within the range of one oscillator; at zero cents the
        // second is skipped.
        if (in.detuneCents != 0.0) s = 0.5f * (s + second.next(pitch * detune));
        s = high.process(low.process(s));
        out[i] = s * static_cast<float>(in.envelope.level(t, held)) * velocity;
    }
    return out;
}

}  // namespace soundgen
