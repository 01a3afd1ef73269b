#include "page/PageOptions.h"

#include <algorithm>

namespace cubetumble {

namespace {

bool takesValue(const std::string& name) {
    const auto options = commandLineOptions();
    return std::any_of(options.begin(), options.end(), [&](const OptionSpec& option) {
        return name == option.name && option.valueName != nullptr;
    });
}

// The page's arguments cut into options, each with its value when it takes one.
std::vector<std::vector<std::string>> optionsOf(const std::vector<std::string>& args) {
    std::vector<std::vector<std::string>> groups;
    for (std::size_t i = 0; i < args.size(); ++i) {
        groups.push_back({args[i]});
        if (takesValue(args[i]) && i + 1 < args.size()) groups.back().push_back(args[++i]);
    }
    return groups;
}

CommandLineResult parse(const std::vector<std::string>& args, LaunchOptions& options,
                        std::string& error) {
    std::vector<const char*> argv{"cubetumble"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error);
}

}  // namespace

void parsePageArguments(const std::vector<std::string>& args, LaunchOptions& options,
                        std::vector<std::string>& ignored) {
    // Each option joins the ones taken so far only if all of them still read: a
    // value out of range, an unknown name or one that needs another option is left out.
    std::vector<std::string> taken;
    for (const std::vector<std::string>& group : optionsOf(args)) {
        std::vector<std::string> trial = taken;
        trial.insert(trial.end(), group.begin(), group.end());
        LaunchOptions parsed;
        std::string error;
        if (parse(trial, parsed, error) == CommandLineResult::RUN) {
            taken = std::move(trial);
        } else {
            if (error.empty()) error = group.front() + " is not for the page";
            ignored.push_back("page: ignored " + group.front() + ": " + error);
        }
    }
    std::string error;
    parse(taken, options, error);
}

}  // namespace cubetumble
