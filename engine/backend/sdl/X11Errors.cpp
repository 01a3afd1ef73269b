#include "backend/sdl/X11Errors.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace eng::backend {

namespace {

// X's codes for a window or drawable that no longer exists (X.h: BadWindow, BadDrawable).
constexpr int kBadWindow = 3;
constexpr int kBadDrawable = 9;

std::atomic<unsigned long> watched{0};
std::atomic<bool> gone{false};
std::atomic<bool> saidGone{false};
std::atomic<bool> saidOther{false};

#if defined(SDL_VIDEO_DRIVER_X11)
int handle(Display* display, XErrorEvent* error) {
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    X11Errors::onError(error->error_code, error->resourceid, error->request_code, error->minor_code,
                       text);
    return 0;  // Xlib goes on; the loop ends in its own time when the window is gone
}
#endif

}  // namespace

void X11Errors::watch() {
#if defined(SDL_VIDEO_DRIVER_X11)
    XSetErrorHandler(handle);
#endif
}

void X11Errors::setWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    unsigned long id = 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        id = info.info.x11.window;
#else
    (void)window;
#endif
    setWindow(id);
}

void X11Errors::setWindow(unsigned long window) {
    watched = window;
    gone = false;
    saidGone = false;
}

bool X11Errors::windowGonePending() { return gone; }

bool X11Errors::takeWindowGone() { return gone.exchange(false); }

void X11Errors::onError(int errorCode, unsigned long resource, int request, int minor,
                        const char* text) {
    const unsigned long window = watched;
    if (window != 0 && resource == window &&
        (errorCode == kBadWindow || errorCode == kBadDrawable)) {
        // Said and taken once: the requests on it that follow (its own destruction at the
        // end of the run among them) fail the same way.
        if (saidGone.exchange(true)) return;
        gone = true;
        std::fputs("cubetumble: the window was closed from outside; the run ends as a quit does\n",
                   stderr);
        return;
    }
    if (saidOther.exchange(true)) return;
    std::fprintf(stderr,
                 "cubetumble: the X server refused a request (%s, request %d.%d on 0x%lx); "
                 "the run goes on, and later refusals are not reported\n",
                 text && *text ? text : "no text for its code", request, minor, resource);
}

}  // namespace eng::backend
