/*
 * Adds decaying repeats to a signal through one circular buffer per channel, in which a slot keeps
 * its value for lag frames before it is read and overwritten.
 */
#include "Echo.h"

#include <algorithm>
#include <vector>

#include "OnePole.h"

namespace soundgen {

// The lower bound keeps the buffer from being empty, as a delay of 0 becomes 44 frames, and
// feedback under 1 makes the repeats die away.
Echo::Echo(double delay, double feedback, double wet, double dampingHz)
    : delay_(std::max(delay, 0.001)),
      feedback_(std::clamp(feedback, 0.0, 0.95)),
      wet_(std::clamp(wet, 0.0, 1.0)),
      damping_(dampingHz) {}

void Echo::apply(Signal& signal) const {
    const std::size_t lag = static_cast<std::size_t>(delay_ * kSampleRate);
    const int channels = signal.channels();
    std::vector<std::vector<float>> line(channels, std::vector<float>(lag, 0.0f));
    std::vector<OnePole> dampers(channels, OnePole(OnePole::Kind::LOW_PASS, damping_));
    for (std::size_t f = 0; f < signal.frames(); ++f) {
        std::size_t slot = f % lag;
        std::vector<float> out(channels);
        // All channels are read before one is written, else channel 1 would pick up the value
        // channel 0 has just stored.
        for (int c = 0; c < channels; ++c) out[c] = line[c][slot];
        for (int c = 0; c < channels; ++c) {
            // Stereo repeats feed the other side: a gentle ping-pong.
            int from = channels == 2 ? 1 - c : c;
            float dry = signal.at(f, c);
            line[c][slot] = dampers[c].process(dry + out[from] * static_cast<float>(feedback_));
            signal.at(f, c) = dry + out[c] * static_cast<float>(wet_);
        }
    }
}

}  // namespace soundgen
