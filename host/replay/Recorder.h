#pragma once
// Recorder: the host's input as the game sees it, for --record, --replay and
// --autoplay. It stands between the machine's host and the application: live
// events pass through (or, while replaying, only the window's close does), a
// recording's events come in at the frames they were made at, the built-in
// player's taps follow, and everything handed on is kept for the recording.
// It also hashes the game's state once a frame, for the determinism checks.
//
// A recording is text: "cubetumble-replay 1", "seed N", an optional "mode M",
// then one line per event: "<frame> <type> <id> <x> <y> <key>".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/Backend.h"

class AutoPlayer;

class Recorder : public eng::backend::Host {
public:
    struct Entry {
        unsigned long frame = 0;  // Director::getTotalFrames() when it was handled
        eng::backend::InputEvent event;
    };
    struct Script {
        unsigned seed = 0;
        int mode = -1;  // the mode that was played; -1 when none was
        std::vector<Entry> events;
    };

    // Reads a recording; false with a one-line reason (and script untouched) when malformed.
    static bool parse(const std::string& text, Script& script, std::string& error);
    static std::string format(const Script& script);
    static bool load(const std::string& path, Script& script, std::string& error);
    // Writes beside path and renames over it, so a failed write keeps the old file.
    static bool save(const std::string& path, const Script& script, std::string& error);
    // FNV-1a over the settled cells of the game on stage, the score, rows and level.
    static std::uint64_t stateHash();

    // Wraps inner so that its host is this recorder; the recorder must outlive the result.
    std::unique_ptr<eng::backend::Backend> wrap(std::unique_ptr<eng::backend::Backend> inner);
    // Replays script's events instead of live input (the window's close still passes).
    void setReplay(Script script);
    // Asks player (not owned, may be null) for events after the live ones each frame.
    void setAutoPlayer(AutoPlayer* player) { player_ = player; }
    // While recording, input is numbered by frame, so the loop must not sleep between frames.
    void setRecording(bool recording) { recording_ = recording; }
    // Every event handed to the application, with its frame.
    const std::vector<Entry>& handled() const { return handled_; }
    // The hash as the last frame left the game.
    std::uint64_t lastStateHash() const { return lastHash_; }

    bool open(const eng::backend::WindowOptions& options, std::string& error) override;
    void close() override;
    bool pollEvent(eng::backend::InputEvent& event) override;
    double nowSeconds() override;
    void sleepSeconds(double seconds) override;
    // Waits in the inner host only when input comes from there alone: a recording, the
    // built-in player or a replay with events still to come counts input by frames.
    bool waitEvent(double timeoutSeconds) override;
    bool askYesNo(const std::string& title, const std::string& question) override;

private:
    bool hand(const eng::backend::InputEvent& event, unsigned long frame,
              eng::backend::InputEvent& out);

    eng::backend::Host* inner_ = nullptr;
    AutoPlayer* player_ = nullptr;
    bool replaying_ = false;
    bool recording_ = false;
    Script replay_;
    std::size_t cursor_ = 0;
    std::vector<Entry> handled_;
    unsigned long lastFrame_ = ~0UL;
    std::uint64_t lastHash_ = 0;
};
