#pragma once
// DesktopPlatformHost: the host side of the platform bridge when the game runs
// on the desktop. There is no store page, rating or advertising here, so the
// requests do nothing and the queries say no, unless CUBETUMBLE_SHOW_MORE_GAMES=1
// or CUBETUMBLE_SHOW_RATE=1 asks for the buttons (to see and try them). The
// exit view is a yes/no question, in the host's own dialog where it has one (a page's),
// else in the game's panel over the running scene; yes ends the run.

#include <string>

#include "backend/Backend.h"

class DesktopPlatformHost {
public:
    DesktopPlatformHost() = delete;

    // Registers the seven static methods under classPath with the engine's host
    // calls (replacing earlier ones); false if any was refused. Call at start-up.
    static bool registerWith(const std::string& classPath);

private:
    // True when the environment variable `name` is exactly "1".
    static bool isSwitchedOn(const char* name);
    // Asks "Quit Cubetumble?" in the player's language; on yes the director ends the run.
    // Asked while the panel is open already, it leaves it as it is.
    static void askToQuit();

public:
    // The question and its two answers from the language's texts (English where it has none).
    static eng::backend::YesNoQuestion quitQuestion();
};
