#include "backend/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "backend/sdl/AlsaErrors.h"
#include "io/CheckedFile.h"

namespace eng::backend {

namespace {

// No audio device is a fact about the machine: once found, the whole process
// stays silent, and says so once.
bool& audioUnavailable() {
    static bool unavailable = false;
    return unavailable;
}

void reportSilence(const char* reason) {
    if (audioUnavailable()) return;
    audioUnavailable() = true;
    std::fprintf(stderr, "cubetumble: audio is off: %s\n", reason);
}

// A regular file of a sound's size at most: a sound is decoded whole into memory, so
// an oversized one (or a pipe) is never handed to the decoder.
bool isReadableFile(const std::string& path) {
    std::string reason;
    return CheckedFile::check(path, FileLimits::kSound, reason) == CheckedRead::OK;
}

}  // namespace

SdlAudioDevice::~SdlAudioDevice() { shutdown(); }

bool SdlAudioDevice::open() {
    if (open_) return true;
    if (audioUnavailable()) return false;
    if (!subsystemUp_) {
        // The one line below says why audio is off; ALSA would say it in nine more first.
        silenceAlsaErrors();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            reportSilence(SDL_GetError());
            return false;
        }
        subsystemUp_ = true;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        reportSilence(Mix_GetError());
        Mix_Quit();
        releaseDriverAside();
        return false;
    }
    Mix_AllocateChannels(kChannels);
    owners_.fill(-1);
    looping_.fill(false);
    open_ = true;
    return true;
}

void SdlAudioDevice::releaseDriverAside() {
    // Closing the driver waits for SDL's device watcher to wake (a tenth of a second
    // with ALSA), which would hold the first frame back; left running, the watcher
    // wakes ten times a second for nothing. So the driver alone is closed on a thread
    // of its own: nothing else touches audio once it is off, and the subsystem's count
    // is given back on this thread at shutdown, after the join.
    if (teardown_.joinable()) teardown_.join();
    teardown_ = std::thread([] { SDL_AudioQuit(); });
}

void SdlAudioDevice::shutdown() {
    if (open_) {
        Mix_HaltChannel(-1);
        stopMusic();
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        chunks_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        owners_.fill(-1);
        open_ = false;
    }
    silentReadable_.clear();
    if (teardown_.joinable()) teardown_.join();
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
}

Mix_Chunk* SdlAudioDevice::chunkFor(const std::string& path) {
    auto cached = chunks_.find(path);
    if (cached != chunks_.end()) return cached->second;
    if (!isReadableFile(path)) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk) chunks_[path] = chunk;  // failures are not cached: the file may appear later
    return chunk;
}

int SdlAudioDevice::play(const std::string& path, bool loop, float volume) {
    if (!open()) return playSilently(path);
    // The volume is set before the start so no sample plays at the old one.
    float level = volume > 0 ? std::min(volume, 1.0f) : 0.0f;  // NaN is silence
    int mixVolume = static_cast<int>(level * MIX_MAX_VOLUME);
    if (loop && !musicPlaying(musicOwner_)) return playMusic(path, mixVolume);
    return playEffect(path, loop, mixVolume);
}

int SdlAudioDevice::playSilently(const std::string& path) {
    if (!silentReadable_.contains(path)) {
        if (!isReadableFile(path)) return -1;  // not kept: the file may appear later
        silentReadable_.insert(path);
    }
    return nextHandle_++;
}

int SdlAudioDevice::playEffect(const std::string& path, bool loop, int volume) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return -1;
    int channel = channelToTake();
    if (channel < 0) return -1;
    Mix_Volume(channel, volume);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) != channel) return -1;
    int handle = nextHandle_++;
    owners_[static_cast<std::size_t>(channel)] = handle;
    looping_[static_cast<std::size_t>(channel)] = loop;
    return handle;
}

// Handles rise with every start, so the smallest owner is the oldest sound. Quick
// bursts (a fast run, many rows at once) then drop their oldest echo, not the newest.
int SdlAudioDevice::channelToTake() {
    int channel = freeChannel();
    if (channel >= 0) return channel;
    for (int c = 0; c < kChannels; ++c) {
        auto i = static_cast<std::size_t>(c);
        if (looping_[i]) continue;
        if (channel < 0 || owners_[i] < owners_[static_cast<std::size_t>(channel)]) channel = c;
    }
    if (channel >= 0) Mix_HaltChannel(channel);
    return channel;
}

int SdlAudioDevice::playMusic(const std::string& path, int volume) {
    stopMusic();
    if (!isReadableFile(path)) return -1;
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) return -1;
    Mix_VolumeMusic(volume);
    if (Mix_PlayMusic(music_, -1) != 0) {
        stopMusic();
        return -1;
    }
    musicOwner_ = nextHandle_++;
    return musicOwner_;
}

bool SdlAudioDevice::musicPlaying(int handle) const {
    // Paused music counts as playing, as paused channels do.
    return open_ && handle >= 0 && handle == musicOwner_ && Mix_PlayingMusic() != 0;
}

void SdlAudioDevice::stopMusic() {
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
    }
    music_ = nullptr;
    musicOwner_ = -1;
}

int SdlAudioDevice::freeChannel() const {
    for (int channel = 0; channel < kChannels; ++channel)
        if (!Mix_Playing(channel)) return channel;  // paused channels count as playing
    return -1;
}

int SdlAudioDevice::channelOf(int handle) const {
    if (!open_ || handle < 0) return -1;
    auto found = std::find(owners_.begin(), owners_.end(), handle);
    return found == owners_.end() ? -1 : static_cast<int>(found - owners_.begin());
}

void SdlAudioDevice::stop(int handle) {
    if (musicPlaying(handle)) {
        stopMusic();
        return;
    }
    int channel = channelOf(handle);
    if (channel >= 0) Mix_HaltChannel(channel);
}

bool SdlAudioDevice::isPlaying(int handle) {
    if (musicPlaying(handle)) return true;
    int channel = channelOf(handle);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlAudioDevice::stopAll() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    stopMusic();
}

void SdlAudioDevice::pauseAll() {
    if (!open_) return;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void SdlAudioDevice::resumeAll() {
    if (!open_) return;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

}  // namespace eng::backend
