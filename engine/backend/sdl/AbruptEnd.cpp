#include "backend/sdl/AbruptEnd.h"

#include <SDL.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace eng::backend {

namespace {

std::function<void()>& lastWordsSlot() {
    // Never destroyed: exit() may run the last words after static destructors.
    static auto* slot = new std::function<void()>();
    return *slot;
}

bool ending = false;

// Runs the last words once; a second abrupt end from inside them only ends.
void sayLastWords() {
    if (ending) return;
    ending = true;
    std::function<void()> words = lastWordsSlot();
    if (words) words();
}

using IoErrorHandler = int (*)(void*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

int onDisplayLost(void*) {
    std::fputs("cubetumble: the display went away; what was in play is saved, and the run ends\n",
               stderr);
    std::fflush(stderr);
    sayLastWords();
    ::_exit(AbruptEnd::kDisplayLostStatus);
}

void onExit(int status, void*) {
    if (!lastWordsSlot()) return;
    sayLastWords();
    std::fflush(nullptr);
    ::_exit(status);
}

}  // namespace

void AbruptEnd::setLastWords(std::function<void()> lastWords) {
    static const bool registered = ::on_exit(onExit, nullptr) == 0;
    (void)registered;
    lastWordsSlot() = std::move(lastWords);
}

void AbruptEnd::watchX11Display() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // SDL opened Xlib itself; ask the copy it loaded, never a second one.
    void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    auto set = reinterpret_cast<SetIoErrorHandler>(::dlsym(xlib, "XSetIOErrorHandler"));
    if (set) set(onDisplayLost);
    ::dlclose(xlib);
}

}  // namespace eng::backend
