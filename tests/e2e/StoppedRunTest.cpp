// A run of a set number of frames ends on time even when the game is stopped in the
// background (a recording that goes to the background and never comes back): the
// frames count as they pass, and --fast never spins waiting for a frame that cannot come.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "SpawnedGame.h"
#include "TestDriver.h"

namespace {

TEST(StoppedRunTest, ARunOfSetFramesEndsWhileTheGameIsInTheBackground) {
    const std::string scratch = testsupport::makeTempDir("stopped-run");
    const std::string replay = scratch + "/background.replay";
    std::ofstream(replay) << "cubetumble-replay 1\nseed 1\n30 background 0 0 0 0\n";
    for (const char* pace : {"--fast", "--offscreen"}) {
        SCOPED_TRACE(pace);
        testsupport::SpawnedGame run(CUBETUMBLE_EXE,
                                     {"--offscreen", pace, "--frames", "100", "--replay", replay,
                                      "--data-dir", scratch + "/data"});
        ASSERT_TRUE(run.started());
        EXPECT_EQ(run.finish(), 0) << run.log();
    }
    testsupport::removeTree(scratch);
}

}  // namespace
