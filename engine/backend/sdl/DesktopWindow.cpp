/*
 * Ties an SDL window into the desktop it runs on, mostly by talking to the X server behind SDL's
 * back. The functions that need a window's X11 side go through x11Of(), and its false sends them
 * down their path for other platforms. nameWindowsFor() only writes environment variables, so it
 * has no effect on a video subsystem already running. The startup id is read afresh from the
 * environment by tagStartup() and completeStartup(); the second removes it, so the tag has to come
 * first.
 */
#include "backend/sdl/DesktopWindow.h"

#include <SDL_image.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace eng::backend {

namespace {

std::string startupId() {
    const char* id = std::getenv("DESKTOP_STARTUP_ID");
    return id ? id : "";
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The X connection and window behind an SDL window; false off X11.
bool x11Of(SDL_Window* window, Display*& display, Window& x11Window) {
    SDL_SysWMinfo info;
    // SDL compares this version with its own to know which layout of the struct the caller has; it
    // must be filled in before the query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    x11Window = info.info.x11.window;
    return display != nullptr;
}

// The message in pieces of 20 bytes, its closing NUL included: the first as
// _NET_STARTUP_INFO_BEGIN, the rest as _NET_STARTUP_INFO, all to the root window.
void sendStartupMessage(Display* display, Window sender, const std::string& message) {
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    const Window root = DefaultRootWindow(display);
    constexpr std::size_t kPiece = 20;
    // Counting the NUL lets the receiver see where the message ends. A 45-character message makes
    // 46 bytes, sent from offsets 0, 20 and 40, the last piece holding 6. With exactly 20
    // characters, a second piece carries the NUL alone.
    const std::size_t total = message.size() + 1;
    for (std::size_t at = 0; at < total; at += kPiece) {
        // Zeroed for every piece, so the bytes after a short last one are NULs and not leftovers.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        // The same window goes into each piece: it is what tells the receiver which pieces belong
        // together.
        event.xclient.window = sender;
        event.xclient.message_type = at == 0 ? begin : more;
        event.xclient.format = 8;
        std::memcpy(event.xclient.data.b, message.c_str() + at, std::min(kPiece, total - at));
        XSendEvent(display, root, False, PropertyChangeMask, &event);
    }
    XFlush(display);
}
#endif

}  // namespace

void nameWindowsFor(const std::string& desktopId) {
    if (desktopId.empty()) return;
    // SDL reads these when its video starts; a value the player set stays.
    setenv("SDL_VIDEO_X11_WMCLASS", desktopId.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", desktopId.c_str(), 0);
}

bool x11DisplayAnswers() {
#if defined(SDL_VIDEO_DRIVER_X11)
    // A connection of its own, closed again at once, so this can be asked before SDL has any video
    // or window.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XCloseDisplay(display);
#endif
    return true;
}

bool windowManagerPresent(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    Window x11Window = 0;
    if (!x11Of(window, display, x11Window)) return true;
    // True means "only if it exists": when no client has ever named this atom on the server, no
    // window manager can have set the property, and nothing needs reading.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // The call also reports Success for a property that is not there, with type None and no items,
    // so the type and count decide.
    const bool found =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &left, &data) == Success &&
        type == XA_WINDOW && count == 1;
    // Xlib may hand back a buffer even when the type or count is not the one wanted, so it is
    // freed whatever found says.
    if (data) XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

bool setWindowIcon(SDL_Window* window, const std::string& path) {
    if (!window || path.empty()) return false;
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon) return false;
    SDL_SetWindowIcon(window, icon);
    // SDL keeps its own copy of the icon, so the loaded surface is released here.
    SDL_FreeSurface(icon);
    return true;
}

std::string startupMessageValue(const std::string& value) {
    std::string quoted = "\"";
    for (char c : value) {
        // A quote or backslash inside the value would end or alter the quoted string, so each gets
        // a backslash before it: a"b becomes "a\"b".
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

void tagStartup(SDL_Window* window) {
    const std::string id = startupId();
    if (id.empty()) return;
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    Window x11Window = 0;
    if (!x11Of(window, display, x11Window)) return;
    const Atom property = XInternAtom(display, "_NET_STARTUP_ID", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, x11Window, property, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(id.data()), static_cast<int>(id.size()));
    // Xlib only queues the request; the flush sends it now instead of with some later call.
    XFlush(display);
#else
    (void)window;
#endif
}

void completeStartup(SDL_Window* window) {
    const std::string id = startupId();
    if (id.empty()) return;
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    Window x11Window = 0;
    if (x11Of(window, display, x11Window))
        sendStartupMessage(display, x11Window, "remove: ID=" + startupMessageValue(id));
#else
    (void)window;
#endif
    // Done even if no message could be sent. A second call then finds no id and returns early; id
    // is a copy, so removing the variable does not touch it.
    unsetenv("DESKTOP_STARTUP_ID");
}

}  // namespace eng::backend
