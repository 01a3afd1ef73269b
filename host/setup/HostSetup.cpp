#include "setup/HostSetup.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdlib>

#include "app/AppDelegate.h"
#include "audio/AudioEngine.h"
#include "backend/MachineBackend.h"
#include "core/Director.h"
#include "core/View.h"
#include "io/AnimationCache.h"
#include "io/FileUtils.h"
#include "io/SpriteFrameCache.h"
#include "io/TextureCache.h"
#include "io/UserDefault.h"
#include "platform/Device.h"
#include "screens/GameLayer.h"

namespace cubetumble {

namespace {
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

std::string resolveDataDir(const LaunchOptions& options) {
    // What the command line asks for wins over what the environment says.
    if (!options.dataDir.empty()) return options.dataDir;
    std::string fromEnv = envOr("CUBETUMBLE_DATA_DIR", "");
    if (!fromEnv.empty()) return fromEnv;
    std::string xdg = envOr("XDG_DATA_HOME", "");
    if (!xdg.empty()) return xdg + "/cubetumble";
    return envOr("HOME", ".") + "/.local/share/cubetumble";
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

std::string windowStateFileIn(const std::string& dataDir) { return dataDir + "/cubetumble.window"; }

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
    // Offscreen runs (the tests) neither read nor move the player's window.
    if (!options.offscreen) window.windowStatePath = windowStateFileIn(resolveDataDir(options));
    eng::View::setLaunchOptions(window);

    eng::FileUtils::getInstance()->setResourceRoot(resourcesDir);
    eng::UserDefault::setStorePath(storeFileIn(resolveDataDir(options)));
    eng::Device::setLanguageOverride(options.lang);
    // The game screen seeds from the clock when it is made; a seed given here
    // takes the clock's place so a seeded run deals the same pieces.
    if (options.seed) std::srand(*options.seed);
    GameLayer::setSeedOverride(options.seed);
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
