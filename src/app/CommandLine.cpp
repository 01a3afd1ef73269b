/*
 * Turns the program's arguments into LaunchOptions, or into a one-line reason why they are
 * refused. parseCommandLine walks argv once, handing numbers and names to small strict parsers
 * that reject anything they cannot read in full, and writes each accepted value straight into the
 * options. Rules that involve two options are checked only after the walk, so the order of the
 * arguments does not matter to them. The usage text is kept by hand beside the parser.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/Device.h"

namespace cubetumble {

namespace {
// long long throughout: long is 32 bits in the browser build, too small for a seed.
template <typename Integer>
bool parseCount(const std::string& text, long long max, Integer& out) {
    // Only plain digits pass, because strtoll by itself would also take leading blanks and a sign:
    // "-5", "+5" and " 5" are all refused here, as is empty text.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoll reports overflow through errno but never clears it, so a leftover value from an
    // earlier call would make good input fail.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // The limit is checked before the cast, so the caller must pass a max that Integer can hold.
    // With the seed's limit of 4294967295, the text "4294967296" is refused instead of wrapping to
    // 0. out is left untouched on failure.
    if (errno != 0 || *end != '\0' || value > max) return false;
    out = static_cast<Integer>(value);
    return true;
}

// The mode names of --mode, in GAME_MODE order.
int modeNamed(const std::string& name) {
    // The position is the result, so "move" gives 2; reordering this list would change which mode
    // each name picks. An unknown name gives -1.
    const char* const names[] = {"classic", "grow", "move", "expend"};
    for (int i = 0; i < 4; ++i) {
        if (name == names[i]) return i;
    }
    return -1;
}

// Game seconds as frames at 60 per second: a positive decimal number, at least one frame.
bool parseSecondsAsFrames(const std::string& text, int& frames) {
    // Signs, exponents, hexadecimal, "inf" and "nan", all of which strtod accepts, are kept out by
    // this character check. Misplaced dots get through it and are caught below: for "1.2.3" strtod
    // stops at the second dot, so end does not reach the terminator.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    const double seconds = std::strtod(text.c_str(), &end);
    // Zero is refused along with anything above 86400 seconds, one day, which is 5184000 frames
    // and fits an int easily.
    if (errno != 0 || *end != '\0' || !(seconds > 0) || seconds > 86400) return false;
    // Rounds to the nearest frame: 0.5 gives 30. A tiny value such as 0.001 would round to 0,
    // which in autoplayPauseFrames means never pausing, hence the minimum of 1.
    frames = std::max(1, static_cast<int>(std::lround(seconds * 60)));
    return true;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The length test must come first: sizes are unsigned, so subtracting a longer suffix would
    // wrap round to a huge position and compare would throw.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

// Options are filled in as the arguments are read, so after ERROR they may hold part of the
// command line and should not be used. A repeated option overwrites its earlier value. --help and
// --version return at once: arguments after them are not looked at and the checks at the end are
// skipped, but a bad argument before them still wins.
CommandLineResult parseCommandLine(int argc, const char* const* argv, LaunchOptions& options,
                                   std::string& error) {
    // Remembers that a tuning option was given, which the options alone cannot show:
    // "--autoplay-style best" leaves autoplayCareless at its default.
    bool autoplayTuned = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument whatever it looks like and moves i past it, so the loop does not
        // read it again as an option. In "--frames --fast" the value is "--fast", which parseCount
        // then refuses.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") return CommandLineResult::HELP;
        if (arg == "--version") return CommandLineResult::VERSION;
        if (arg == "--offscreen") {
            options.offscreen = true;
        } else if (arg == "--fast") {
            options.fast = true;
        } else if (arg == "--frames") {
            if (!value(text)) return CommandLineResult::ERROR;
            // The limit is that of int although frames is a long, so the same range holds where
            // long is 32 bits. 0 is accepted.
            if (!parseCount(text, std::numeric_limits<int>::max(), options.frames)) {
                error = "--frames wants a whole number of frames, not '" + text + "'";
                return CommandLineResult::ERROR;
            }
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot)) return CommandLineResult::ERROR;
            if (!endsWith(options.screenshot, ".png")) {
                error = "--screenshot wants a file name ending in .png, not '" +
                        options.screenshot + "'";
                return CommandLineResult::ERROR;
            }
        } else if (arg == "--data-dir") {
            if (!value(options.dataDir)) return CommandLineResult::ERROR;
            if (options.dataDir.empty()) {
                error = "--data-dir wants a folder";
                return CommandLineResult::ERROR;
            }
        } else if (arg == "--lang") {
            if (!value(options.lang)) return CommandLineResult::ERROR;
            // Any well-formed code is taken: one without texts of its own reads English,
            // as the device language does. Only malformed values are refused.
            eng::LanguageType ignored;
            if (!eng::Device::parseLanguage(options.lang, ignored)) {
                error = "--lang wants a language code such as en, ko or pt_BR, not '" +
                        options.lang + "'";
                return CommandLineResult::ERROR;
            }
        } else if (arg == "--seed") {
            if (!value(text)) return CommandLineResult::ERROR;
            // Read into a local first, since options.seed is optional and must stay empty unless a
            // seed was given: --seed 0 is a real seed, not the absence of one.
            long long seed = 0;
            if (!parseCount(text, std::numeric_limits<unsigned>::max(), seed)) {
                error = "--seed wants a whole number from 0 to 4294967295, not '" + text + "'";
                return CommandLineResult::ERROR;
            }
            options.seed = static_cast<unsigned>(seed);
        } else if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--mode") {
            if (!value(text)) return CommandLineResult::ERROR;
            options.autoplayMode = modeNamed(text);
            // -1 is also the default, meaning the stored mode, so an unknown name has to end in an
            // error here or it would pass for that.
            if (options.autoplayMode < 0) {
                error = "--mode wants classic, grow, move or expend, not '" + text + "'";
                return CommandLineResult::ERROR;
            }
        } else if (arg == "--autoplay-style") {
            if (!value(text)) return CommandLineResult::ERROR;
            if (text != "best" && text != "careless") {
                error = "--autoplay-style wants best or careless, not '" + text + "'";
                return CommandLineResult::ERROR;
            }
            options.autoplayCareless = text == "careless";
            autoplayTuned = true;
        } else if (arg == "--autoplay-pause-every") {
            if (!value(text)) return CommandLineResult::ERROR;
            if (!parseSecondsAsFrames(text, options.autoplayPauseFrames)) {
                error =
                    "--autoplay-pause-every wants a number of seconds above 0, not '" + text + "'";
                return CommandLineResult::ERROR;
            }
            autoplayTuned = true;
        } else if (arg == "--games") {
            if (!value(text)) return CommandLineResult::ERROR;
            // A failed parse short-circuits, so games is compared with 0 only once it holds the
            // new value.
            if (!parseCount(text, std::numeric_limits<int>::max(), options.games) ||
                options.games == 0) {
                error = "--games wants a whole number of games from 1, not '" + text + "'";
                return CommandLineResult::ERROR;
            }
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--record") {
            if (!value(options.recordPath)) return CommandLineResult::ERROR;
        } else if (arg == "--replay") {
            if (!value(options.replayPath)) return CommandLineResult::ERROR;
        } else if (arg == "--print-state-hash") {
            options.printStateHash = true;
        } else {
            error = "unknown argument '" + arg + "' (see --help)";
            return CommandLineResult::ERROR;
        }
    }
    // Checked after the loop so that --autoplay may come after the options that tune it.
    if (autoplayTuned && !options.autoplay) {
        error = "--autoplay-style and --autoplay-pause-every tune --autoplay: add --autoplay";
        return CommandLineResult::ERROR;
    }
    // Replay supplies the input itself, so a second source of input or a new recording is refused.
    // An empty path counts as not given.
    if (!options.replayPath.empty() && (options.autoplay || !options.recordPath.empty())) {
        error = "--replay plays a recording on its own: not with --autoplay or --record";
        return CommandLineResult::ERROR;
    }
    return CommandLineResult::RUN;
}

std::string usageText(const std::string& programName) {
    // The program name goes into the first line only; the rest is fixed text. An option added to
    // parseCommandLine needs its line here as well.
    return "Usage: " + programName +
           " [options]\n"
           "Cubetumble, a falling-block puzzle game.\n\n"
           "  --offscreen         render into memory, without a window\n"
           "  --frames N          quit after N frames\n"
           "  --fast              run frames back to back instead of in real time\n"
           "  --screenshot F.png  write the last frame to F.png\n"
           "  --data-dir DIR      keep saved games and settings in DIR\n"
           "                      (wins over $CUBETUMBLE_DATA_DIR)\n"
           "  --lang CODE         language: en, zh, fr, ru, ko or ja (a region such as\n"
           "                      zh_CN may follow; other languages read English)\n"
           "  --seed N            seed the random generator with N\n"
           "  --autoplay          let the built-in player play\n"
           "  --mode NAME         the mode it picks: classic, grow, move or expend\n"
           "  --autoplay-style S  best (the default) or careless: random drops, short games\n"
           "  --autoplay-pause-every SECONDS\n"
           "                      it pauses (which saves) every SECONDS of play, resuming\n"
           "                      about a second later\n"
           "  --games N           quit once N games have ended (game-over panel closed)\n"
           "  --verbose           debug lines on stderr, the built-in player's reports too\n"
           "  --record FILE       write every input event to FILE at exit\n"
           "  --replay FILE       play the input recorded in FILE (use a fresh --data-dir)\n"
           "  --print-state-hash  print the game state's hash at exit\n"
           "  --help              show this help\n"
           "  --version           show the version\n";
}

}  // namespace cubetumble
