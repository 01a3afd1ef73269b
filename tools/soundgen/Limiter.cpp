/*
 * Levels a finished signal and keeps its peaks under a ceiling. master removes DC, scales the
 * measured peak to the target plus drive, then hands over to Limiter, which builds a gain curve
 * for all frames and multiplies it in. DC goes first because an offset would distort the measured
 * peak.
 */
#include "Limiter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "OnePole.h"

namespace soundgen {

namespace {

// Runs the filter over a circular signal twice, keeping the second lap, so it
// starts the loop in the state it ends it in.
void removeDc(Signal& signal, bool looped) {
    for (int c = 0; c < signal.channels(); ++c) {
        OnePole blocker(OnePole::Kind::HIGH_PASS, 12.0);
        if (looped)
            for (std::size_t f = 0; f < signal.frames(); ++f) blocker.process(signal.at(f, c));
        for (std::size_t f = 0; f < signal.frames(); ++f)
            signal.at(f, c) = blocker.process(signal.at(f, c));
    }
}

}  // namespace

Limiter::Limiter(float ceiling, double lookahead, double release)
    : ceiling_(std::clamp(ceiling, 0.01f, 1.0f)),
      lookahead_(std::max(lookahead, 0.0001)),
      release_(std::max(release, 0.001)) {}

void Limiter::apply(Signal& signal, bool looped) const {
    const std::size_t n = signal.frames();
    if (n == 0) return;
    std::vector<float> gain(n, 1.0f);
    for (std::size_t f = 0; f < n; ++f)
        for (int c = 0; c < signal.channels(); ++c) {
            float level = std::fabs(signal.at(f, c));
            if (level > ceiling_) gain[f] = std::min(gain[f], ceiling_ / level);
        }
    // Largest gain change per frame: a lookahead of 0.003 s gives 1 / 132.3, so a dip from 1 to
    // 0.5 starts about 66 frames ahead.
    const float down = static_cast<float>(1.0 / (lookahead_ * kSampleRate));
    const float up = static_cast<float>(1.0 / (release_ * kSampleRate));
    // A second lap carries a dip near one end of the loop round to the other.
    const int laps = looped ? 2 : 1;
    // Backwards: the gain is already down when the peak arrives.
    for (int lap = 0; lap < laps; ++lap)
        for (std::size_t i = n; i-- > 0;) {
            // Without a loop the last frame is compared with itself, which leaves its gain
            // unchanged.
            std::size_t next = i + 1 < n ? i + 1 : (looped ? 0 : i);
            gain[i] = std::min(gain[i], gain[next] + down);
        }
    // Forwards: it comes back up slowly afterwards.
    for (int lap = 0; lap < laps; ++lap)
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t prev = i > 0 ? i - 1 : (looped ? n - 1 : 0);
            gain[i] = std::min(gain[i], gain[prev] + up);
        }
    for (std::size_t f = 0; f < n; ++f)
        for (int c = 0; c < signal.channels(); ++c) signal.at(f, c) *= gain[f];
}

void master(Signal& signal, double peakDb, double driveDb, bool looped) {
    removeDc(signal, looped);
    float peak = signal.peak();
    if (peak <= 0.0f) return;
    const float target = static_cast<float>(std::pow(10.0, peakDb / 20.0));
    const float drive = static_cast<float>(std::pow(10.0, std::max(driveDb, 0.0) / 20.0));
    // With peakDb -6 and driveDb 6 the peak is scaled to about 1.0, and the limiter then pulls it
    // down to about 0.5.
    signal.scale(target * drive / peak);
    Limiter(target, 0.003, 0.25).apply(signal, looped);
}

}  // namespace soundgen
