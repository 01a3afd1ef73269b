// The page's options from its address: whatever the address holds, the game starts;
// an option that does not read is left out with one line, and the others are kept.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page/PageOptions.h"

namespace {

using cubetumble::LaunchOptions;

// Runs a table of page argument lists through parsePageArguments and compares the options and the
// number of left-out lines with each row. A bad option costs one line and does not stop the ones
// after it: "--seed -1 --mode tetris --autoplay" expects two lines and autoplay still on.
struct Case {
    std::vector<std::string> args;
    std::size_t ignored;  // lines for the options left out
    std::string lang;
    bool autoplay;
    bool careless;
    int mode;
};

TEST(PageOptionsTest, KeepsWhatReadsAndLeavesOutTheRest) {
    // A mode of -1 means none was taken: "grow" gives 1, "tetris" leaves -1. The careless style
    // needs --autoplay; alone it is left out with a line.
    const Case cases[] = {
        {{}, 0, "", false, false, -1},
        {{"--lang", "fr", "--autoplay", "--mode", "grow"}, 0, "fr", true, false, 1},
        {{"--lang", "x-klingon"}, 1, "", false, false, -1},
        {{"--lang", ""}, 1, "", false, false, -1},
        {{"--lang", "C", "--seed", "7"}, 1, "", false, false, -1},
        {{"--lang", "zh-Hant-TW"}, 1, "", false, false, -1},
        {{"--lang", "tlh"}, 0, "tlh", false, false, -1},
        {{"--seed", "-1", "--mode", "tetris", "--autoplay"}, 2, "", true, false, -1},
        {{"--autoplay-style", "careless"}, 1, "", false, false, -1},
        {{"--autoplay", "--autoplay-style", "careless"}, 0, "", true, true, -1},
        {{"--autoplay-pause-every", "1e400", "--verbose", "--frames"}, 2, "", false, false, -1},
        {{"--help", "--version", "--nonsense", "--lang", "ko"}, 3, "ko", false, false, -1},
    };
    for (const Case& c : cases) {
        std::string trace;
        // The brackets keep an empty argument visible in a failure, as in [--lang] [].
        for (const std::string& arg : c.args) trace += "[" + arg + "] ";
        SCOPED_TRACE(trace);
        // New for each row, because the rows also expect the defaults of options not given.
        LaunchOptions options;
        std::vector<std::string> ignored;
        cubetumble::parsePageArguments(c.args, options, ignored);
        EXPECT_EQ(ignored.size(), c.ignored);
        for (const std::string& line : ignored) {
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        }
        EXPECT_EQ(options.lang, c.lang);
        EXPECT_EQ(options.autoplay, c.autoplay);
        EXPECT_EQ(options.autoplayCareless, c.careless);
        EXPECT_EQ(options.autoplayMode, c.mode);
    }
}

}  // namespace
