/*
 * Turns the text of a tune into a Score, one line at a time. parse hands each line to readLine,
 * which picks a reader by the first word; a line with no known keyword is taken as notes for the
 * instrument of that name. A Reader carries the Score being filled, the write positions and the
 * error text through these calls, and a false result stops the parse. An instrument must be
 * defined above its notes, because notes store its index and may take its pitch.
 */
#include "Score.h"

#include <cmath>
#include <map>
#include <sstream>

namespace soundgen {

namespace {

// State shared by the line readers. Cursors are separate, so instruments written one after another
// in the text still play together from beat 0.
struct Reader {
    Score& score;
    std::map<std::string, double> cursor;  // beats written so far, per instrument
    std::string error;

    bool fail(const std::string& message) {
        error = message;
        return false;
    }
};

// The whole text must be a finite number: for "1.5x" stod uses 3 of 4 characters, so it is
// refused. value may already be changed when the result is false.
bool toNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    std::size_t used = 0;
    try {
        value = std::stod(text, &used);
    } catch (...) {
        return false;
    }
    return used == text.size() && std::isfinite(value);
}

// "C4" is middle C (261.63 Hz); sharps '#', flats 'b'; octaves 0..9.
bool toHz(const std::string& name, double& hz) {
    static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G above C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
    int semitone = kSteps[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#')
        ++semitone, ++i;
    else if (name[i] == 'b')
        --semitone, ++i;
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return false;
    // Counts semitones with A4 as 69: "A4" gives 5 * 12 + 9 = 69 and 440 Hz, "Bb3" gives 4 * 12 +
    // 10 = 58 and about 233 Hz.
    int midi = (name[i] - '0' + 1) * 12 + semitone;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

bool toShape(const std::string& text, Shape& shape) {
    static const std::map<std::string, Shape> kShapes = {{"sine", Shape::SINE},
                                                         {"triangle", Shape::TRIANGLE},
                                                         {"square", Shape::SQUARE},
                                                         {"noise", Shape::NOISE}};
    auto found = kShapes.find(text);
    if (found == kShapes.end()) return false;
    shape = found->second;
    return true;
}

bool readInstrument(std::istringstream& words, Reader& reader) {
    std::string name;
    if (!(words >> name)) return reader.fail("instrument needs a name");
    for (const std::string& known : reader.score.names)
        if (known == name) return reader.fail("instrument '" + name + "' is defined twice");
    Instrument in;
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    // Maps each key to the variable it fills, so toNumber writes straight into place and a
    // repeated key keeps its last value.
    std::map<std::string, double*> numbers = {{"attack", &attack},
                                              {"decay", &decay},
                                              {"sustain", &sustain},
                                              {"release", &release},
                                              {"lowpass", &in.lowPassHz},
                                              {"highpass", &in.highPassHz},
                                              {"detune", &in.detuneCents},
                                              {"vibrato", &in.vibratoDepth},
                                              {"vibratorate", &in.vibratoHz},
                                              {"sweep", &in.sweepFrom},
                                              {"sweeptime", &in.sweepTime},
                                              {"pitch", &in.fixedHz},
                                              {"gate", &in.gate}};
    // gain and pan are floats in Instrument, so they pass through doubles to fit the map of
    // pointers.
    double gain = in.gain, pan = in.pan;
    numbers["gain"] = &gain;
    numbers["pan"] = &pan;
    std::string setting;
    while (words >> setting) {
        std::size_t eq = setting.find('=');
        if (eq == std::string::npos)
            return reader.fail("expected key=value, got '" + setting + "'");
        std::string key = setting.substr(0, eq), value = setting.substr(eq + 1);
        if (key == "shape") {
            if (!toShape(value, in.shape)) return reader.fail("unknown shape '" + value + "'");
            continue;
        }
        auto slot = numbers.find(key);
        if (slot == numbers.end()) return reader.fail("unknown setting '" + key + "'");
        if (!toNumber(value, *slot->second)) return reader.fail("'" + key + "' needs a number");
    }
    // Built only now because Envelope takes its four values together and clamps them.
    in.envelope = Envelope(attack, decay, sustain, release);
    in.gain = static_cast<float>(gain);
    in.pan = static_cast<float>(pan);
    // Both lists grow together: an instrument's place in names is also its index in instruments.
    reader.score.names.push_back(name);
    reader.score.instruments.push_back(in);
    return true;
}

int instrumentIndex(const Score& score, const std::string& name) {
    for (std::size_t i = 0; i < score.names.size(); ++i)
        if (score.names[i] == name) return static_cast<int>(i);
    return -1;
}

// One token: PITCH[+PITCH...]:BEATS[@VELOCITY], "r:BEATS" for a rest, "x" for a drum's pitch.
bool readToken(const std::string& token, int index, Reader& reader) {
    Score& score = reader.score;
    // A reference into the map, created as 0 on first use, so adding to at below moves the stored
    // cursor.
    double& at = reader.cursor[score.names[index]];
    if (token == "|") {
        double inBar = std::fmod(at, score.meter);
        // Rounding can leave a full bar just under the meter, such as 3.9999999 of 4, so both ends
        // count as on the line.
        if (std::fabs(inBar) > 1e-6 && std::fabs(inBar - score.meter) > 1e-6)
            return reader.fail("bar line after " + std::to_string(inBar) + " beats of a bar");
        return true;
    }
    std::size_t colon = token.find(':');
    if (colon == std::string::npos) return reader.fail("note '" + token + "' has no ':length'");
    std::string pitches = token.substr(0, colon), rest = token.substr(colon + 1);
    double velocity = 1.0;
    std::size_t atSign = rest.find('@');
    if (atSign != std::string::npos) {
        if (!toNumber(rest.substr(atSign + 1), velocity) || velocity < 0.0 || velocity > 1.0)
            return reader.fail("bad velocity in '" + token + "'");
        rest = rest.substr(0, atSign);
    }
    double beats = 0.0;
    if (!toNumber(rest, beats) || beats <= 0.0) return reader.fail("bad length in '" + token + "'");
    if (pitches != "r") {
        std::istringstream chord(pitches);
        std::string pitch;
        while (std::getline(chord, pitch, '+')) {
            // Starts with the instrument's own pitch, which "x" keeps and a note name replaces.
            Note note{index, at, beats, score.instruments[index].fixedHz,
                      static_cast<float>(velocity)};
            if (pitch != "x" && !toHz(pitch, note.hz))
                return reader.fail("unknown pitch '" + pitch + "'");
            if (note.hz <= 0.0) return reader.fail("'x' needs the instrument's pitch= setting");
            score.notes.push_back(note);
        }
    }
    // Moves once per token, after the loop, so the notes of a chord share a start and a rest only
    // passes time.
    at += beats;
    // With bars 8 and meter 4 the limit is 32 beats; it uses the values read so far, so both lines
    // belong above the notes.
    if (score.bars > 0 && at > score.bars * score.meter + 1e-6)
        return reader.fail("notes run past the last bar");
    return true;
}

bool readNotes(const std::string& name, std::istringstream& words, int times, Reader& reader) {
    int index = instrumentIndex(reader.score, name);
    if (index < 0) return reader.fail("unknown instrument '" + name + "'");
    // The tokens are kept because the stream is read through just once, while repeat plays them
    // several times; bar lines are checked again on each pass.
    std::vector<std::string> tokens;
    for (std::string token; words >> token;) tokens.push_back(token);
    for (int pass = 0; pass < times; ++pass)
        for (const std::string& token : tokens)
            if (!readToken(token, index, reader)) return false;
    return true;
}

bool readEcho(std::istringstream& words, Reader& reader) {
    EchoSettings& echo = reader.score.echo;
    std::map<std::string, double*> numbers = {{"delay", &echo.delay},
                                              {"feedback", &echo.feedback},
                                              {"wet", &echo.wet},
                                              {"damping", &echo.damping}};
    for (std::string setting; words >> setting;) {
        std::size_t eq = setting.find('=');
        auto slot = numbers.find(setting.substr(0, eq));
        // The missing '=' is tested first, since eq + 1 would wrap to 0 and read the whole word as
        // the value.
        if (eq == std::string::npos || slot == numbers.end() ||
            !toNumber(setting.substr(eq + 1), *slot->second))
            return reader.fail("bad echo setting '" + setting + "'");
    }
    return true;
}

// Both limits are allowed values, and out is written only on success.
bool readNumber(std::istringstream& words, double low, double high, double& out, Reader& reader,
                const std::string& what) {
    std::string word;
    double value = 0.0;
    if (!(words >> word) || !toNumber(word, value) || value < low || value > high)
        return reader.fail(what + " needs a number from " + std::to_string(low) + " to " +
                           std::to_string(high));
    out = value;
    return true;
}

bool readLine(const std::string& line, Reader& reader) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string head;
    if (!(words >> head)) return true;
    Score& score = reader.score;
    double value = 0.0;
    if (head == "tempo") return readNumber(words, 20, 300, score.tempo, reader, "tempo");
    if (head == "tail") return readNumber(words, 0, 10, score.tail, reader, "tail");
    if (head == "peak") return readNumber(words, -40, 0, score.peakDb, reader, "peak");
    if (head == "drive") return readNumber(words, 0, 12, score.driveDb, reader, "drive");
    if (head == "meter" || head == "bars") {
        if (!readNumber(words, 1, head == "meter" ? 16 : 999, value, reader, head)) return false;
        if (value != std::floor(value)) return reader.fail(head + " needs a whole number");
        (head == "meter" ? score.meter : score.bars) = static_cast<int>(value);
        return true;
    }
    if (head == "echo") return readEcho(words, reader);
    if (head == "instrument") return readInstrument(words, reader);
    if (head == "repeat") {
        std::string name;
        if (!readNumber(words, 1, 999, value, reader, "repeat") || !(words >> name))
            return reader.fail("repeat needs a count and an instrument");
        return readNotes(name, words, static_cast<int>(value), reader);
    }
    // Reached after the keywords, so an instrument called "tempo" could be played only through
    // repeat.
    return readNotes(head, words, 1, reader);
}

}  // namespace

bool Score::parse(const std::string& text, Score& score, std::string& error) {
    // Starts from defaults, and each failure resets the Score again, so a caller gets either a
    // complete tune or a default one.
    score = Score();
    Reader reader{score, {}, {}};
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (!readLine(line, reader)) {
            error = "line " + std::to_string(number) + ": " + reader.error;
            score = Score();
            return false;
        }
    }
    if (score.bars <= 0 || score.notes.empty()) {
        error = "a score needs 'bars' and at least one note";
        score = Score();
        return false;
    }
    return true;
}

}  // namespace soundgen
