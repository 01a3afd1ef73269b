#pragma once
// WindowState: the desktop window's size, place and fullscreen state, and how keys
// repeat at that desk, kept in a small file of its own beside the store so the window
// comes back as it was left.
// The file is replaced atomically (AtomicFile), as the store is.

#include <string>

#include "core/KeyRepeat.h"

namespace eng {

struct WindowState {
    int x = 0;  // the inner area's top-left corner on the desktop
    int y = 0;
    int width = 0;  // the inner size, in window points
    int height = 0;
    bool fullscreen = false;  // the desktop-sized fullscreen, not a mode change

    bool operator==(const WindowState&) const = default;
};

// A rectangle of the desktop (a display's usable area), in window points.
struct DisplayArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// MISSING: no file (the first run). BROKEN: a file that is not a window state (error
// says why); the caller opens at the default and the next save replaces it.
enum class WindowStateRead { OK, MISSING, BROKEN };
// repeat, when given, takes the file's key repeat; a file from before it was kept gives
// the default.
WindowStateRead readWindowState(const std::string& path, WindowState& state, std::string& error,
                                KeyRepeat* repeat = nullptr);
// Makes the folder when it is missing; false with error set when the file could not be
// replaced (the old one stays whole).
bool writeWindowState(const std::string& path, const WindowState& state, std::string& error,
                      const KeyRepeat& repeat = {});

// The text of the file, and its reading; false with error for anything else.
std::string encodeWindowState(const WindowState& state, const KeyRepeat& repeat = {});
bool decodeWindowState(const std::string& text, WindowState& state, std::string& error,
                       KeyRepeat* repeat = nullptr);

// state moved, and shrunk where it is larger, so that it lies wholly inside area
// (a window left on a display that is gone, or larger than the display now is).
WindowState placedInside(const WindowState& state, const DisplayArea& area);

}  // namespace eng
