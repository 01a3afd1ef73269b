#pragma once
// Envelope: attack, decay, sustain, release. Times are in seconds, levels in
// 0..1; the note is held for `held` seconds, then released.

namespace soundgen {

class Envelope {
public:
    Envelope() = default;
    Envelope(double attack, double decay, double sustain, double release);

    // Level at t seconds after the note starts, for a note held `held` seconds.
    double level(double t, double held) const;
    // How long a note held `held` seconds sounds, release included.
    double length(double held) const { return held + release_; }

private:
    double heldLevel(double t) const;

    double attack_ = 0.005;
    double decay_ = 0.1;
    double sustain_ = 0.7;
    double release_ = 0.1;
};

}  // namespace soundgen
