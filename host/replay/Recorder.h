#pragma once
// Recorder: --record and --replay. It keeps every input event the game was handed,
// with the frame it came at, and gives a recording's events back at their frames.
// Where the events come from is InputSources' business; this only keeps and gives.
//
// A recording is text: "cubetumble-replay 1", "seed N", an optional "mode M",
// then one line per event: "<frame> <type> <id> <x> <y> <key>".

#include <cstddef>
#include <string>
#include <vector>

#include "backend/Backend.h"

class Recorder {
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

    // From now on, the events of script are the game's input instead of live input.
    void setReplay(Script script);
    bool replaying() const { return replaying_; }
    // Whether the replay still has events to give.
    bool replayPending() const { return replaying_ && cursor_ < replay_.events.size(); }
    // The next replayed event due at frame (made at that frame or before); false when none.
    bool nextReplayed(unsigned long frame, eng::backend::InputEvent& event);

    // Keeps event as handed to the game at frame (while keeping).
    void record(unsigned long frame, const eng::backend::InputEvent& event);
    // Whether record keeps anything: a run that writes no recording keeps nothing, or the
    // list would grow with every event of an hours-long run (the built-in player's
    // taps come by the dozen each second).
    void setKeeping(bool keeping) { keeping_ = keeping; }
    // Every event handed to the application, with its frame.
    const std::vector<Entry>& handled() const { return handled_; }

private:
    bool replaying_ = false;
    Script replay_;
    std::size_t cursor_ = 0;
    std::vector<Entry> handled_;
    bool keeping_ = true;
};
