// The real executable, run offscreen as a player's script would run it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "TestDriver.h"
#include "backend/Backend.h"
#include "backend/sdl/SdlBackend.h"

namespace {

struct Result {
    int status = -1;
    std::string output;
};

Result runExecutable(const std::string& args, const std::string& environment = "") {
    std::string command = environment + "'" + CUBETUMBLE_EXE + "' " + args + " 2>&1";
    Result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
    int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

class ExecutableTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testsupport::makeTempDir("exe"); }
    void TearDown() override { testsupport::removeTree(dir_); }
    std::string dir_;
};

// Pixels of image inside [x0, x1) x [y0, y1) (rows from the top) that match.
template <typename Match>
int countPixels(const eng::backend::Image& image, int x0, int y0, int x1, int y1, Match match) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) count += match(image.pixel(x, y)) ? 1 : 0;
    return count;
}

bool isGreen(eng::Color4B p) { return p.g > p.r + 40 && p.g > p.b + 40; }
// The title's outline and letters: dark, or far from the pale sunburst behind them.
bool isTitleInk(eng::Color4B p) {
    int high = std::max({p.r, p.g, p.b}), low = std::min({p.r, p.g, p.b});
    return high < 120 || high - low > 150;
}

TEST_F(ExecutableTest, OffscreenRunWritesTheScreenshotOfTheMainMenu) {
    std::string shot = dir_ + "/s.png";
    Result run = runExecutable("--offscreen --frames 120 --fast --data-dir '" + dir_ +
                               "/data' --screenshot '" + shot + "'");
    ASSERT_EQ(run.status, 0) << run.output;

    eng::backend::Backend::install(eng::backend::createSdlBackend());
    eng::backend::Image image = eng::backend::Backend::get().images().load(shot);
    eng::backend::Backend::install(nullptr);
    ASSERT_EQ(image.width, 750);
    ASSERT_EQ(image.height, 1334);
    // The green play button is centred at 54 % of the height from the bottom: row 614.
    const int playTop = 1334 - static_cast<int>(0.54 * 1334) - 60;
    const int playArea = 340 * 120;
    EXPECT_GT(countPixels(image, 205, playTop, 545, playTop + 120, isGreen), playArea / 2);
    // The title near the top stands out from the sky; the sky just above the button does not.
    const int titleInk = countPixels(image, 120, 150, 640, 270, isTitleInk);
    const int skyInk = countPixels(image, 120, 400, 640, 520, isTitleInk);
    EXPECT_GT(titleInk, 10000);
    EXPECT_LT(skyInk, titleInk / 10);
}

TEST_F(ExecutableTest, BadArgumentsExitWithStatusTwoAndOneLine) {
    for (const char* args : {"--frames", "--bogus", "--lang 12", "--screenshot x.bmp"}) {
        Result run = runExecutable(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
}

TEST_F(ExecutableTest, HelpAndVersionAnswerWithoutOpeningAnything) {
    Result help = runExecutable("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--offscreen"), std::string::npos);
    Result version = runExecutable("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("cubetumble ", 0), 0u);
}

TEST_F(ExecutableTest, StartingWithTheSystemsAudioPrintsAtMostTheOneLineOfAudioOff) {
    // ALSA as a player's machine would pick it: a sound card gives silence on stderr, no
    // sound card (or no ALSA) the game's one line, never ALSA's own error lines.
    Result run = runExecutable("--offscreen --fast --frames 30 --data-dir '" + dir_ + "'",
                               "env SDL_AUDIODRIVER=alsa ");
    EXPECT_EQ(run.status, 0);
    const auto lines = std::count(run.output.begin(), run.output.end(), '\n');
    EXPECT_LE(lines, 1) << run.output;
    if (lines == 1) {
        EXPECT_EQ(run.output.rfind("cubetumble: audio is off: ", 0), 0u) << run.output;
    }
}

// No display: one line that names what is missing (not SDL's video drivers) and
// --offscreen; with a display named but no X server there, that display.
TEST_F(ExecutableTest, AWindowWithoutADisplaySaysSoAndNamesOffscreen) {
    const struct {
        const char* environment;
        const char* named;
    } cases[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ", "no display"},
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ", "$DISPLAY is not set"},
        {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:65000 ", "the X display :65000"},
    };
    for (const auto& c : cases) {
        Result run = runExecutable("--frames 1 --data-dir '" + dir_ + "'", c.environment);
        EXPECT_EQ(run.status, 1) << c.environment;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_EQ(run.output.rfind("cubetumble: ", 0), 0u) << run.output;
        EXPECT_NE(run.output.find(c.named), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("--offscreen"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("driver"), std::string::npos) << run.output;
    }
}

// Help and version are for scripts too: a full device is a failure, not a success.
TEST_F(ExecutableTest, HelpIntoAFullDeviceFails) {
    const std::string errors = dir_ + "/errors.txt";
    for (const char* args : {"--help", "-h", "--version"}) {
        const std::string command =
            "'" + std::string(CUBETUMBLE_EXE) + "' " + args + " >/dev/full 2>'" + errors + "'";
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << args;
        std::ifstream in(errors);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line.rfind("cubetumble: ", 0), 0u) << line;
    }
}

}  // namespace
