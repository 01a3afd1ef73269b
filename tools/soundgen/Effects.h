#pragma once
// The game's sound effects, each designed from a few voices: a click for
// buttons, a tick for steps and turns, a thud for drops, a sparkle for
// cleared rows and a falling phrase for the end of a game.

#include <string>
#include <vector>

#include "Signal.h"

namespace soundgen {

// The names renderEffect knows: "button", "move", "down", "clear", "fail".
std::vector<std::string> effectNames();

// The mono, mastered effect of that name; false for an unknown name.
bool renderEffect(const std::string& name, Signal& out);

}  // namespace soundgen
