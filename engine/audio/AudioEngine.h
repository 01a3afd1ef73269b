#pragma once
// AudioEngine: plays sound files by path and hands out ids the game can stop.
// Ids count up from 0 and are never reused; the audio device behind them may
// be silent, in which case everything still works. A play log lets tests read
// which sounds were asked for.

#include <string>
#include <vector>

namespace eng {

constexpr int INVALID_AUDIO_ID = -1;

// Playback settings; only the default is used so far.
struct AudioProfile {};

enum class AudioState { ERROR_STATE = -1, INITIALIZING, PLAYING, PAUSED };

// One call of play2d as it was made.
struct PlayRecord {
    std::string path;  // as passed to play2d, before lookup
    bool loop = false;
    float volume = 1.0f;  // as passed, before clamping
    int id = INVALID_AUDIO_ID;
};

class AudioEngine {
public:
    AudioEngine() = delete;

    // Looks `path` up through FileUtils and starts it at `volume` (clamped to
    // 0..1). Returns the new id, or INVALID_AUDIO_ID when the file is missing
    // or the device cannot play it.
    static int play2d(const std::string& path, bool loop = false, float volume = 1.0f,
                      const AudioProfile* profile = nullptr);

    // Stops one playback; unknown or finished ids are ignored.
    static void stop(int audioId);
    static void stopAll();
    // Pauses everything playing now; sounds started afterwards play.
    static void pauseAll();
    static void resumeAll();
    // Stops everything, shuts the device down and forgets every id.
    static void end();

    // PLAYING or PAUSED while the id is alive; ERROR_STATE for ids that are
    // unknown, stopped or (without loop) finished.
    static AudioState getState(int audioId);

    // Off by default, so a long session does not grow memory.
    static void setPlayLogEnabled(bool enabled);
    static bool isPlayLogEnabled();
    // Every play2d call since the log was last cleared, in call order.
    static const std::vector<PlayRecord>& playLog();
    static void clearPlayLog();
};

}  // namespace eng
