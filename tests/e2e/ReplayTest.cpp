// Replays the committed recordings (one per mode, made by the built-in player)
// with the executable and compares the final state's hash with the one kept
// beside each: a change to any rule of the game changes the hash.

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "TestDriver.h"
#include "cli/CommandLine.h"
#include "replay/Recorder.h"

namespace {
// A file that is absent or empty gives an empty string; the caller's length check turns that into
// a failed test.
std::string readFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The shell runs the executable with its error stream dropped. The result is the 16 characters
// after the first "state-hash " in the output. Without that tag the whole output comes back, so
// the failed comparison shows what was printed instead.
std::string runAndReadHash(const std::string& arguments) {
    const std::string command = std::string(CUBETUMBLE_EXE) + " " + arguments + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    const std::string tag = "state-hash ";
    const auto at = out.find(tag);
    return at == std::string::npos ? out : out.substr(at + tag.size(), 16);
}

class ReplayTest : public ::testing::TestWithParam<const char*> {};
}  // namespace

TEST_P(ReplayTest, RecordingReproducesTheGame) {
    const std::string base = std::string(TEST_FIXTURES_DIR) + "/replays/" + GetParam();
    const std::string expected = readFirstLine(base + ".hash");
    // A kept hash must have the same 16 characters that runAndReadHash cuts out. A missing or
    // shortened file stops the test here, before the game is run.
    ASSERT_EQ(expected.size(), 16u) << base << ".hash";
    const std::string dataDir = testsupport::makeTempDir("replay");
    EXPECT_EQ(runAndReadHash("--offscreen --fast --frames 1500 --print-state-hash --data-dir " +
                             dataDir + " --replay " + base + ".replay"),
              expected);
    testsupport::removeTree(dataDir);
}

// The parameter is also the base name of the fixtures, so a name added to kModeNames needs its own
// .replay and .hash file.
INSTANTIATE_TEST_SUITE_P(EveryMode, ReplayTest, ::testing::ValuesIn(cubetumble::kModeNames));

TEST(ReplayFile, FormatRoundTripsExactly) {
    Recorder::Script script;
    script.seed = 4294967295u;
    script.mode = 2;
    script.events.push_back(
        {3, {eng::backend::InputEvent::Type::TOUCH_BEGAN, 1, {0.1f, 720.36f}, 0}});
    script.events.push_back({9, {eng::backend::InputEvent::Type::KEY_DOWN, 0, {}, 6}});
    Recorder::Script read;
    std::string error;
    ASSERT_TRUE(Recorder::parse(Recorder::format(script), read, error)) << error;
    EXPECT_EQ(read.seed, script.seed);
    EXPECT_EQ(read.mode, 2);
    ASSERT_EQ(read.events.size(), 2u);
    EXPECT_EQ(read.events[0].frame, 3u);
    EXPECT_EQ(read.events[0].event.point.x, 0.1f);
    EXPECT_EQ(read.events[0].event.point.y, 720.36f);
    EXPECT_EQ(read.events[1].event.type, eng::backend::InputEvent::Type::KEY_DOWN);
    EXPECT_EQ(read.events[1].event.keyCode, 6);
}

TEST(ReplayFile, MalformedInputIsRefusedAndLeavesTheScriptAlone) {
    const char* const cases[] = {
        "",
        "cubetumble-replay 2\nseed 1\n",
        "cubetumble-replay 1\n",  // no seed
        "cubetumble-replay 1\nseed -4\n",
        "cubetumble-replay 1\nseed 1\nmode 9\n",
        "cubetumble-replay 1\nseed 1\n5 touch_began 0 1 2\n",  // a field short
        "cubetumble-replay 1\nseed 1\n5 wave 0 1 2 0\n",
        "cubetumble-replay 1\nseed 1\n5 key_down 0 0 0 6\n4 key_up 0 0 0 6\n",
    };
    for (const char* text : cases) {
        // The seed 77 appears in none of the texts, so a parser that filled in the script before
        // finding the error would be caught. The last case has well-formed lines but goes back
        // from frame 5 to frame 4.
        Recorder::Script script;
        script.seed = 77;
        std::string error;
        EXPECT_FALSE(Recorder::parse(text, script, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(script.seed, 77u) << text;
    }
}
