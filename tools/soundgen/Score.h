#pragma once
// Score: a tune in our small text format (see assets/music/README.md): tempo,
// meter, length in bars, the room's echo, instruments, and note lines.

#include <string>
#include <vector>

#include "Instrument.h"

namespace soundgen {

struct Note {
    int instrument = 0;  // index into Score::instruments
    double startBeat = 0.0;
    double beats = 1.0;
    double hz = 440.0;
    float velocity = 1.0f;
};

struct EchoSettings {
    double delay = 0.0;  // seconds; 0: no echo
    double feedback = 0.3;
    double wet = 0.2;
    double damping = 3000.0;
};

class Score {
public:
    // Reads a score; false with "line N: ..." in error when the text is malformed.
    static bool parse(const std::string& text, Score& score, std::string& error);

    double tempo = 100.0;  // beats a minute
    int meter = 4;         // beats a bar
    int bars = 0;
    double tail = 4.0;  // seconds the sound rings past the loop point before it is folded back
    double peakDb = -6.0;
    double driveDb = 1.5;  // pushed into the limiter, to even out stacked-up chords
    EchoSettings echo;
    std::vector<std::string> names;
    std::vector<Instrument> instruments;
    std::vector<Note> notes;

    double secondsPerBeat() const { return 60.0 / tempo; }
    double loopSeconds() const { return bars * meter * secondsPerBeat(); }
};

}  // namespace soundgen
