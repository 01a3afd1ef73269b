#pragma once
// The executable's command line. Every option is one row of a table (name, kind of
// value, range, help, the field it sets); parsing, --help and the error messages
// all come from that table.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>

namespace cubetumble {

struct LaunchOptions {
    bool offscreen = false;
    long frames = -1;   // quit after this many frames; -1 = until the window closes
    bool fast = false;  // frames back to back with the fixed dt
    std::string screenshot;
    std::string dataDir;
    std::string lang;
    std::optional<unsigned> seed;
    bool autoplay = false;          // the built-in player plays
    int autoplayMode = -1;          // the mode it picks from the menu (0 to 3); -1 = the stored one
    bool autoplayCareless = false;  // --autoplay-style careless: random drops, short games
    int autoplayPauseFrames = 0;    // it taps pause after this many frames of play; 0 = never
    long games = -1;                // quit after this many games have ended; -1 = no limit
    bool verbose = false;           // DEBUG lines of the log on stderr (the player's reports)
    std::string recordPath;         // every handled input event is written here at exit
    std::string replayPath;         // input comes from this recording instead of the player
    bool printStateHash = false;    // the game state's hash on stdout at exit
    bool waitForFolder = false;     // --wait: another run holds the data folder: wait for it
    bool readOnly = false;          // --read-only: save nothing
    int width = 0;                  // --size: the window's inner size, offscreen the frame's;
    int height = 0;                 // 0 x 0 for the default
    int keyRepeatDelayMs = 0;       // --key-repeat: a held key's first repeat, and the
    int keyRepeatIntervalMs = 0;    // time between the next; 0, 0 for the kept ones
};

// The names of --mode, in GAME_MODE order (classic is 0).
inline constexpr const char* kModeNames[] = {"classic", "grow", "move", "expend"};
// The GAME_MODE named name, or -1.
int modeNamed(const std::string& name);

// What an option's value is, and so how it is read and checked.
enum class ValueKind {
    HELP,     // --help: show the usage and stop
    VERSION,  // --version: show the version and stop
    FLAG,     // no value: the field becomes true
    COUNT,    // a whole number from minimum to maximum
    SECONDS,  // a positive number of seconds up to maximum, kept as frames at 60 a second
    CHOICE,   // one of choices; the field takes its index (or, a bool, whether it is not the first)
    PNG_FILE,  // a file name ending in .png
    FOLDER,    // a folder name, not empty
    FILE,      // any file name
    LANGUAGE,  // a language code such as en, ko or pt_BR
    SIZE,      // WIDTHxHEIGHT, each side from minimum to maximum; the target is a pair of fields
    MILLISECONDS_PAIR,  // A,B: two whole numbers of milliseconds from minimum to maximum; a pair
};

// The field of LaunchOptions an option sets.
using IntPair = std::pair<int LaunchOptions::*, int LaunchOptions::*>;
using OptionTarget =
    std::variant<std::monostate, bool LaunchOptions::*, int LaunchOptions::*, long LaunchOptions::*,
                 std::optional<unsigned> LaunchOptions::*, std::string LaunchOptions::*, IntPair>;

struct OptionSpec {
    const char* name = "";            // "--frames"
    const char* shortName = nullptr;  // "-h", listed with the name in the help
    const char* valueName = nullptr;  // "N" in the help; nullptr when it takes no value
    ValueKind kind = ValueKind::FLAG;
    long long minimum = 0;  // COUNT: the range; SECONDS: the upper limit in maximum
    long long maximum = 0;
    std::span<const char* const> choices = {};  // CHOICE: the accepted words
    const char* help = "";                      // lines of the help, '\n' between them
    OptionTarget target = {};
    bool tunesAutoplay = false;  // only with --autoplay
};

// Every option, in the order --help lists them.
std::span<const OptionSpec> commandLineOptions();

enum class CommandLineResult { RUN, HELP, VERSION, ERROR };

// Parses argv into options; on ERROR, error holds a one-line reason. A value follows its
// option as the next argument or after '=' (--frames=5).
CommandLineResult parseCommandLine(int argc, const char* const* argv, LaunchOptions& options,
                                   std::string& error);
// The --help text: a usage line, then each option of the table with its help.
std::string usageText(const std::string& programName);

}  // namespace cubetumble
