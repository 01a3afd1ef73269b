/*
 * Changes of the switch from setSoundEnable() and from store reloads meet in apply(), which keeps
 * soundEnabled and the audio in step. Music ids are filed by path in playingBgms, so one track can
 * be stopped alone. setSceneBgm() only records what apply() starts when sound comes back; hearing
 * it at once takes a playBgm() call.
 */
#include "services/QxSoundEngine.h"

#include "audio/AudioEngine.h"
#include "io/UserDefault.h"

namespace {

constexpr float kFullVolume = 1.0f;

QxSoundEngine* instance = nullptr;

}  // namespace

QxSoundEngine* QxSoundEngine::getInstance() {
    if (!instance) instance = new QxSoundEngine();
    return instance;
}

void QxSoundEngine::releaseInstance() {
    QxSoundEngine* old = instance;
    instance = nullptr;
    if (old) old->release();
}

QxSoundEngine::QxSoundEngine() {
    readData();
    // A reloaded value is already in the store, so it goes through apply() without saveData().
    storeListener = eng::UserDefault::addReloadListener([this] {
        apply(eng::UserDefault::getInstance()->getBoolForKey(data_IsSoundEnable, true));
    });
}

// The listener captures this and must not outlive the instance.
QxSoundEngine::~QxSoundEngine() { eng::UserDefault::removeReloadListener(storeListener); }

void QxSoundEngine::readData() {
    soundEnabled = eng::UserDefault::getInstance()->getBoolForKey(data_IsSoundEnable, true);
}

void QxSoundEngine::saveData() {
    eng::UserDefault::getInstance()->setBoolForKey(data_IsSoundEnable, soundEnabled);
    eng::UserDefault::getInstance()->flush();
}

bool QxSoundEngine::isSoundEnable() const { return soundEnabled; }

void QxSoundEngine::setSoundEnable(bool enable) {
    if (enable == soundEnabled) return;
    // Comes before saveData(), which writes soundEnabled as apply() leaves it.
    apply(enable);
    saveData();
}

void QxSoundEngine::apply(bool enable) {
    if (enable == soundEnabled) return;
    // Set before playBgm(), which returns early while soundEnabled is false.
    soundEnabled = enable;
    if (!enable) {
        eng::AudioEngine::stopAll();
        playingBgms.clear();
    } else {
        playBgm(sceneBgm, sceneBgmLoop);
    }
}

void QxSoundEngine::setSceneBgm(const std::string& path, bool loop) {
    sceneBgm = path;
    sceneBgmLoop = loop;
}

void QxSoundEngine::playBgm(const std::string& path, bool loop) {
    if (path.empty() || !soundEnabled) return;
    // A track started again must not leave its first playback running untracked forever.
    stopBgm(path);
    playingBgms[path] = eng::AudioEngine::play2d(path, loop, kFullVolume);
}

void QxSoundEngine::stopBgm(const std::string& path) {
    auto found = playingBgms.find(path);
    if (found == playingBgms.end()) return;
    eng::AudioEngine::stop(found->second);
    playingBgms.erase(found);
}

void QxSoundEngine::playEffect(const std::string& path) {
    if (path.empty() || !soundEnabled) return;
    // The id is dropped, so stopBgm() cannot end an effect; stopAll() in apply() does.
    eng::AudioEngine::play2d(path, false, kFullVolume);
}
