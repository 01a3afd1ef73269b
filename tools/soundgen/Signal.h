#pragma once
// Signal: a float sample buffer (interleaved when stereo) at 44100 Hz that
// sounds are mixed on before they are written out as 16-bit PCM.

#include <cstddef>
#include <vector>

namespace soundgen {

inline constexpr int kSampleRate = 44100;

class Signal {
public:
    // Silence of the given length; channels is 1 (mono) or 2 (stereo).
    Signal(int channels, std::size_t frames);

    int channels() const { return channels_; }
    std::size_t frames() const { return samples_.size() / channels_; }
    double seconds() const { return static_cast<double>(frames()) / kSampleRate; }

    // One sample; frame must be below frames() and channel below channels().
    float& at(std::size_t frame, int channel) { return samples_[frame * channels_ + channel]; }
    float at(std::size_t frame, int channel) const { return samples_[frame * channels_ + channel]; }

    // Adds a mono sound starting at frame `start`, panned from -1 (left) to 1 (right);
    // whatever reaches past the end is dropped.
    void addMono(const std::vector<float>& sound, std::size_t start, float gain, float pan = 0.0f);
    void scale(float gain);
    // Largest absolute sample value.
    float peak() const;
    // Folds everything from `loopFrames` on back onto the start, so a tail that rings
    // past the loop point sounds at the start of the next pass, then cuts there.
    void wrapAt(std::size_t loopFrames);
    // Fades the last `frames` frames linearly to silence.
    void fadeOut(std::size_t frames);

private:
    int channels_;
    std::vector<float> samples_;
};

}  // namespace soundgen
