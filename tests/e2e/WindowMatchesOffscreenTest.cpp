// What a window shows is what an offscreen run draws: the same game of the built-in
// player, with drawing on as in the window, is played in a window (SDL's dummy video
// driver, drawn in software as on a machine without a GPU) and offscreen at the same
// size; the frames on each output after the same steps are the same to the bit.
// Each game is played in a child process of its own: the game's piece shuffler lives
// as long as the process, so two games in one would deal apart.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "PlayerInput.h"
#include "TestDriver.h"
#include "app/AppDelegate.h"
#include "backend/Backend.h"
#include "player/AutoPlayer.h"
#include "watch/GameEndCounter.h"

namespace {

using Output = testsupport::TestDriver::Options::Output;

// Every few steps the frame on the output is taken: the frames between build on
// each other's damage, so one drawn wrong shows in those that follow.
constexpr int kSampleEvery = 4;
// Two minutes of play: a careless game that lasts longer is not careless.
constexpr int kGameLimit = 2 * 60 * 60;

std::uint64_t hashOf(const eng::backend::Image& frame) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t byte : frame.rgba) h = (h ^ byte) * 1099511628211ull;
    return h ^ (static_cast<std::uint64_t>(frame.width) << 32 | frame.height);
}

struct Frames {
    std::vector<std::uint64_t> hashes;  // the output's frame every kSampleEvery steps
    int width = 0, height = 0;
    bool gameEnded = false;
};

Frames playOn(Output output, int width, int height) {
    testsupport::TestDriver::Options options;
    options.output = output;
    options.width = width;
    options.height = height;
    testsupport::TestDriver driver([] { return std::make_unique<AppDelegate>(); }, options);
    Frames frames;
    if (!driver.launched()) return frames;
    AutoPlayer::Settings settings;
    settings.mode = GAME_MODE_EXPEND;  // every shape, the skill pieces and their effects
    settings.style = AutoPlayer::Style::CARELESS;
    settings.seed = 9;
    AutoPlayer player(settings);
    GameEndCounter counter;
    driver.setDrawing(true);
    for (int step = 1; step <= kGameLimit && counter.gamesEnded() == 0; ++step) {
        testsupport::feedPlayerTaps(driver, player);
        driver.step();
        counter.observeRunningScene();
        if (step % kSampleEvery != 0) continue;
        eng::backend::Image frame = driver.lastDrawnFrame();
        frames.width = frame.width;
        frames.height = frame.height;
        frames.hashes.push_back(hashOf(frame));
    }
    frames.gameEnded = counter.gamesEnded() == 1;
    return frames;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = write(fd, at, size);
        if (written <= 0) return false;
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool readAll(int fd, void* data, std::size_t size) {
    char* at = static_cast<char*>(data);
    while (size > 0) {
        ssize_t got = read(fd, at, size);
        if (got <= 0) return false;
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// playOn in a child process; the frames it took come back through a pipe. Empty
// (gameEnded false, no hashes) when the child failed.
Frames playInChild(Output output, int width, int height) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        Frames frames = playOn(output, width, height);
        std::uint64_t head[4] = {frames.hashes.size(), static_cast<std::uint64_t>(frames.width),
                                 static_cast<std::uint64_t>(frames.height), frames.gameEnded};
        bool sent = writeAll(ends[1], head, sizeof head) &&
                    writeAll(ends[1], frames.hashes.data(), frames.hashes.size() * 8);
        _exit(sent ? 0 : 1);
    }
    close(ends[1]);
    Frames frames;
    std::uint64_t head[4] = {};
    if (child > 0 && readAll(ends[0], head, sizeof head) && head[0] <= kGameLimit) {
        frames.hashes.resize(head[0]);
        if (readAll(ends[0], frames.hashes.data(), head[0] * 8)) {
            frames.width = static_cast<int>(head[1]);
            frames.height = static_cast<int>(head[2]);
            frames.gameEnded = head[3] != 0;
        }
    }
    close(ends[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    return frames;
}

struct SizeCase {
    const char* name;
    int width, height;
};

// Portrait, where no design point is a whole number of pixels; landscape, the design
// area between two margins of backdrop. Both fit the dummy display (1024 x 768).
const SizeCase kSizes[] = {{"Portrait", 432, 768}, {"WithMargins", 1000, 600}};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class WindowMatchesOffscreen : public ::testing::TestWithParam<SizeCase> {};

INSTANTIATE_TEST_SUITE_P(Sizes, WindowMatchesOffscreen, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(WindowMatchesOffscreen, AWholeGameShowsTheSamePixelsInAWindowAsOffscreen) {
    const SizeCase& size = GetParam();
    Frames window = playInChild(Output::DUMMY_WINDOW, size.width, size.height);
    Frames offscreen = playInChild(Output::OFFSCREEN, size.width, size.height);
    ASSERT_TRUE(window.gameEnded) << "no game ended within two minutes of play";
    ASSERT_TRUE(offscreen.gameEnded);
    EXPECT_EQ(window.width, size.width);
    EXPECT_EQ(window.height, size.height);
    EXPECT_EQ(offscreen.width, size.width);
    EXPECT_EQ(offscreen.height, size.height);
    ASSERT_EQ(window.hashes.size(), offscreen.hashes.size()) << "the games lasted apart";
    EXPECT_GT(window.hashes.size(), 100u) << "a game of a few seconds shows little";
    for (std::size_t i = 0; i < window.hashes.size(); ++i)
        ASSERT_EQ(window.hashes[i], offscreen.hashes[i])
            << "the frames after step " << (i + 1) * kSampleEvery << " differ";
}

}  // namespace
