#pragma once
// What the desktop knows a window by: its class (the desktop entry's id), its icon, and
// the end of the startup notification the launcher began.

#include <SDL.h>

#include <string>

namespace eng::backend {

// Names the windows made from now on desktopId (X11's WM_CLASS, Wayland's app id), unless
// the player's environment already names them. Before the video subsystem starts.
void nameWindowsFor(const std::string& desktopId);

// Whether the X server $DISPLAY names answers; true off X11 (nothing to ask).
bool x11DisplayAnswers();

// Whether a window manager runs for the window (on X11: one that says so on the root
// window); true off X11, where the compositor is always there.
bool windowManagerPresent(SDL_Window* window);

// The picture at path as the window's icon (_NET_WM_ICON on X11); false when it cannot be read.
bool setWindowIcon(SDL_Window* window, const std::string& path);

// A value of a startup notification message, quoted as that protocol reads it.
std::string startupMessageValue(const std::string& value);

// Startup notification: a launcher that began one gives its id in $DESKTOP_STARTUP_ID.
// Before the window is first shown, the window is tagged with the id (_NET_STARTUP_ID);
// once it is shown, the desktop is told that the start is complete, and the id leaves
// the environment so that no program started later takes it over. Nothing without an id
// or off X11.
void tagStartup(SDL_Window* window);
void completeStartup(SDL_Window* window);

}  // namespace eng::backend
