// The desktop host: parses the command line, wires the engine to SDL and runs
// the application.

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/AppDelegate.h"
#include "backend/sdl/EndSignals.h"
#include "cli/CommandLine.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "core/View.h"
#include "data/GameData.h"
#include "platform/Log.h"
#include "player/AutoPlayer.h"
#include "replay/InputSources.h"
#include "replay/Recorder.h"
#include "setup/HostSetup.h"
#include "setup/ResourceLocator.h"
#include "watch/GameEndCounter.h"
#include "watch/StartupTrace.h"
#include "watch/StateHash.h"

namespace cubetumble {
const char* gameVersion();
}

// Only a build that is not installed knows its build folder.
#ifndef CUBETUMBLE_RESOURCES_DIR
#define CUBETUMBLE_RESOURCES_DIR ""
#endif

namespace {
// The one application object of the process; a new one replaces (and destroys) the last.
std::unique_ptr<AppDelegate>& applicationOwner() {
    static std::unique_ptr<AppDelegate> owner;
    return owner;
}

// Reads the recording to replay and takes its seed; a recording run without a seed
// picks one from the clock so that the file can say which it was.
bool prepareInput(cubetumble::LaunchOptions& options, Recorder& recorder) {
    if (!options.replayPath.empty()) {
        Recorder::Script script;
        std::string error;
        if (!Recorder::load(options.replayPath, script, error)) {
            std::fprintf(stderr, "cubetumble: %s\n", error.c_str());
            return false;
        }
        options.seed = script.seed;
        recorder.setReplay(std::move(script));
    }
    if (!options.recordPath.empty() && !options.seed) {
        auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
        options.seed = static_cast<unsigned>(ticks);
    }
    return true;
}

// Writes the recording and the state hash the run asked for; false when the file failed.
bool finishInput(const cubetumble::LaunchOptions& options, const Recorder& recorder) {
    if (options.recordPath.empty()) return true;
    Recorder::Script script;
    script.seed = options.seed.value_or(0);
    const GAME_MODE mode = GameData::getInstance()->getGameMode();
    script.mode = mode >= GAME_MODE_CLASSIC && mode <= GAME_MODE_EXPEND ? mode : -1;
    script.events = recorder.handled();
    std::string error;
    if (Recorder::save(options.recordPath, script, error)) return true;
    std::fprintf(stderr, "cubetumble: the recording was not kept: %s\n", error.c_str());
    return false;
}

// --games: once enough games have ended, the run ends as closing the window ends it.
void quitAfterGames(AppDelegate& app, GameEndCounter& counter, long games) {
    if (games < 0) return;
    auto watch = [&app, &counter, games](float) {
        counter.observeRunningScene();
        if (counter.gamesEnded() >= games && !app.quitRequested()) {
            app.handleInputEvent({eng::backend::InputEvent::Type::QUIT, 0, {}, 0});
        }
    };
    // Last in the frame, after the game has moved.
    eng::Director::getInstance()->getScheduler()->scheduleUpdate(watch, &counter, INT_MAX, false);
}

// What --version says: the version and the licences.
std::string versionText() {
    return std::string("cubetumble ") + cubetumble::gameVersion() +
           "\n"
           "Copyright 2026 The Cubetumble developers\n"
           "Licence: MIT (Expat), the code, pictures and sounds; the font, WenQuanYi Zen Hei:\n"
           "GPL-2 with a font embedding exception.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

// --help and --version: 0 once the text is out, 1 when it could not be written (a full
// disk, a closed pipe), which a script reading it must know.
int printToStdout(const std::string& text) {
    const bool written = std::fputs(text.c_str(), stdout) >= 0;
    if (std::fflush(stdout) == 0 && written && !std::ferror(stdout)) return 0;
    const int problem = errno;
    std::fprintf(stderr, "cubetumble: standard output could not be written (%s)\n",
                 std::strerror(problem));
    return 1;
}

AppDelegate& startApplication() {
    eng::platformLog(eng::LogLevel::DEBUG, "main", "main: starting the application");
    applicationOwner() = std::make_unique<AppDelegate>();
    return *applicationOwner();
}
}  // namespace

int main(int argc, char** argv) {
    // First, so its clock starts with main.
    std::optional<StartupTrace> startupTrace;
    if (StartupTrace::requested()) startupTrace.emplace();
    using namespace cubetumble;
    LaunchOptions options;
    std::string error;
    switch (parseCommandLine(argc, argv, options, error)) {
        case CommandLineResult::HELP: return printToStdout(usageText("cubetumble"));
        case CommandLineResult::VERSION: return printToStdout(versionText());
        case CommandLineResult::ERROR:
            std::fprintf(stderr, "cubetumble: %s\n", error.c_str());
            return 2;
        case CommandLineResult::RUN: break;
    }

    if (options.verbose) eng::setLogMinimumLevel(eng::LogLevel::DEBUG);
    // Both outlive the backend that points at them (shutdownHost lets it go).
    Recorder recorder;
    if (!prepareInput(options, recorder)) return 2;
    recorder.setKeeping(!options.recordPath.empty());
    InputSources sources(recorder);
    AutoPlayer player(autoPlayerSettings(options));
    GameEndCounter counter;
    if (options.autoplay) {
        sources.setAutoPlayer(
            [&player](eng::backend::InputEvent& event) { return player.nextEvent(event); });
    }
    // The hash as each frame begins, so the last one taken is the state the run ended in.
    std::uint64_t lastStateHash = 0;
    if (options.printStateHash) sources.setFrameHook([&] { lastStateHash = gameStateHash(); });
    const std::string resources = findResourcesDir(CUBETUMBLE_RESOURCES_DIR);
    if (resources.empty()) {
        std::fputs(
            "cubetumble: the game's data are not installed beside it (set "
            "CUBETUMBLE_RESOURCES to their folder)\n",
            stderr);
        return 1;
    }
    configureHost(options, resources,
                  [&sources, &startupTrace](std::unique_ptr<eng::backend::Backend> inner) {
                      auto wrapped = sources.wrap(std::move(inner));
                      if (!startupTrace) return wrapped;
                      return startupTrace->wrap(std::move(wrapped));
                  });
    // A signal while waiting for another run's folder ends this one, as it would a game.
    auto pause = [] { return eng::backend::EndSignals::sleepUnlessSignalled(0.25); };
    if (!claimDataFolder(options, pause)) {
        shutdownHost();
        return 0;
    }
    int status = 0;
    {
        AppDelegate& app = startApplication();
        quitAfterGames(app, counter, options.games);
        eng::RunOptions run;
        run.maxFrames = options.frames;
        run.fast = options.fast;
        run.screenshotPath = options.screenshot;
        status = app.run(run);
        if (status != 0 && !eng::View::lastOpenError().empty()) {
            std::fprintf(stderr, "cubetumble: %s; run with --offscreen to play without a window\n",
                         eng::View::lastOpenError().c_str());
        }
        if (options.printStateHash) std::printf("state-hash %016" PRIx64 "\n", lastStateHash);
        if (!finishInput(options, recorder) && status == 0) status = 1;
        applicationOwner().reset();
    }
    shutdownHost();
    return status;
}
