#include "Envelope.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

Envelope::Envelope(double attack, double decay, double sustain, double release)
    : attack_(std::max(attack, 0.0005)),
      decay_(std::max(decay, 0.0005)),
      sustain_(std::clamp(sustain, 0.0, 1.0)),
      release_(std::max(release, 0.001)) {}

double Envelope::heldLevel(double t) const {
    if (t < attack_) return t / attack_;
    // Exponential decay towards the sustain level sounds natural; after about
    // five time constants it has arrived.
    double fall = std::exp(-(t - attack_) * 5.0 / decay_);
    return sustain_ + (1.0 - sustain_) * fall;
}

double Envelope::level(double t, double held) const {
    if (t < 0.0) return 0.0;
    if (t < held) return heldLevel(t);
    double since = t - held;
    if (since >= release_) return 0.0;
    // Linear release, so the note reaches exact silence and never clicks off.
    return heldLevel(held) * (1.0 - since / release_);
}

}  // namespace soundgen
