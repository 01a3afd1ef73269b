#pragma once
// X11Errors: the X server's error replies, said in our own words. Xlib's own handler
// prints a paragraph without our prefix at the first error and ends the process with
// status 1: that is what a window destroyed by another client (a session tool, or
// `xdotool windowclose` with no window manager) gave at SDL's next request on it. Ours
// says once that the window went, notes it so that the run ends as a quit does (the
// game kept, status 0), and says any other error once, carrying on.

struct SDL_Window;

namespace eng::backend {

class X11Errors {
public:
    // Puts our handler in place of Xlib's. Call before SDL's video starts: SDL puts a
    // handler of its own in front that hands every error on to the one it found, and puts
    // that one back when its video ends, with replies still to come. Harmless off X11.
    static void watch();
    // The window whose loss ends the run: the X window behind window (none off X11), or
    // the X window id itself; a loss found earlier is forgotten.
    static void setWindow(SDL_Window* window);
    static void setWindow(unsigned long window);
    // Whether that window was found gone (destroyed from outside) and not yet taken.
    static bool windowGonePending();
    // The same, taken: true once for each loss.
    static bool takeWindowGone();

    // What the handler does with one error reply; the handler itself only adds Xlib's
    // text for the error. Public for tests, which give the replies themselves.
    static void onError(int errorCode, unsigned long resource, int request, int minor,
                        const char* text);
};

}  // namespace eng::backend
