// An offscreen run ends on SIGINT, SIGTERM and SIGHUP as a closed window ends it:
// the game in progress is saved first and the exit status is 0.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "TestDriver.h"
#include "data/GameData.h"
#include "io/UserDefault.h"
#include "player/AutoPlayer.h"
#include "setup/HostSetup.h"

namespace {

struct SignalCase {
    const char* name;
    int number;
};

// The number after "pieces=" in a saved-state line; -1 without one.
long piecesIn(const std::string& state) {
    std::size_t at = state.find("pieces=");
    return at == std::string::npos ? -1 : std::atol(state.c_str() + at + 7);
}

class EndSignalsTest : public ::testing::TestWithParam<SignalCase> {
protected:
    void SetUp() override { scratch_ = testsupport::makeTempDir("signals"); }
    void TearDown() override {
        GameData::releaseInstance();
        eng::UserDefault::destroyInstance();
        testsupport::removeTree(scratch_);
    }

    // Starts the built-in player offscreen with its log on a pipe; returns the pid.
    pid_t startPlayer(const std::string& dataDir, FILE*& log) {
        int ends[2];
        if (::pipe(ends) != 0) return -1;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(ends[1], STDERR_FILENO);
            ::close(ends[0]);
            ::close(ends[1]);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::execl(CUBETUMBLE_EXE, CUBETUMBLE_EXE, "--offscreen", "--fast", "--autoplay",
                    "--autoplay-pause-every", "1", "--verbose", "--seed", "3", "--data-dir",
                    dataDir.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ends[1]);
        log = ::fdopen(ends[0], "r");
        return pid;
    }

    std::string scratch_;
};

TEST_P(EndSignalsTest, TheGameInProgressIsSavedAndTheRunEndsWithStatusZero) {
    const std::string data = scratch_ + "/data";
    FILE* log = nullptr;
    pid_t pid = startPlayer(data, log);
    ASSERT_GT(pid, 0);
    ASSERT_NE(log, nullptr);
    // Two saved pauses: a game is well under way, and the player has resumed it.
    std::string acknowledged;
    int pauses = 0;
    char line[4096];
    while (pauses < 2 && std::fgets(line, sizeof line, log)) {
        std::string text(line);
        std::size_t at = text.find("saved pause ");
        if (at == std::string::npos) continue;
        acknowledged = text.substr(at + 12);
        ++pauses;
    }
    ASSERT_EQ(pauses, 2) << "the run ended before it paused twice";
    ASSERT_EQ(::kill(pid, GetParam().number), 0);
    // Read to the end so the run never blocks on a full pipe.
    while (std::fgets(line, sizeof line, log)) {
    }
    std::fclose(log);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    eng::UserDefault::setStorePath(cubetumble::storeFileIn(data));
    EXPECT_TRUE(GameData::getInstance()->isHasLevelData()) << "no game offered to continue";
    EXPECT_GE(piecesIn(AutoPlayer::savedStateLine()), piecesIn(acknowledged));
}

INSTANTIATE_TEST_SUITE_P(EachEndSignal, EndSignalsTest,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT},
                                           SignalCase{"Terminate", SIGTERM},
                                           SignalCase{"HangUp", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
