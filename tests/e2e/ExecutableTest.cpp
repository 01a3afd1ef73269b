// The real executable, run offscreen as a player's script would run it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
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

TEST_F(ExecutableTest, OffscreenRunWritesTheScreenshotOfTheDemonstration) {
    std::string shot = dir_ + "/s.png";
    Result run = runExecutable("--offscreen --frames 60 --fast --data-dir '" + dir_ +
                               "/data' --screenshot '" + shot + "'");
    ASSERT_EQ(run.status, 0) << run.output;

    eng::backend::Backend::install(eng::backend::createSdlBackend());
    eng::backend::Image image = eng::backend::Backend::get().images().load(shot);
    eng::backend::Backend::install(nullptr);
    ASSERT_EQ(image.width, 750);
    ASSERT_EQ(image.height, 1334);
    // The title's cream letters stand out against the brown background.
    int cream = 0;
    for (int y = 150; y < 230; ++y)
        for (int x = 150; x < 600; ++x) {
            eng::Color4B p = image.pixel(x, y);
            if (p.r > 240 && p.g > 230 && p.b > 170) ++cream;
        }
    EXPECT_GT(cream, 500);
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

TEST_F(ExecutableTest, AWindowWithoutADisplaySaysSoAndNamesOffscreen) {
    Result run = runExecutable("--frames 1 --data-dir '" + dir_ + "'",
                               "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_NE(run.output.find("--offscreen"), std::string::npos) << run.output;
}

}  // namespace
