#pragma once
// The desktop executable's command line.

#include <optional>
#include <string>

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
    int width = 0;                  // --size: the window's inner size, offscreen the frame's;
    int height = 0;                 // 0 x 0 for the default
};

enum class CommandLineResult { RUN, HELP, VERSION, ERROR };

// Parses argv into options; on ERROR, error holds a one-line reason.
CommandLineResult parseCommandLine(int argc, const char* const* argv, LaunchOptions& options,
                                   std::string& error);
std::string usageText(const std::string& programName);

}  // namespace cubetumble
