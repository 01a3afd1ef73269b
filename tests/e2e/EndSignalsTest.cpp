// An offscreen run ends on SIGINT, SIGTERM and SIGHUP as a closed window ends it:
// the game in progress is saved first and the exit status is 0.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <string>

#include "SpawnedGame.h"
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
    std::string scratch_;
};

TEST_P(EndSignalsTest, TheGameInProgressIsSavedAndTheRunEndsWithStatusZero) {
    const std::string data = scratch_ + "/data";
    testsupport::SpawnedGame run(
        CUBETUMBLE_EXE, {"--offscreen", "--fast", "--autoplay", "--autoplay-pause-every", "1",
                         "--verbose", "--seed", "3", "--data-dir", data});
    ASSERT_TRUE(run.started());
    // Two saved pauses: a game is well under way, and the player has resumed it.
    std::string acknowledged = run.waitForLine("saved pause ");
    acknowledged = run.waitForLine("saved pause ");
    ASSERT_FALSE(acknowledged.empty()) << "the run ended before it paused twice:\n" << run.log();
    ASSERT_EQ(::kill(run.pid(), GetParam().number), 0);
    EXPECT_EQ(run.finish(), 0) << run.log();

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
