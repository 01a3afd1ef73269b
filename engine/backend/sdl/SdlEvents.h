#pragma once
// Turns SDL events into engine input events. This is the only place that reads
// an SDL_Event; the host feeds it what it polls, tests feed it hand-made ones.

#include <SDL.h>

#include <array>
#include <optional>

#include "backend/Backend.h"

namespace eng::backend {

// What translation needs to remember between events. The host keeps the window
// size current; the rest is owned by translateEvent. Positions are mapped through
// the design area's letterbox on the window (backend/Letterbox.h), so a press in the
// margins lies outside the design area.
struct EventContext {
    int windowWidth = 0;  // window coordinates (not pixels)
    int windowHeight = 0;
    Size designSize;  // from the window options
    bool mouseDown = false;
    bool background = false;
    // Active SDL finger ids; a finger's slot + 1 is its engine touch id.
    std::array<SDL_FingerID, 10> fingers{};
    std::array<bool, 10> fingerActive{};
    // Where the left stick points on each axis (x, y): -1, 0 or +1 (y +1 is down).
    std::array<int, 2> stick{};
};

// The engine event for one SDL event, or nothing when the event means nothing
// to the engine (repeats, unknown keys, controllers plugged in, ...).
std::optional<InputEvent> translateEvent(const SDL_Event& event, EventContext& context);

// F11 or Alt+Enter, pressed, repeated or released: the desktop's fullscreen switch,
// which the host handles (on the first press) and the game never sees.
bool isFullscreenToggle(const SDL_Event& event);

// The engine key code for an SDL key, or 0 when the engine has none for it.
int keyCodeFor(SDL_Keycode key);

// The engine key code for a game controller button, or 0.
int keyCodeForButton(Uint8 button);

// A stick axis's new direction (-1, 0, +1) from its value and the one it had: past half
// way it points, back inside a third it rests; between the two it keeps what it had, so
// that a stick held near the line does not flicker.
int stickDirection(Sint16 value, int before);

}  // namespace eng::backend
