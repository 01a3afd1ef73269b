#include "backend/sdl/AlsaErrors.h"

#include <dlfcn.h>

namespace eng::backend {

namespace {

// The shapes of ALSA's snd_lib_error_handler_t and snd_lib_error_set_handler.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                              const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

extern "C" void sayNothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void silenceAlsaErrors() {
    static const bool done = [] {
        // Kept open for good: the handler lives in the library SDL uses (the same one, by
        // its soname), and closing it could unload it and take the handler along.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return false;
        auto setHandler =
            reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        return setHandler && setHandler(sayNothing) == 0;
    }();
    (void)done;
}

}  // namespace eng::backend
