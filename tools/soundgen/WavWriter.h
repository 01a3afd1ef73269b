#pragma once
// Writes a Signal as a 16-bit PCM WAV file at 44100 Hz. Samples beyond full
// scale are clamped (the mastering keeps them inside; this is the last guard).

#include <string>

#include "Signal.h"

namespace soundgen {

// True when the whole file was written; otherwise false with a message in error.
bool writeWav(const Signal& signal, const std::string& path, std::string& error);

}  // namespace soundgen
