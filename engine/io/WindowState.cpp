/*
 * Turns a window's place, size, fullscreen flag and key repeat into lines of text and back, and
 * fits a window into a display's area. Reading passes the file's text to decodeWindowState, which
 * takes the lines in the order encodeWindowState writes them and refuses one that is missing,
 * misplaced or out of range. Writing makes the folder, then replaces the file with the encoded
 * text. placedInside touches no file.
 */
#include "io/WindowState.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "io/AtomicFile.h"
#include "io/CheckedFile.h"
#include "io/FileUtils.h"

namespace eng {

namespace {

constexpr char kHeader[] = "cubetumble-window 1";
// Far beyond any desktop; anything outside is not a window of ours.
constexpr long kLimit = 100000;
// Milliseconds of a key repeat's delay or interval: a minute is already no repeat.
constexpr long kLongestRepeatMs = 60000;
constexpr char kRepeatKey[] = "key-repeat";
// The smallest side the command line takes (--size): a window below it cannot be used.
constexpr long kMinSide = 16;

// The key must match, the number must lie from low to kLimit, and only white space may follow it.
// A number too large for a long fails the extraction and is refused as well.
bool readNumber(std::istringstream& line, const char* key, long low, long& value,
                std::string& error) {
    std::string name;
    if (!(line >> name) || name != key || !(line >> value) || value < low || value > kLimit) {
        error = std::string("no valid '") + key + "' line";
        return false;
    }
    std::string rest;
    if (line >> rest) {
        error = std::string("more than a number on the '") + key + "' line";
        return false;
    }
    return true;
}

// The optional last line, "key-repeat DELAY INTERVAL"; an absent one leaves repeat as it is.
bool readKeyRepeat(std::istringstream& in, KeyRepeat& repeat, std::string& error) {
    std::string line;
    if (!std::getline(in, line) || line.empty()) return true;
    std::istringstream words(line);
    std::string name, rest;
    long delay = 0, interval = 0;
    // Both numbers are read before rest is tried, so "key-repeat 400 30" passes, while a third
    // word or a delay of 0 is refused.
    if (!(words >> name) || name != kRepeatKey || !(words >> delay >> interval) ||
        (words >> rest) || delay < 1 || interval < 1 || delay > kLongestRepeatMs ||
        interval > kLongestRepeatMs) {
        error = std::string("no valid '") + kRepeatKey + "' line";
        return false;
    }
    repeat = {static_cast<int>(delay), static_cast<int>(interval)};
    return true;
}

}  // namespace

// Keys and their order must match what decodeWindowState expects. Ranges are checked only on
// reading.
std::string encodeWindowState(const WindowState& state, const KeyRepeat& repeat) {
    std::ostringstream out;
    out << kHeader << "\nx " << state.x << "\ny " << state.y << "\nwidth " << state.width
        << "\nheight " << state.height << "\nfullscreen " << (state.fullscreen ? 1 : 0) << "\n"
        << kRepeatKey << " " << repeat.delayMs << " " << repeat.intervalMs << "\n";
    return out.str();
}

bool decodeWindowState(const std::string& text, WindowState& state, std::string& error,
                       KeyRepeat* repeat) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
        error = "it does not begin with '" + std::string(kHeader) + "'";
        return false;
    }
    struct Field {
        const char* key;
        long low;
        long value;
    };
    // In the order of the file's lines; the code below picks the values by index, so a new field
    // must not shift these.
    Field fields[] = {{"x", -kLimit, 0},
                      {"y", -kLimit, 0},
                      {"width", kMinSide, 0},
                      {"height", kMinSide, 0},
                      {"fullscreen", 0, 0}};
    for (Field& field : fields) {
        if (!std::getline(in, line)) {
            error = std::string("it ends before the '") + field.key + "' line";
            return false;
        }
        std::istringstream words(line);
        if (!readNumber(words, field.key, field.low, field.value, error)) return false;
    }
    // readNumber's upper bound is kLimit for every field, so a fullscreen of 2 gets this far.
    if (fields[4].value > 1) {
        error = "'fullscreen' is neither 0 nor 1";
        return false;
    }
    KeyRepeat keys;
    if (!readKeyRepeat(in, keys, error)) return false;
    // Assigned only once every line has passed, so a refused text leaves state and repeat as they
    // were.
    state = {static_cast<int>(fields[0].value), static_cast<int>(fields[1].value),
             static_cast<int>(fields[2].value), static_cast<int>(fields[3].value),
             fields[4].value == 1};
    if (repeat) *repeat = keys;
    return true;
}

WindowStateRead readWindowState(const std::string& path, WindowState& state, std::string& error,
                                KeyRepeat* repeat) {
    std::string text;
    switch (CheckedFile::read(path, FileLimits::kWindowState, text, error)) {
        case CheckedRead::OK: break;
        case CheckedRead::MISSING: return WindowStateRead::MISSING;
        case CheckedRead::REFUSED: return WindowStateRead::BROKEN;
    }
    return decodeWindowState(text, state, error, repeat) ? WindowStateRead::OK
                                                         : WindowStateRead::BROKEN;
}

bool writeWindowState(const std::string& path, const WindowState& state, std::string& error,
                      const KeyRepeat& repeat) {
    // A first run that quits before anything is stored has no data folder yet.
    std::string folder = FileUtils::directoryOf(path);
    if (!folder.empty() && !AtomicFile::makeFolders(folder, error)) return false;
    return AtomicFile::replace(path, encodeWindowState(state, repeat), error);
}

WindowState placedInside(const WindowState& state, const DisplayArea& area) {
    // std::clamp needs a low bound no higher than its high one, which an empty area would break.
    if (area.width <= 0 || area.height <= 0) return state;
    WindowState placed = state;
    // Size comes first, since the range left for x and y depends on it. In an area 1920 wide at x
    // 0, a window 800 wide at 2500 moves to 1120; one 2560 wide shrinks to 1920 and lands at 0.
    placed.width = std::clamp(state.width, 1, area.width);
    placed.height = std::clamp(state.height, 1, area.height);
    placed.x = std::clamp(state.x, area.x, area.x + area.width - placed.width);
    placed.y = std::clamp(state.y, area.y, area.y + area.height - placed.height);
    return placed;
}

}  // namespace eng
