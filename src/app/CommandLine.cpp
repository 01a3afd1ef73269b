#include "app/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/Device.h"

namespace cubetumble {

namespace {
bool parseCount(const std::string& text, long max, long& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value > max) return false;
    out = static_cast<long>(value);
    return true;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

CommandLineResult parseCommandLine(int argc, const char* const* argv, LaunchOptions& options,
                                   std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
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
            eng::LanguageType ignored;
            if (!eng::Device::parseLanguage(options.lang, ignored)) {
                error = "--lang wants a language code such as en, zh, fr, ru, ko or ja, not '" +
                        options.lang + "'";
                return CommandLineResult::ERROR;
            }
        } else if (arg == "--seed") {
            if (!value(text)) return CommandLineResult::ERROR;
            long seed = 0;
            if (!parseCount(text, std::numeric_limits<unsigned>::max(), seed)) {
                error = "--seed wants a whole number from 0 to 4294967295, not '" + text + "'";
                return CommandLineResult::ERROR;
            }
            options.seed = static_cast<unsigned>(seed);
        } else {
            error = "unknown argument '" + arg + "' (see --help)";
            return CommandLineResult::ERROR;
        }
    }
    return CommandLineResult::RUN;
}

std::string usageText(const std::string& programName) {
    return "Usage: " + programName +
           " [options]\n"
           "Cubetumble, a falling-block puzzle game.\n\n"
           "  --offscreen         render into memory, without a window\n"
           "  --frames N          quit after N frames\n"
           "  --fast              run frames back to back instead of in real time\n"
           "  --screenshot F.png  write the last frame to F.png\n"
           "  --data-dir DIR      keep saved games and settings in DIR\n"
           "                      ($CUBETUMBLE_DATA_DIR wins when set)\n"
           "  --lang CODE         language: en, zh, fr, ru, ko or ja\n"
           "  --seed N            seed the random generator with N\n"
           "  --help              show this help\n"
           "  --version           show the version\n";
}

}  // namespace cubetumble
