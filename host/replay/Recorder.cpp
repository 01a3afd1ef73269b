/*
 * Turns a list of input events, each tagged with the frame it was handled at, into text and back,
 * and gives a loaded list out again frame by frame. load passes a file's text to parse and save
 * writes what format builds, so parse and format must agree on the line layout and on the names in
 * kTypeNames. For playback, setReplay takes a script and nextReplayed walks it with a cursor.
 * record fills a separate list, handled_, which playback does not touch.
 */
#include "replay/Recorder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "data/GameData.h"
#include "io/AtomicFile.h"
#include "io/CheckedFile.h"

namespace {
using Type = eng::backend::InputEvent::Type;
// Written by format and compared as a whole line by parse, so changing a character makes existing
// recordings unreadable.
constexpr char kHeader[] = "cubetumble-replay 1";

struct TypeName {
    Type type;
    const char* name;
};
// Read in both directions: nameOf when writing, typeNamed when reading. The names are part of the
// file format. A new event type needs a row here, because nameOf writes a type without one as
// "quit", which would play back as a quit.
constexpr TypeName kTypeNames[] = {
    {Type::TOUCH_BEGAN, "touch_began"},
    {Type::TOUCH_MOVED, "touch_moved"},
    {Type::TOUCH_ENDED, "touch_ended"},
    {Type::TOUCH_CANCELLED, "touch_cancelled"},
    {Type::KEY_DOWN, "key_down"},
    {Type::KEY_UP, "key_up"},
    {Type::QUIT, "quit"},
    {Type::BACKGROUND, "background"},
    {Type::FOREGROUND, "foreground"},
    {Type::GAMEPAD, "gamepad"},
    {Type::POINTER_MOVED, "pointer_moved"},
};

const char* nameOf(Type type) {
    for (const TypeName& row : kTypeNames) {
        if (row.type == type) return row.name;
    }
    return "quit";
}

// An unknown name leaves type as it was, and parse then rejects the line.
bool typeNamed(const std::string& name, Type& type) {
    for (const TypeName& row : kTypeNames) {
        if (name == row.name) {
            type = row.type;
            return true;
        }
    }
    return false;
}

}  // namespace

bool Recorder::parse(const std::string& text, Script& script, std::string& error) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
        error = std::string("not a recording: the first line must be '") + kHeader + "'";
        return false;
    }
    // Filled in place of script, which is assigned only once the whole text has passed, so a
    // failure halfway leaves the caller's script alone.
    Script read;
    bool haveSeed = false;
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (word == "seed") {
            long long seed = -1;
            // Read as long long so the range test sees the real value: 4294967296 is refused here
            // instead of wrapping to 0 in the cast below.
            if (!(fields >> seed) || seed < 0 || seed > 0xffffffffll || !read.events.empty()) {
                error = where + "'seed' wants a number from 0 to 4294967295 before the events";
                return false;
            }
            read.seed = static_cast<unsigned>(seed);
            haveSeed = true;
            continue;
        }
        if (word == "mode") {
            if (!(fields >> read.mode) || read.mode < GAME_MODE_CLASSIC ||
                read.mode > GAME_MODE_EXPEND) {
                error = where + "'mode' wants 0 to 3";
                return false;
            }
            continue;
        }
        Entry entry;
        std::string type;
        // Starts the line over, since fields has already consumed its first word, which for an
        // event is the frame number.
        std::istringstream event(line);
        if (!(event >> entry.frame >> type >> entry.event.touchId >> entry.event.point.x >>
              entry.event.point.y >> entry.event.keyCode) ||
            !typeNamed(type, entry.event.type)) {
            error = where + "want '<frame> <type> <id> <x> <y> <key>'";
            return false;
        }
        // Equal frames are fine, as several events can come in one frame. nextReplayed looks only
        // at the event under its cursor, so an earlier frame behind a later one would be held back
        // until the later one is due.
        if (!read.events.empty() && entry.frame < read.events.back().frame) {
            error = where + "frames must not go backwards";
            return false;
        }
        read.events.push_back(entry);
    }
    if (!haveSeed) {
        error = "the recording has no 'seed' line";
        return false;
    }
    script = std::move(read);
    return true;
}

std::string Recorder::format(const Script& script) {
    std::string out = std::string(kHeader) + "\nseed " + std::to_string(script.seed) + "\n";
    // A negative mode means none was played. The line is left out, and parse then keeps Script's
    // default of -1.
    if (script.mode >= 0) out += "mode " + std::to_string(script.mode) + "\n";
    char line[160];
    for (const Entry& entry : script.events) {
        // %.9g keeps every float exactly, so a replay touches the same points.
        std::snprintf(line, sizeof line, "%lu %s %d %.9g %.9g %d\n", entry.frame,
                      nameOf(entry.event.type), entry.event.touchId,
                      static_cast<double>(entry.event.point.x),
                      static_cast<double>(entry.event.point.y), entry.event.keyCode);
        out += line;
    }
    return out;
}

bool Recorder::load(const std::string& path, Script& script, std::string& error) {
    std::string text;
    std::string reason;
    switch (eng::CheckedFile::read(path, eng::FileLimits::kReplay, text, reason)) {
        case eng::CheckedRead::OK: break;
        case eng::CheckedRead::MISSING:
            error = "cannot read " + path + ": no such file";
            return false;
        case eng::CheckedRead::REFUSED: error = "cannot read " + path + ": " + reason; return false;
    }
    if (!parse(text, script, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool Recorder::save(const std::string& path, const Script& script, std::string& error) {
    return eng::AtomicFile::replace(path, format(script), error);
}

// Starts from the first event, even if an earlier replay was under way. replaying_ stays true
// after the last event is given; replayPending is what turns false then.
void Recorder::setReplay(Script script) {
    replay_ = std::move(script);
    replaying_ = true;
    cursor_ = 0;
}

// Gives one event per call, so a caller drains a frame by calling until it returns false. With
// events at frames 5, 5 and 9, calls at frame 7 give the first two and then false; the third waits
// for frame 9. replayPending must be tested first, as it keeps cursor_ inside the list.
bool Recorder::nextReplayed(unsigned long frame, eng::backend::InputEvent& event) {
    if (!replayPending() || replay_.events[cursor_].frame > frame) return false;
    event = replay_.events[cursor_++].event;
    return true;
}

void Recorder::record(unsigned long frame, const eng::backend::InputEvent& event) {
    if (keeping_) handled_.push_back({frame, event});
}
