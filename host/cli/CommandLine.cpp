/*
 * Turns the program's arguments into launch settings and writes the usage text, both from one
 * table of options. For each argument, the parser splits off a value joined by '=', finds the
 * table row, reads the value by the row's kind and stores it through the row's pointer to member.
 * Rules that involve several options are checked only after the last argument, so the order of
 * options does not matter to them. Error messages and help draw on the same rows, which keeps the
 * limits they print equal to the limits enforced.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "base/FloatReader.h"
#include "platform/Device.h"

namespace cubetumble {

namespace {
// The order matters: the index of the word found is stored in a bool field as "not zero", so
// "best" (0) gives false and "careless" (1) gives true.
constexpr const char* kStyleNames[] = {"best", "careless"};
constexpr long long kIntMax = INT_MAX;
// Limits the seconds as typed, before they become frames: a full day is 86400 * 60 = 5184000
// frames, which still fits a 32-bit int.
constexpr long long kSecondsInADay = 86400;

using L = LaunchOptions;
// A row with a valueName takes a value; one without refuses it. The kind decides how text is read
// and the target which field receives it, and nothing checks that the two agree, so a new row must
// pair them correctly. The usage text lists rows in this order, and a '\n' in a help text starts a
// new indented line there.
const OptionSpec kOptions[] = {
    {.name = "--offscreen",
     .kind = ValueKind::FLAG,
     .help = "render into memory, without a window",
     .target = &L::offscreen},
    {.name = "--frames",
     .valueName = "N",
     .kind = ValueKind::COUNT,
     .maximum = kIntMax,
     .help = "quit after N frames",
     .target = &L::frames},
    {.name = "--fast",
     .kind = ValueKind::FLAG,
     .help = "run frames back to back instead of in real time",
     .target = &L::fast},
    {.name = "--screenshot",
     .valueName = "F.png",
     .kind = ValueKind::PNG_FILE,
     .help = "write the last frame to F.png",
     .target = &L::screenshot},
    {.name = "--size",
     .valueName = "WxH",
     .kind = ValueKind::SIZE,
     .minimum = 16,
     .maximum = 8192,
     .help = "the window's inner size in pixels; with --offscreen the\nframe's (default 750x1334)",
     .target = IntPair{&L::width, &L::height}},
    {.name = "--key-repeat",
     .valueName = "DELAY,INTERVAL",
     .kind = ValueKind::MILLISECONDS_PAIR,
     .minimum = 1,
     .maximum = 5000,
     .help = "a held key repeats after DELAY ms, then every INTERVAL ms\n"
             "(default 170,50; kept with the window's size and place)",
     .target = IntPair{&L::keyRepeatDelayMs, &L::keyRepeatIntervalMs}},
    {.name = "--data-dir",
     .valueName = "DIR",
     .kind = ValueKind::FOLDER,
     .help = "keep saved games, settings and the window's state in DIR\n(wins over "
             "$CUBETUMBLE_DATA_DIR)",
     .target = &L::dataDir},
    {.name = "--wait",
     .help =
         "when another run of the game uses the data folder, wait\nfor it to end (without this, "
         "the second run plays\nwithout saving)",
     .target = &L::waitForFolder},
    {.name = "--read-only",
     .help = "play without saving anything in the data folder",
     .target = &L::readOnly},
    {.name = "--lang",
     .valueName = "CODE",
     .kind = ValueKind::LANGUAGE,
     .help = "language: en, zh, fr, ru, ko or ja (a region such as\n"
             "zh_CN may follow; other languages read English)",
     .target = &L::lang},
    // long long throughout: long is 32 bits in the browser build, too small for a seed.
    {.name = "--seed",
     .valueName = "N",
     .kind = ValueKind::COUNT,
     .maximum = UINT_MAX,
     .help = "seed the random generator with N",
     .target = &L::seed},
    {.name = "--autoplay",
     .kind = ValueKind::FLAG,
     .help = "let the built-in player play",
     .target = &L::autoplay},
    {.name = "--mode",
     .valueName = "NAME",
     .kind = ValueKind::CHOICE,
     .choices = kModeNames,
     .help = "the mode it picks: classic, grow, move or expend",
     .target = &L::autoplayMode},
    {.name = "--autoplay-style",
     .valueName = "S",
     .kind = ValueKind::CHOICE,
     .choices = kStyleNames,
     .help = "best (the default) or careless: random drops, short games",
     .target = &L::autoplayCareless,
     .tunesAutoplay = true},
    {.name = "--autoplay-pause-every",
     .valueName = "SECONDS",
     .kind = ValueKind::SECONDS,
     .maximum = kSecondsInADay,
     .help = "it pauses (which saves) every SECONDS of play, resuming\nabout a second later",
     .target = &L::autoplayPauseFrames,
     .tunesAutoplay = true},
    {.name = "--games",
     .valueName = "N",
     .kind = ValueKind::COUNT,
     .minimum = 1,
     .maximum = kIntMax,
     .help = "quit once N games have ended (game-over panel closed)",
     .target = &L::games},
    {.name = "--verbose",
     .kind = ValueKind::FLAG,
     .help = "debug lines on stderr, the built-in player's reports too",
     .target = &L::verbose},
    {.name = "--record",
     .valueName = "FILE",
     .kind = ValueKind::FILE,
     .help = "write every input event to FILE at exit",
     .target = &L::recordPath},
    {.name = "--replay",
     .valueName = "FILE",
     .kind = ValueKind::FILE,
     .help = "play the input recorded in FILE (use a fresh --data-dir)",
     .target = &L::replayPath},
    {.name = "--print-state-hash",
     .kind = ValueKind::FLAG,
     .help = "print the game state's hash at exit",
     .target = &L::printStateHash},
    {.name = "--help", .shortName = "-h", .kind = ValueKind::HELP, .help = "show this help"},
    {.name = "--version", .kind = ValueKind::VERSION, .help = "show the version"},
};

// Names must match in full; abbreviations are not recognised. The pointer leads into the static
// table, so it stays valid for the whole run, and null means no such option.
const OptionSpec* optionNamed(const std::string& name) {
    for (const OptionSpec& option : kOptions) {
        if (name == option.name || (option.shortName && name == option.shortName)) return &option;
    }
    return nullptr;
}

// "--frames=5" as the option's name and its value; any other argument as it is.
struct Argument {
    std::string name;
    // Empty optional when there was no '='. "--record=" instead holds an empty string, which
    // counts as a given value, so the next argument is not consumed.
    std::optional<std::string> value;
};
Argument split(const std::string& arg) {
    const std::size_t equals = arg.find('=');
    // Only the first '=' splits, so "--record=a=b" gives the value "a=b". Arguments without the
    // leading "--" stay whole: "-h=1" is looked up as it is and matches nothing.
    if (arg.rfind("--", 0) != 0 || equals == std::string::npos) return {arg, std::nullopt};
    return {arg.substr(0, equals), arg.substr(equals + 1)};
}

bool parseWhole(const std::string& text, long long& value) {
    // strtoll alone would accept leading spaces and a sign, so everything but digits is refused
    // first. Leading zeros pass: "007" is 7.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoll reports overflow only through errno and never clears it, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// Game seconds as frames at 60 per second: a positive decimal number, at least one frame.
bool parseSecondsAsFrames(const std::string& text, long long maximum, long long& frames) {
    // Leaves out signs, exponents, and words such as "inf" or "nan". Text with two points, such as
    // "1.2.3", passes here and is caught below by the end pointer.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    const double seconds = eng::readDouble(text.c_str(), &end);
    // Written as !(seconds > 0) so that a NaN would be refused as well as zero.
    if (errno != 0 || *end != '\0' || !(seconds > 0) || seconds > static_cast<double>(maximum)) {
        return false;
    }
    // 1.5 seconds give 90 frames. 0.001 seconds round to 0 frames and are raised to 1, so an
    // accepted value never becomes 0.
    frames = std::max(1LL, std::llround(seconds * 60));
    return true;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The length test must come first: with a shorter text the subtraction would wrap round to a
    // huge position and compare would throw. Case counts, so "A.PNG" does not end with ".png".
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string listOf(std::span<const char* const> words) {
    std::string list;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Only the last word gets " or ": three words read "a, b or c", two read "a or b", and a
        // single word stands alone.
        if (i > 0) list += i + 1 == words.size() ? " or " : ", ";
        list += words[i];
    }
    return list;
}

// What the option wants, for its error message: "a whole number from 0 to 9".
std::string wanted(const OptionSpec& option) {
    switch (option.kind) {
        case ValueKind::COUNT:
            return "a whole number from " + std::to_string(option.minimum) + " to " +
                   std::to_string(option.maximum);
        case ValueKind::SECONDS:
            return "a number of seconds above 0, at most " + std::to_string(option.maximum);
        case ValueKind::CHOICE: return listOf(option.choices);
        case ValueKind::PNG_FILE: return "a file name ending in .png";
        case ValueKind::FOLDER: return "a folder";
        case ValueKind::FILE: return "a file name";
        case ValueKind::LANGUAGE: return "a language code such as en, ko or pt_BR";
        case ValueKind::SIZE:
            return "WIDTHxHEIGHT in pixels, each from " + std::to_string(option.minimum) + " to " +
                   std::to_string(option.maximum) + ", such as 1000x600";
        case ValueKind::MILLISECONDS_PAIR:
            return "DELAY,INTERVAL in milliseconds, each from " + std::to_string(option.minimum) +
                   " to " + std::to_string(option.maximum) + ", such as 170,50";
        case ValueKind::HELP:
        case ValueKind::VERSION:
        case ValueKind::FLAG: break;
    }
    return "no value";
}

// A value as read: the number it stands for (a SIZE's width; its height in second).
struct ReadValue {
    // Both start at zero because a flag is stored without readValue having run.
    long long number = 0;
    long long second = 0;
};

bool inRange(const OptionSpec& option, long long value) {
    // Both limits are themselves allowed.
    return value >= option.minimum && value <= option.maximum;
}

// Reads text as option's value into read; the kinds that keep the text itself need
// nothing read. False when it is not a value of the option's kind.
bool readValue(const OptionSpec& option, const std::string& text, ReadValue& read) {
    long long& number = read.number;
    switch (option.kind) {
        case ValueKind::COUNT: return parseWhole(text, number) && inRange(option, number);
        case ValueKind::SECONDS: return parseSecondsAsFrames(text, option.maximum, number);
        case ValueKind::CHOICE: {
            // The words are C strings but text is a std::string, so this compares characters, not
            // pointers. The index becomes the stored number; with no match it is one past the last
            // word, and the false result keeps the caller from storing it.
            auto found = std::find(option.choices.begin(), option.choices.end(), text);
            number = found - option.choices.begin();
            return found != option.choices.end();
        }
        case ValueKind::PNG_FILE: return endsWith(text, ".png");
        case ValueKind::FOLDER: return !text.empty();
        case ValueKind::FILE: return true;
        case ValueKind::LANGUAGE: {
            // Any well-formed code is taken: one without texts of its own reads English,
            // as the device language does. Only malformed values are refused.
            eng::LanguageType ignored;
            // Only whether the code parses matters here, as store keeps the text itself.
            return eng::Device::parseLanguage(text, ignored);
        }
        case ValueKind::SIZE:
        case ValueKind::MILLISECONDS_PAIR: {
            // Splits at the first separator: "1000x600" gives 1000 and 600. In "1000x600x2" the
            // second part is "600x2", which parseWhole refuses, as it does an empty part in
            // "x600".
            const std::size_t x = text.find(option.kind == ValueKind::SIZE ? 'x' : ',');
            return x != std::string::npos && parseWhole(text.substr(0, x), number) &&
                   parseWhole(text.substr(x + 1), read.second) && inRange(option, number) &&
                   inRange(option, read.second);
        }
        case ValueKind::HELP:
        case ValueKind::VERSION:
        case ValueKind::FLAG: break;
    }
    // Reached only by kinds that take no value; parseCommandLine does not call this for rows
    // without a valueName.
    return false;
}

// Stores what was read in the option's field; the kind fits the field by the table.
void store(const OptionSpec& option, const std::string& text, const ReadValue& read,
           LaunchOptions& options) {
    const long long number = read.number;
    // The lambda is compiled once per type the target can hold, and if constexpr drops the
    // branches that would not compile for that type. A new field type needs its own branch, since
    // an unmatched one compiles and stores nothing.
    std::visit(
        [&](auto member) {
            using Member = decltype(member);
            if constexpr (std::is_same_v<Member, bool L::*>) {
                // A flag is true by being present, its number still 0. A choice kept in a bool
                // takes its index instead.
                options.*member = option.kind == ValueKind::FLAG || number != 0;
            } else if constexpr (std::is_same_v<Member, int L::*>) {
                // The cast relies on the row's maximum, checked in readValue: a row allowing more
                // than INT_MAX must not point at an int.
                options.*member = static_cast<int>(number);
            } else if constexpr (std::is_same_v<Member, long L::*>) {
                options.*member = static_cast<long>(number);
            } else if constexpr (std::is_same_v<Member, std::optional<unsigned> L::*>) {
                // The assignment also makes the optional non-empty, so a given 0 differs from no
                // value at all.
                options.*member = static_cast<unsigned>(number);
            } else if constexpr (std::is_same_v<Member, std::string L::*>) {
                options.*member = text;
            } else if constexpr (std::is_same_v<Member, IntPair>) {
                options.*(member.first) = static_cast<int>(number);
                options.*(member.second) = static_cast<int>(read.second);
            }
        },
        option.target);
}

// The checks between options, once every option is read.
bool consistent(const LaunchOptions& options, bool autoplayTuned, std::string& error) {
    // Needs the separate autoplayTuned mark because the fields cannot show it: "--autoplay-style
    // best" stores the same false as the default style.
    if (autoplayTuned && !options.autoplay) {
        error = "--autoplay-style and --autoplay-pause-every tune --autoplay: add --autoplay";
        return false;
    }
    // An empty path stands for an option not in use.
    if (!options.replayPath.empty() && (options.autoplay || !options.recordPath.empty())) {
        error = "--replay plays a recording on its own: not with --autoplay or --record";
        return false;
    }
    return true;
}
}  // namespace

int modeNamed(const std::string& name) {
    // Searches the same list that --mode offers as its choices, so both number the modes alike; -1
    // means an unknown name.
    auto found = std::find(std::begin(kModeNames), std::end(kModeNames), name);
    return found == std::end(kModeNames) ? -1 : static_cast<int>(found - std::begin(kModeNames));
}

std::span<const OptionSpec> commandLineOptions() { return kOptions; }

// Fields are written as the arguments are read, so after ERROR, HELP or VERSION options may hold
// the settings that came earlier. The error text is set only together with ERROR. A repeated
// option overwrites its earlier value.
CommandLineResult parseCommandLine(int argc, const char* const* argv, LaunchOptions& options,
                                   std::string& error) {
    bool autoplayTuned = false;
    // argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        const Argument argument = split(argv[i]);
        const std::string& arg = argument.name;
        const OptionSpec* option = optionNamed(arg);
        if (!option) {
            error = "unknown argument '" + std::string(argv[i]) + "' (see --help)";
            return CommandLineResult::ERROR;
        }
        // Comes before the help and version checks, so "--help=x" is an error, not a request for
        // help.
        if (!option->valueName && argument.value) {
            error = arg + " takes no value, not '" + *argument.value + "'";
            return CommandLineResult::ERROR;
        }
        // Returns at once: later arguments are not looked at, while a mistake before --help has
        // already ended in an error.
        if (option->kind == ValueKind::HELP) return CommandLineResult::HELP;
        if (option->kind == ValueKind::VERSION) return CommandLineResult::VERSION;
        std::string text;
        ReadValue read;
        if (option->valueName) {
            // Must precede the ++i below, which would otherwise step past the last argument.
            if (!argument.value && i + 1 >= argc) {
                error = arg + " needs a value";
                return CommandLineResult::ERROR;
            }
            // The following argument is taken whatever it looks like: in "--frames --fast" the
            // text is "--fast", which is then refused as a number.
            text = argument.value ? *argument.value : argv[++i];
            if (!readValue(*option, text, read)) {
                error = arg + " wants " + wanted(*option) + ", not '" + text + "'";
                return CommandLineResult::ERROR;
            }
        }
        // For a flag, text is empty and read is all zeros; its kind alone makes store set the
        // field.
        store(*option, text, read, options);
        autoplayTuned = autoplayTuned || option->tunesAutoplay;
    }
    return consistent(options, autoplayTuned, error) ? CommandLineResult::RUN
                                                     : CommandLineResult::ERROR;
}

std::string usageText(const std::string& programName) {
    constexpr std::size_t kHelpColumn = 22;
    std::string text = "Usage: " + programName +
                       " [options]\n"
                       "Cubetumble, a falling-block puzzle game.\n\n";
    for (const OptionSpec& option : kOptions) {
        std::string left = "  ";
        if (option.shortName) left += std::string(option.shortName) + ", ";
        left += option.name;
        if (option.valueName) left += std::string(" ") + option.valueName;
        // A long name has its help on the lines below it.
        if (left.size() + 2 > kHelpColumn)
            left += "\n" + std::string(kHelpColumn, ' ');
        else
            left.resize(kHelpColumn, ' ');
        std::string help = option.help;
        // Indents each continuation line to the help column. Stepping one past the newline just
        // handled keeps find from returning it again for ever.
        for (std::size_t at = 0; (at = help.find('\n', at)) != std::string::npos; at += 1) {
            help.insert(at + 1, kHelpColumn, ' ');
        }
        text += left + help + "\n";
    }
    return text;
}

}  // namespace cubetumble
