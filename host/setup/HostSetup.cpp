#include "setup/HostSetup.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/AppDelegate.h"
#include "audio/AudioEngine.h"
#include "backend/MachineBackend.h"
#include "core/Director.h"
#include "core/View.h"
#include "io/AnimationCache.h"
#include "io/FileUtils.h"
#include "io/FolderLock.h"
#include "io/SpriteFrameCache.h"
#include "io/TextureCache.h"
#include "io/UserDefault.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "screens/GameLayer.h"

namespace cubetumble {

namespace {
// The id of the desktop entry (org.cubetumble.cubetumble.desktop) and of the icon; CMake
// gives the one the install rules use.
#ifndef CUBETUMBLE_DESKTOP_ID
#define CUBETUMBLE_DESKTOP_ID "org.cubetumble.cubetumble"
#endif
constexpr char kDesktopId[] = CUBETUMBLE_DESKTOP_ID;

std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// Decoded pictures are megabytes each and come and go with screens. With a fixed
// threshold they are always mapped on their own and go back to the system when
// freed; glibc's sliding threshold would otherwise move them into the heap after
// the first free, where the freed space stays resident (more than 15 MB of a game).
void returnBigBuffersWhenFreed() {
#if defined(__GLIBC__)
    constexpr int kMappedFrom = 256 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    mallopt(M_TRIM_THRESHOLD, 2 * kMappedFrom);
#endif
}
}  // namespace

// The folder a run's files were told to go to, or "".
std::string namedDataDir(const LaunchOptions& options) {
    // What the command line asks for wins over what the environment says.
    if (!options.dataDir.empty()) return options.dataDir;
    return envOr("CUBETUMBLE_DATA_DIR", "");
}

// $variable/cubetumble, or $HOME/fallback/cubetumble when it is unset, empty or relative.
std::string xdgFolder(const char* variable, const char* fallback) {
    const std::string base = envOr(variable, "");
    if (!base.empty() && base.front() == '/') return base + "/cubetumble";
    return envOr("HOME", ".") + "/" + fallback + "/cubetumble";
}

std::string resolveDataDir(const LaunchOptions& options) {
    const std::string named = namedDataDir(options);
    return named.empty() ? xdgFolder("XDG_DATA_HOME", ".local/share") : named;
}

std::string resolveStateDir(const LaunchOptions& options) {
    const std::string named = namedDataDir(options);
    return named.empty() ? xdgFolder("XDG_STATE_HOME", ".local/state") : named;
}

bool moveOldWindowState(const std::string& dataDir, const std::string& stateDir,
                        std::string& error) {
    namespace fs = std::filesystem;
    const fs::path from = windowStateFileIn(dataDir), to = windowStateFileIn(stateDir);
    std::error_code ec;
    // Only a plain file moves: a link, pipe or device in its place is left as it is (the
    // window then opens at the default), and so is anything already in the new place.
    if (fs::equivalent(dataDir, stateDir, ec) ||
        fs::symlink_status(from, ec).type() != fs::file_type::regular ||
        fs::symlink_status(to, ec).type() != fs::file_type::not_found) {
        return true;
    }
    fs::create_directories(to.parent_path(), ec);
    if (!ec) fs::rename(from, to, ec);
    // Another file system: a copy, and the old file goes once the copy is whole.
    if (ec == std::errc::cross_device_link) {
        ec.clear();
        fs::copy_file(from, to, ec);
        if (!ec) fs::remove(from, ec);
    }
    if (!ec) return true;
    error = from.string() + " could not be moved to " + to.string() + " (" + ec.message() + ")";
    return false;
}

AutoPlayer::Settings autoPlayerSettings(const LaunchOptions& options) {
    AutoPlayer::Settings settings;
    settings.mode = static_cast<GAME_MODE>(options.autoplayMode);
    settings.style =
        options.autoplayCareless ? AutoPlayer::Style::CARELESS : AutoPlayer::Style::BEST;
    settings.seed = options.seed.value_or(AutoPlayer::kDefaultSeed);
    settings.pauseEveryFrames = options.autoplayPauseFrames;
    return settings;
}

std::string storeFileIn(const std::string& dataDir) { return dataDir + "/cubetumble.store"; }

std::string windowStateFileIn(const std::string& stateDir) {
    return stateDir + "/cubetumble.window";
}

void configureHost(const LaunchOptions& options, const std::string& resourcesDir,
                   const BackendWrap& wrap) {
    returnBigBuffersWhenFreed();
    std::unique_ptr<eng::backend::Backend> backend = eng::backend::createMachineBackend();
    if (wrap) backend = wrap(std::move(backend));
    eng::backend::Backend::install(std::move(backend));
    eng::backend::WindowOptions window;
    window.designSize = AppDelegate::kDesignSize;
    window.offscreen = options.offscreen;
    // Offscreen frames are compared pixel for pixel: the same renderer everywhere.
    window.softwareRenderer = options.offscreen;
    window.width = options.width;
    window.height = options.height;
    window.desktopId = kDesktopId;
    window.iconPath = resourcesDir + "/window_icon.png";
    if (options.keyRepeatDelayMs > 0 && options.keyRepeatIntervalMs > 0) {
        window.keyRepeat = eng::KeyRepeat{options.keyRepeatDelayMs, options.keyRepeatIntervalMs};
    }
    // Offscreen runs (the tests) neither read nor move the player's window. A page has no
    // window to place (and leaving the move out keeps the file copy's stream library, with
    // its locales, out of the page's download).
#if !defined(__EMSCRIPTEN__)
    if (!options.offscreen) {
        const std::string stateDir = resolveStateDir(options);
        std::string error;
        if (!moveOldWindowState(resolveDataDir(options), stateDir, error))
            std::fprintf(stderr, "cubetumble: window: %s\n", error.c_str());
        window.windowStatePath = windowStateFileIn(stateDir);
    }
#endif
    eng::View::setLaunchOptions(window);

    eng::FileUtils::getInstance()->setResourceRoot(resourcesDir);
    eng::UserDefault::setStorePath(storeFileIn(resolveDataDir(options)));
    eng::Device::setLanguageOverride(options.lang);
    // The game screen seeds from the clock when it is made; a seed given here
    // takes the clock's place so a seeded run deals the same pieces.
    if (options.seed) std::srand(*options.seed);
    GameLayer::setSeedOverride(options.seed);
}

bool claimDataFolder(const LaunchOptions& options, const std::function<bool()>& pause) {
    if (options.readOnly) {
        eng::UserDefault::setReadOnly(true);
        return true;
    }
    const std::string folder = resolveDataDir(options);
    std::string error;
    using Outcome = eng::FolderLock::Outcome;
    Outcome outcome = eng::FolderLock::acquire(folder, false, pause, error);
    if (outcome == Outcome::BUSY && options.waitForFolder) {
        std::fprintf(stderr,
                     "cubetumble: another run of the game is using %s; waiting for it to end\n",
                     folder.c_str());
        outcome = eng::FolderLock::acquire(folder, true, pause, error);
    }
    switch (outcome) {
        case Outcome::HELD: return true;
        case Outcome::STOPPED: return false;
        case Outcome::BUSY:
            std::fprintf(stderr,
                         "cubetumble: another run of the game is using %s: this one plays "
                         "without saving (--wait waits for the other to end)\n",
                         folder.c_str());
            eng::UserDefault::setReadOnly(true);
            return true;
        case Outcome::FAILED:
            eng::platformLog(eng::LogLevel::DEBUG, "setup", "no lock on the data folder: %s",
                             error.c_str());
            return true;
    }
    return true;
}

void shutdownHost() {
    eng::Director::destroyInstance();
    eng::AudioEngine::end();
    eng::AnimationCache::destroyInstance();
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
    eng::UserDefault::destroyInstance();
    eng::FileUtils::destroyInstance();
    eng::Device::setLanguageOverride("");
    GameLayer::setSeedOverride(std::nullopt);
    eng::backend::Backend::get().host().close();
    eng::backend::Backend::install(nullptr);
}

}  // namespace cubetumble
