/*
 * Sums mono sounds into one float buffer, then works on the mix as a whole: level, loop folding
 * and fade. Sums are not clamped, so samples may pass 1.0. Folding shortens the buffer, so a later
 * peak or fade covers just the loop.
 */
#include "Signal.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

Signal::Signal(int channels, std::size_t frames)
    : channels_(channels < 2 ? 1 : 2), samples_(frames * channels_, 0.0f) {}

void Signal::addMono(const std::vector<float>& sound, std::size_t start, float gain, float pan) {
    // Constant-power pan keeps a voice equally loud wherever it sits.
    float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    float left = channels_ == 1 ? gain : gain * std::cos(angle);
    float right = gain * std::sin(angle);
    for (std::size_t i = 0; i < sound.size() && start + i < frames(); ++i) {
        if (channels_ == 1) {
            at(start + i, 0) += sound[i] * left;
        } else {
            at(start + i, 0) += sound[i] * left;
            at(start + i, 1) += sound[i] * right;
        }
    }
}

void Signal::scale(float gain) {
    for (float& s : samples_) s *= gain;
}

float Signal::peak() const {
    float p = 0.0f;
    for (float s : samples_) p = std::max(p, std::fabs(s));
    return p;
}

void Signal::wrapAt(std::size_t loopFrames) {
    if (loopFrames == 0 || loopFrames >= frames()) return;
    // The modulo lets a tail longer than the loop wrap repeatedly: with 100 loop frames, frame 250
    // adds to frame 50.
    for (std::size_t f = loopFrames; f < frames(); ++f)
        for (int c = 0; c < channels_; ++c) at(f % loopFrames, c) += at(f, c);
    samples_.resize(loopFrames * channels_);
}

void Signal::fadeOut(std::size_t count) {
    count = std::min(count, frames());
    std::size_t first = frames() - count;
    for (std::size_t i = 0; i < count; ++i) {
        // Counting from i + 1 makes the last frame exactly zero: a count of 4 gives 0.75, 0.5,
        // 0.25, 0.
        float g = 1.0f - static_cast<float>(i + 1) / static_cast<float>(count);
        for (int c = 0; c < channels_; ++c) at(first + i, c) *= g;
    }
}

}  // namespace soundgen
