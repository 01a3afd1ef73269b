// The real executable played by its built-in player, offscreen, with a data
// folder of the test's own: games end, the best score reaches the store and the
// next start reads it, and a damaged or unwritable data folder costs the player
// nothing but a line on standard error.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "TestDriver.h"
#include "data/GameData.h"
#include "data/QxTools.h"
#include "io/UserDefault.h"

namespace {

// The built-in player rarely loses a fresh game, so the runs continue an interrupted
// game that is all but lost; this is enough to lose it and reach the game-over panel.
constexpr long kGameFrames = 1500;
// Long enough to reach the menu and draw it; no game ends this soon.
constexpr long kMenuFrames = 90;

struct GameRun {
    int status = -1;
    std::string errors;  // standard error

    std::vector<std::string> errorLines() const {
        std::vector<std::string> lines;
        std::istringstream in(errors);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string shellQuoted(const std::string& text) { return "'" + text + "'"; }

// Runs the executable offscreen and fast; stderr goes to a file beside scratch.
GameRun runGame(const std::string& scratch, const std::string& args) {
    std::string errors = scratch + "/stderr.txt";
    // Silent audio: a machine without a sound device would add the sound
    // library's own lines to what the game says.
    std::string command = "env -u CUBETUMBLE_DATA_DIR SDL_AUDIODRIVER=dummy " +
                          shellQuoted(CUBETUMBLE_EXE) + " --offscreen --fast " + args +
                          " >/dev/null 2>" + shellQuoted(errors);
    int raw = std::system(command.c_str());
    GameRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.errors = readFile(errors);
    return run;
}

std::string storeIn(const std::string& dataDir) { return dataDir + "/cubetumble.store"; }

void setStoredNumber(const std::string& key, int value) {
    std::string text = QxTools::qxIntToStr(value);
    eng::UserDefault::getInstance()->setStringForKey(
        key, QxTools::qxEncodeData(text.data(), static_cast<int>(text.size())));
}

// Leaves an interrupted game of mode scoring score, its board filled nearly to the
// top and every row with a hole covered by the row above: nothing can be cleared,
// so the player who continues it loses within a few pieces. Best scores already
// in the store stay.
void leaveAlmostLostGame(const std::string& dataDir, GAME_MODE mode, int score) {
    constexpr int kFilledRows = 21;
    eng::UserDefault::setStorePath(storeIn(dataDir));
    GameData* data = GameData::getInstance();
    data->setGameMode(mode);
    data->setIsNeedHelp(false);
    for (int row = 0; row < GameData::BOARD_ROWS; ++row) {
        for (int column = 0; column < GameData::BOARD_COLUMNS; ++column) {
            bool hole = row >= kFilledRows || column == (row * 3) % GameData::BOARD_COLUMNS;
            data->levelBoardData[row][column] = hole ? GameData::EMPTY_CELL : row % 7;
        }
    }
    data->saveData();
    setStoredNumber("sdioplskdlks", score);
    eng::UserDefault::getInstance()->flush();
    GameData::releaseInstance();
    eng::UserDefault::destroyInstance();
}

int storedBest(const std::string& dataDir, int mode) {
    eng::UserDefault::setStorePath(storeIn(dataDir));
    std::string key = "weouhnjelkdusojlk" + std::to_string(mode);
    std::string text = QxTools::qxDecodeData(eng::UserDefault::getInstance()->getStringForKey(key));
    eng::UserDefault::destroyInstance();
    return std::atoi(text.c_str());
}

class ExecutableRunsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_ = testsupport::makeTempDir("runs");
        data_ = scratch_ + "/data";
    }
    void TearDown() override {
        GameData::releaseInstance();
        eng::UserDefault::destroyInstance();
        testsupport::removeTree(scratch_);
    }
    GameRun autoplay(const std::string& dataDir, unsigned seed) {
        return runGame(scratch_, "--autoplay --frames " + std::to_string(kGameFrames) + " --seed " +
                                     std::to_string(seed) + " --data-dir " + shellQuoted(dataDir));
    }
    GameRun menuOnly(const std::string& dataDir) {
        return runGame(scratch_, "--frames " + std::to_string(kMenuFrames) + " --data-dir " +
                                     shellQuoted(dataDir));
    }
    std::string scratch_;
    std::string data_;
};

struct ModeCase {
    const char* name;
    GAME_MODE mode;
};

class ExecutableModeRunsTest : public ExecutableRunsTest,
                               public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ExecutableModeRunsTest, AContinuedGameEndsAndItsScoreBecomesTheBest) {
    const GAME_MODE mode = GetParam().mode;
    leaveAlmostLostGame(data_, mode, 0);

    GameRun run = autoplay(data_, 11);
    ASSERT_EQ(run.status, 0) << run.errors;
    // Every dealt piece scores, so the finished game beats zero; only its mode's best moves.
    for (int other = 0; other < GameData::MODE_COUNT; ++other) {
        if (other == mode) {
            EXPECT_GT(storedBest(data_, other), 0);
        } else {
            EXPECT_EQ(storedBest(data_, other), 0) << "mode " << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ExecutableModeRunsTest,
                         ::testing::Values(ModeCase{"Classic", GAME_MODE_CLASSIC},
                                           ModeCase{"Grow", GAME_MODE_GROW},
                                           ModeCase{"Move", GAME_MODE_MOVE},
                                           ModeCase{"Expend", GAME_MODE_EXPEND}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExecutableRunsTest, TheNextStartReadsTheBestScoreAndAWeakerGameKeepsIt) {
    // A high score carried in the interrupted game makes the first record high.
    constexpr int kCarriedScore = 500000;
    leaveAlmostLostGame(data_, GAME_MODE_CLASSIC, kCarriedScore);
    GameRun first = autoplay(data_, 5);
    ASSERT_EQ(first.status, 0) << first.errors;
    const int record = storedBest(data_, GAME_MODE_CLASSIC);
    ASSERT_GT(record, kCarriedScore);

    // A start that forgot the record would store this low game's score in its place.
    leaveAlmostLostGame(data_, GAME_MODE_CLASSIC, 0);
    GameRun second = autoplay(data_, 6);
    ASSERT_EQ(second.status, 0) << second.errors;
    EXPECT_EQ(storedBest(data_, GAME_MODE_CLASSIC), record);
}

TEST_F(ExecutableRunsTest, AGarbageStoreIsSetAsideInOneLineAndTheGameStartsFresh) {
    std::filesystem::create_directories(data_);
    std::string garbage;
    for (int i = 0; i < 300; ++i) garbage += static_cast<char>((i * 37 + 11) % 256);
    std::ofstream(storeIn(data_), std::ios::binary) << garbage;

    GameRun run = menuOnly(data_);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> lines = run.errorLines();
    ASSERT_EQ(lines.size(), 1u) << run.errors;
    EXPECT_NE(lines[0].find(storeIn(data_)), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("moved aside"), std::string::npos) << lines[0];
    // The damaged bytes are kept aside for the player, untouched.
    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(data_)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("cubetumble.store.broken-", 0) == 0) aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), garbage);
}

// Data folders the game cannot save into, even as root (the tests run as root, so
// chmod stops nothing): a plain file where the folder should be, and a folder that
// takes no new files.
struct BlockedCase {
    const char* name;
    const char* setup;  // shell commands run in the scratch folder; the data folder is "data"
};

class ExecutableBlockedDataTest : public ExecutableRunsTest,
                                  public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(ExecutableBlockedDataTest, TheGameStillRunsAndSaysWhyNothingIsSaved) {
    std::string setup = "cd " + shellQuoted(scratch_) + " && " + GetParam().setup;
    ASSERT_EQ(std::system(setup.c_str()), 0) << setup;

    GameRun run = autoplay(data_, 3);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> lines = run.errorLines();
    ASSERT_FALSE(lines.empty()) << "nothing said about the unwritable folder";
    // One message, naming the store; saving again says the same line again, nothing more.
    for (const std::string& line : lines) EXPECT_EQ(line, lines[0]);
    EXPECT_NE(lines[0].find(storeIn(data_)), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ExecutableBlockedDataTest,
    ::testing::Values(BlockedCase{"FileInPlaceOfTheFolder", "echo not a folder > data"},
                      BlockedCase{"FolderThatTakesNoFiles", "ln -s /proc data"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
