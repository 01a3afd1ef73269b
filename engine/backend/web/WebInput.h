#pragma once
// WebInput: turns the page's pointer, key and visibility events into engine input
// events. Plain C++ with no browser in it, so the native tests check it too.
//
// Positions come from the page normalised to the canvas (0..1 across, 0..1 down);
// the design area is letterboxed on the canvas (backend/Letterbox.h), so a press in
// its margins lies outside the design area.
// One finger is followed: the first one down, until it lifts; other fingers are
// ignored. The mouse is the finger (touch id 0) while no finger is down; the finger
// has touch id 1, as on the desktop. Whichever of the two began first keeps the touch.

#include <optional>
#include <string_view>

#include "backend/Backend.h"

namespace eng::backend {

class WebInput {
public:
    enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };

    void setDesignSize(Size designSize) { designSize_ = designSize; }
    // The canvas's size (its drawing buffer's pixels); until it is known, the canvas
    // is taken to have the design's shape.
    void setOutputSize(int width, int height) {
        outputWidth_ = width;
        outputHeight_ = height;
    }

    std::optional<InputEvent> finger(Phase phase, int fingerId, float x, float y);
    // The primary mouse button only (the page passes no other).
    std::optional<InputEvent> mouse(Phase phase, float x, float y);
    // code is KeyboardEvent.code; repeats are dropped (the game repeats on its own).
    std::optional<InputEvent> key(std::string_view code, bool down, bool repeat);
    // The page was hidden or shown again; only a change is an event.
    std::optional<InputEvent> visibility(bool hidden);

    // The engine key code for a KeyboardEvent.code or a gamepad button's name
    // ("GamepadA", "GamepadLeft", ...), or 0 when the engine has none.
    static int keyCodeFor(std::string_view code);

    static constexpr int kMouseTouchId = 0;
    static constexpr int kFingerTouchId = 1;

private:
    InputEvent touchEvent(Phase phase, int touchId, float x, float y) const;

    Size designSize_;  // set by the view; the game gives it
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    std::optional<int> finger_;  // the page's id of the finger followed
    bool mouseDown_ = false;
    bool hidden_ = false;
};

}  // namespace eng::backend
