#include "backend/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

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
    std::fprintf(stderr, "audio is off: %s\n", reason);
}

bool isReadableFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

SdlAudioDevice::~SdlAudioDevice() { shutdown(); }

bool SdlAudioDevice::open() {
    if (open_) return true;
    if (audioUnavailable()) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reportSilence(SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        reportSilence(Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    owners_.fill(-1);
    open_ = true;
    return true;
}

void SdlAudioDevice::shutdown() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    owners_.fill(-1);
    open_ = false;
}

Mix_Chunk* SdlAudioDevice::chunkFor(const std::string& path) {
    auto cached = chunks_.find(path);
    if (cached != chunks_.end()) return cached->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk) chunks_[path] = chunk;  // failures are not cached: the file may appear later
    return chunk;
}

int SdlAudioDevice::play(const std::string& path, bool loop, float volume) {
    if (!open()) return isReadableFile(path) ? nextHandle_++ : -1;
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return -1;
    int channel = freeChannel();
    if (channel < 0) return -1;
    // The volume is set before the start so no sample plays at the old one.
    float level = volume > 0 ? std::min(volume, 1.0f) : 0.0f;  // NaN is silence
    Mix_Volume(channel, static_cast<int>(level * MIX_MAX_VOLUME));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) != channel) return -1;
    int handle = nextHandle_++;
    owners_[static_cast<std::size_t>(channel)] = handle;
    return handle;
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
    int channel = channelOf(handle);
    if (channel >= 0) Mix_HaltChannel(channel);
}

bool SdlAudioDevice::isPlaying(int handle) {
    int channel = channelOf(handle);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlAudioDevice::stopAll() {
    if (open_) Mix_HaltChannel(-1);
}

void SdlAudioDevice::pauseAll() {
    if (open_) Mix_Pause(-1);
}

void SdlAudioDevice::resumeAll() {
    if (open_) Mix_Resume(-1);
}

}  // namespace eng::backend
