#pragma once
// The options the browser page hands the game from its address. Anyone can type an
// address, so no value may stop the page: each option is taken on its own, and one
// the command line would refuse is left out with one line saying why, the rest kept.

#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace cubetumble {

// Reads args ("--name" or "--name value", in the page's order) into options; every
// option left out adds a line to ignored. Never fails.
void parsePageArguments(const std::vector<std::string>& args, LaunchOptions& options,
                        std::vector<std::string>& ignored);

}  // namespace cubetumble
