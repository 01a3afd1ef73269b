#include "audio/AudioEngine.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "backend/Backend.h"
#include "io/FileUtils.h"
#include "platform/Log.h"

namespace eng {

namespace {

constexpr const char* TAG = "AudioEngine";

struct Playback {
    int handle = -1;
    bool loop = false;
    AudioState state = AudioState::PLAYING;
};

struct EngineState {
    // The device the handles below belong to; handles mean nothing to another.
    backend::AudioDevice* device = nullptr;
    std::map<int, Playback> playbacks;  // by engine id
    int nextId = 0;
    // The files already warned about: each says so once a run.
    std::set<std::string> reported;
    bool logEnabled = false;
    std::vector<PlayRecord> log;
    // Where each sound was found: looking a name up asks the file system at every
    // step, and effects play many times a minute. Kept for the root and search paths
    // it was made under (foundUnder); failures are not kept, the file may come later.
    std::map<std::string, std::string> found;
    std::vector<std::string> foundUnder;
};

EngineState& state() {
    static EngineState s;
    return s;
}

// The device in use, forgetting every id when the backend has been replaced.
backend::AudioDevice& device() {
    EngineState& s = state();
    backend::AudioDevice* current = &backend::Backend::get().audio();
    if (current != s.device) {
        // Only the map is cleared: nextId runs on, so an id from the old device stays unknown
        // instead of naming a new sound.
        s.playbacks.clear();
        s.device = current;
    }
    return *current;
}

float clampVolume(float volume) {
    if (!(volume > 0.0f)) return 0.0f;  // also NaN
    return volume > 1.0f ? 1.0f : volume;
}

// Drops ids whose sound has ended or whose handle the device has given to the
// new playback, so the map stays small and stop() never hits a newer sound.
void forgetEnded(backend::AudioDevice& audio, int newHandle) {
    auto& playbacks = state().playbacks;
    for (auto it = playbacks.begin(); it != playbacks.end();) {
        const Playback& p = it->second;
        // Only an unlooped sound marked PLAYING can count as ended; a paused one is kept whatever
        // the device reports. The handle test below has no such limits, because a reused handle
        // proves the old sound is gone.
        bool ended = !p.loop && p.state == AudioState::PLAYING && !audio.isPlaying(p.handle);
        it = (ended || p.handle == newHandle) ? playbacks.erase(it) : std::next(it);
    }
}

// Whether places holds the root and search paths that lookups go through now.
bool isLookupUnder(const std::vector<std::string>& places, const FileUtils& files) {
    const std::vector<std::string>& paths = files.getSearchPaths();
    return places.size() == paths.size() + 1 && places.front() == files.getResourceRoot() &&
           std::equal(paths.begin(), paths.end(), places.begin() + 1);
}

std::string soundPath(const std::string& path) {
    EngineState& s = state();
    const FileUtils& files = *FileUtils::getInstance();
    if (!isLookupUnder(s.foundUnder, files)) {
        s.found.clear();
        s.foundUnder.assign(1, files.getResourceRoot());
        s.foundUnder.insert(s.foundUnder.end(), files.getSearchPaths().begin(),
                            files.getSearchPaths().end());
    }
    auto known = s.found.find(path);
    if (known != s.found.end()) return known->second;
    std::string fullPath = files.fullPathForFilename(path);
    if (!fullPath.empty()) s.found.emplace(path, fullPath);
    return fullPath;
}

int startPlayback(const std::string& path, bool loop, float volume) {
    std::string fullPath = soundPath(path);
    if (fullPath.empty()) {
        if (state().reported.insert(path).second)
            platformLog(LogLevel::WARN, TAG, "no sound file %s", path.c_str());
        return INVALID_AUDIO_ID;
    }
    backend::AudioDevice& audio = device();
    int handle = audio.play(fullPath, loop, clampVolume(volume));
    if (handle < 0) {
        // Once a file: a broken sound would otherwise say so at every play.
        if (state().reported.insert(fullPath).second)
            platformLog(LogLevel::WARN, TAG,
                        "cannot play %s (missing, broken or too large); "
                        "the game goes on without it",
                        fullPath.c_str());
        return INVALID_AUDIO_ID;
    }
    forgetEnded(audio, handle);
    int id = state().nextId++;
    state().playbacks[id] = Playback{handle, loop, AudioState::PLAYING};
    return id;
}

void setAllStates(AudioState from, AudioState to) {
    for (auto& [id, playback] : state().playbacks) {
        if (playback.state == from) playback.state = to;
    }
}

}  // namespace

int AudioEngine::play2d(const std::string& path, bool loop, float volume, const AudioProfile*) {
    int id = startPlayback(path, loop, volume);
    // Failed calls are logged too, with INVALID_AUDIO_ID as their id.
    if (state().logEnabled) state().log.push_back(PlayRecord{path, loop, volume, id});
    return id;
}

void AudioEngine::stop(int audioId) {
    // Fetched before the lookup, since device() may clear the map and invalidate an iterator
    // already taken.
    backend::AudioDevice& audio = device();
    auto it = state().playbacks.find(audioId);
    if (it == state().playbacks.end()) return;
    int handle = it->second.handle;
    state().playbacks.erase(it);
    audio.stop(handle);
}

void AudioEngine::stopAll() {
    device().stopAll();
    state().playbacks.clear();
}

void AudioEngine::pauseAll() {
    device().pauseAll();
    setAllStates(AudioState::PLAYING, AudioState::PAUSED);
}

void AudioEngine::resumeAll() {
    device().resumeAll();
    setAllStates(AudioState::PAUSED, AudioState::PLAYING);
}

void AudioEngine::end() {
    backend::AudioDevice& audio = device();
    audio.stopAll();
    audio.shutdown();
    state().playbacks.clear();
    state().found.clear();
}

AudioState AudioEngine::getState(int audioId) {
    backend::AudioDevice& audio = device();
    auto it = state().playbacks.find(audioId);
    if (it == state().playbacks.end()) return AudioState::ERROR_STATE;
    const Playback& p = it->second;
    // Looping and paused ids are answered from the map alone. A finished one is erased here, so
    // asking again takes the unknown-id path above.
    if (p.state == AudioState::PLAYING && !p.loop && !audio.isPlaying(p.handle)) {
        state().playbacks.erase(it);
        return AudioState::ERROR_STATE;
    }
    return p.state;
}

void AudioEngine::setPlayLogEnabled(bool enabled) { state().logEnabled = enabled; }

bool AudioEngine::isPlayLogEnabled() { return state().logEnabled; }

const std::vector<PlayRecord>& AudioEngine::playLog() { return state().log; }

void AudioEngine::clearPlayLog() { state().log.clear(); }

}  // namespace eng
