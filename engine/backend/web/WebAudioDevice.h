#pragma once
// Sound through Web Audio (web_audio.js). A file is decoded by the browser the
// first time it is asked for and kept; a play that comes before its file is
// decoded starts as soon as it is, unless it was stopped meanwhile. The page's
// audio starts silent until the player first touches it (the browsers' rule);
// plays still hand out handles, so callers behave the same either way. The music
// arrives after the page's first download; a play of it starts once it is here.

#include "backend/Backend.h"

namespace eng::backend {

class WebAudioDevice : public AudioDevice {
public:
    // volume 0..1; -1 for a file that is not among the resources.
    int play(const std::string& path, bool loop, float volume) override;
    void stop(int handle) override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    // True from play until the sound ends or is stopped (also while it decodes).
    bool isPlaying(int handle) override;
    void shutdown() override;

private:
    int nextHandle_ = 0;
};

}  // namespace eng::backend
