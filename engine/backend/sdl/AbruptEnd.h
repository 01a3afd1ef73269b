#pragma once
// The ends of a run that do not come back to the frame loop: the X server going away
// (Xlib's I/O error handler ends the process once it returns) and exit() called from
// anywhere. Either way the last words run once (they keep the player's state, without
// touching the display), one line says why for a lost display, and the process ends
// at once: no destructor runs after a half-done frame, so none runs twice.

#include <functional>

namespace eng::backend {

class AbruptEnd {
public:
    // What to run before such an end; empty for nothing (a run that ended normally).
    static void setLastWords(std::function<void()> lastWords);
    // Puts our handler in place of Xlib's when SDL's video runs on X11 (call once the
    // video subsystem is up; harmless otherwise).
    static void watchX11Display();
    // The exit status of a run whose display went away.
    static constexpr int kDisplayLostStatus = 1;
};

}  // namespace eng::backend
