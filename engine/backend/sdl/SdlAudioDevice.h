#pragma once
// Plays sound files with SDL_mixer. The mixer opens on the first play; when no
// audio device can be opened the run stays silent, but plays still hand out
// handles so callers behave the same either way.
//
// A looping sound is background music: it is streamed from its file (SDL_mixer's
// one music stream) rather than decoded whole into memory, which for a tune of a
// minute is megabytes and tens of milliseconds. Short effects are decoded once and
// kept. While the stream is taken, a second loop plays as an effect.

#include <SDL_mixer.h>

#include <array>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "backend/Backend.h"

namespace eng::backend {

class SdlAudioDevice : public AudioDevice {
public:
    static constexpr int kChannels = 32;

    ~SdlAudioDevice() override;

    // volume 0..1; loop repeats until stopped. -1 for a file that is missing or
    // cannot be decoded, or when every channel holds a loop. With every channel busy,
    // the oldest sound that does not loop makes way.
    int play(const std::string& path, bool loop, float volume) override;
    // Stops only the playback this handle started, never a later one on its channel.
    void stop(int handle) override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    bool isPlaying(int handle) override;
    // Closes the mixer and frees every sound; the next play opens it again.
    void shutdown() override;

private:
    bool open();
    Mix_Chunk* chunkFor(const std::string& path);
    // With no audio device: a handle for a readable file, as if it played.
    int playSilently(const std::string& path);
    int playEffect(const std::string& path, bool loop, int volume);
    // -1 when the file cannot be streamed.
    int playMusic(const std::string& path, int volume);
    bool musicPlaying(int handle) const;
    void stopMusic();
    int freeChannel() const;
    // A free channel, else the one of the oldest sound that does not loop (halted); -1
    // when every channel loops.
    int channelToTake();
    int channelOf(int handle) const;

    // Closes the driver after a failed open without waiting for it here.
    void releaseDriverAside();

    bool open_ = false;
    bool subsystemUp_ = false;  // SDL's audio subsystem counted as started by this device
    std::thread teardown_;      // closing the driver after a failed open
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    // Silent, the files found readable: checked once each, as a sound is decoded once.
    std::unordered_set<std::string> silentReadable_;
    // The handle of the playback each channel last started; -1 for none.
    std::array<int, kChannels> owners_{};
    std::array<bool, kChannels> looping_{};
    Mix_Music* music_ = nullptr;
    int musicOwner_ = -1;  // the handle of the streamed loop; -1 for none
    int nextHandle_ = 0;
};

}  // namespace eng::backend
