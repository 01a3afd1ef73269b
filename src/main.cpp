// The desktop host: parses the command line, wires the engine to SDL and runs
// the application.

#include <cstdio>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/HostSetup.h"
#include "core/View.h"
#include "platform/Log.h"

namespace cubetumble {
const char* gameVersion();
}

namespace {
// The one application object of the process; a new one replaces (and destroys) the last.
std::unique_ptr<AppDelegate>& applicationOwner() {
    static std::unique_ptr<AppDelegate> owner;
    return owner;
}

AppDelegate& startApplication() {
    eng::platformLog(eng::LogLevel::DEBUG, "main", "main: starting the application");
    // The new object is complete before the assignment destroys the old one, so for a moment both
    // can exist.
    applicationOwner() = std::make_unique<AppDelegate>();
    return *applicationOwner();
}
}  // namespace

int main(int argc, char** argv) {
    using namespace cubetumble;
    LaunchOptions options;
    std::string error;
    // Help, version and a bad command line return before configureHost(), so they owe no
    // shutdownHost(). A parse error exits with status 2.
    switch (parseCommandLine(argc, argv, options, error)) {
        case CommandLineResult::HELP: std::fputs(usageText("cubetumble").c_str(), stdout); return 0;
        case CommandLineResult::VERSION: std::printf("cubetumble %s\n", gameVersion()); return 0;
        case CommandLineResult::ERROR:
            std::fprintf(stderr, "cubetumble: %s\n", error.c_str());
            return 2;
        case CommandLineResult::RUN: break;
    }

    configureHost(options, findResourcesDir(CUBETUMBLE_RESOURCES_DIR));
    int status = 0;
    {
        AppDelegate& app = startApplication();
        eng::RunOptions run;
        run.maxFrames = options.frames;
        run.fast = options.fast;
        run.screenshotPath = options.screenshot;
        status = app.run(run);
        // A nonzero status is returned in either case; the hint is printed just when
        // lastOpenError() also holds a text.
        if (status != 0 && !eng::View::lastOpenError().empty()) {
            std::fprintf(stderr, "cubetumble: %s; run with --offscreen to play without a window\n",
                         eng::View::lastOpenError().c_str());
        }
        // Destroys the application while the host is still up. Left to the static owner, its
        // destructor would run after main returns, thus after shutdownHost(). The reference app
        // dangles from here on.
        applicationOwner().reset();
    }
    shutdownHost();
    return status;
}
