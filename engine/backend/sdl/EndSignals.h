#pragma once
// SIGINT, SIGTERM and SIGHUP end a run as closing the window does: the host reports
// them as a quit, whether or not a window is open, and a wait for input (in a window or
// offscreen) wakes for them at once.

namespace eng::backend {

class EndSignals {
public:
    // Puts the handlers in place (once; later calls do nothing). SDL is told to leave
    // these signals alone, so call it before SDL starts its events.
    static void install();
    // Whether one of the signals came since the last call; clears it.
    static bool take();
    // Whether one came and has not been taken yet.
    static bool pending();
    // Sleeps until a signal comes or the seconds pass (an infinite timeout waits for
    // a signal alone); false when it woke for a signal.
    static bool sleepUnlessSignalled(double seconds);
    // While set, a signal also calls wake on a thread of its own, so that a wait inside
    // a library (SDL's wait for window events) ends too. Null stops it; the call waits
    // for a wake under way to finish.
    static void setWaker(void (*wake)());
};

}  // namespace eng::backend
