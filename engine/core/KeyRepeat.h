#pragma once
// KeyRepeat: how a held key repeats, as a desktop player sets it: the wait from the
// press to the first repeat and the time between repeats, in milliseconds.

namespace eng {

struct KeyRepeat {
    int delayMs = 170;
    int intervalMs = 50;

    float delaySeconds() const { return static_cast<float>(delayMs) / 1000.0f; }
    float intervalSeconds() const { return static_cast<float>(intervalMs) / 1000.0f; }
    bool operator==(const KeyRepeat&) const = default;
};

}  // namespace eng
