// Two runs of the game on one data folder: the second says so and either plays without
// saving or, with --wait, waits for the first to end and then saves as usual; a run
// asked to save nothing saves nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SpawnedGame.h"
#include "TestDriver.h"
#include "io/FolderLock.h"
#include "setup/HostSetup.h"

namespace {

namespace fs = std::filesystem;

// One careless game: it ends (and saves its best score) within a second.
std::vector<std::string> oneGameIn(const std::string& data, const std::string& extra = "") {
    std::vector<std::string> args = {"--offscreen", "--fast",  "--autoplay", "--autoplay-style",
                                     "careless",    "--games", "1",          "--data-dir",
                                     data};
    if (!extra.empty()) args.push_back(extra);
    return args;
}

class TwoRunsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_ = testsupport::makeTempDir("two-runs");
        data_ = scratch_ + "/data";
    }
    void TearDown() override {
        eng::FolderLock::release();
        testsupport::removeTree(scratch_);
    }
    // This test process plays the first run: it holds the folder.
    void holdTheFolder() {
        std::string error;
        ASSERT_EQ(eng::FolderLock::acquire(data_, false, nullptr, error),
                  eng::FolderLock::Outcome::HELD)
            << error;
    }
    bool saved() const { return fs::exists(cubetumble::storeFileIn(data_)); }
    std::string scratch_, data_;
};

TEST_F(TwoRunsTest, ASecondRunSaysSoInOneLineAndSavesNothing) {
    holdTheFolder();
    testsupport::SpawnedGame second(CUBETUMBLE_EXE, oneGameIn(data_));
    ASSERT_TRUE(second.started());
    EXPECT_EQ(second.finish(), 0) << second.log();
    EXPECT_FALSE(saved()) << "the second run saved into a folder in use";
    ASSERT_EQ(std::count(second.log().begin(), second.log().end(), '\n'), 1) << second.log();
    EXPECT_NE(second.log().find("another run of the game is using " + data_), std::string::npos)
        << second.log();
    EXPECT_NE(second.log().find("without saving"), std::string::npos) << second.log();
}

TEST_F(TwoRunsTest, WithWaitTheSecondRunStartsOnceTheFirstEndsAndSaves) {
    holdTheFolder();
    testsupport::SpawnedGame second(CUBETUMBLE_EXE, oneGameIn(data_, "--wait"));
    ASSERT_TRUE(second.started());
    ASSERT_FALSE(second.waitForLine("waiting for it to end").empty()) << second.log();
    EXPECT_FALSE(saved());
    eng::FolderLock::release();  // the first run ends
    EXPECT_EQ(second.finish(), 0) << second.log();
    EXPECT_TRUE(saved()) << second.log();
}

TEST_F(TwoRunsTest, AReadOnlyRunSavesNothingAndSaysNothing) {
    testsupport::SpawnedGame run(CUBETUMBLE_EXE, oneGameIn(data_, "--read-only"));
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.finish(), 0) << run.log();
    EXPECT_EQ(run.log(), "");
    EXPECT_FALSE(saved());
}

}  // namespace
