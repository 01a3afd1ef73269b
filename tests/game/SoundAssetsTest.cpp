// The seven sound files the game plays: each is where the game looks for it,
// is well formed, lasts about as long as it should, and is decoded by the
// audio backend. The synthesiser that makes them is deterministic and names
// the line of a broken score.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TestDriver.h"
#include "backend/Backend.h"
#include "backend/sdl/SdlBackend.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct SoundFile {
    const char* path;
    int channels;
    double minSeconds;
    double maxSeconds;
};

const SoundFile kSounds[] = {
    {"sounds/effect_button.wav", 1, 0.03, 0.12}, {"sounds/effect_move.wav", 1, 0.02, 0.08},
    {"sounds/effect_down.mp3", 1, 0.1, 0.3},     {"sounds/effect_clear.mp3", 1, 0.4, 0.9},
    {"sounds/effect_fail.mp3", 1, 1.0, 2.0},     {"sounds/bgm_menu.mp3", 2, 28.0, 42.0},
    {"sounds/bgm_game.mp3", 2, 28.0, 42.0},
};

// Test names and failures show the path, not the bytes of the struct.
void PrintTo(const SoundFile& sound, std::ostream* out) { *out << sound.path; }

std::string resourcePath(const char* path) { return std::string(TEST_RESOURCES_DIR) + "/" + path; }

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::uint32_t le(const Bytes& b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

bool tagAt(const Bytes& b, std::size_t at, const char* tag) {
    return at + 4 <= b.size() && std::string(b.begin() + at, b.begin() + at + 4) == tag;
}

// Walks the RIFF chunks, as a player does, rather than assuming a 44-byte header.
void checkWav(const Bytes& b, const SoundFile& sound) {
    ASSERT_GE(b.size(), 44u);
    ASSERT_TRUE(tagAt(b, 0, "RIFF") && tagAt(b, 8, "WAVE"));
    EXPECT_EQ(le(b, 4, 4), b.size() - 8);
    std::size_t fmt = 0, data = 0, dataSize = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        std::size_t size = le(b, at + 4, 4);
        ASSERT_LE(at + 8 + size, b.size()) << "chunk runs past the end";
        if (tagAt(b, at, "fmt ")) fmt = at + 8;
        if (tagAt(b, at, "data")) data = at + 8, dataSize = size;
        at += 8 + size + (size & 1);
    }
    ASSERT_NE(fmt, 0u);
    ASSERT_NE(data, 0u);
    EXPECT_EQ(le(b, fmt, 2), 1u) << "integer PCM";
    EXPECT_EQ(le(b, fmt + 2, 2), static_cast<std::uint32_t>(sound.channels));
    EXPECT_EQ(le(b, fmt + 4, 4), 44100u);
    EXPECT_EQ(le(b, fmt + 14, 2), 16u);
    const std::size_t frameBytes = 2 * sound.channels;
    ASSERT_GT(dataSize, 0u);
    ASSERT_EQ(dataSize % frameBytes, 0u);
    double seconds = static_cast<double>(dataSize / frameBytes) / 44100.0;
    EXPECT_GE(seconds, sound.minSeconds);
    EXPECT_LE(seconds, sound.maxSeconds);

    // Audible faults: clipping, and a click where the sound is cut off.
    int peak = 0;
    for (std::size_t at = data; at + 1 < data + dataSize; at += 2)
        peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(le(b, at, 2)))));
    EXPECT_GT(peak, 1000) << "audible";
    EXPECT_LT(peak, 32767) << "clipped";
    auto last = static_cast<std::int16_t>(le(b, data + dataSize - 2, 2));
    EXPECT_LT(std::abs(static_cast<int>(last)), 64) << "ends in silence";
}

// MPEG-1 Layer III at 44100 Hz: every frame in a row, from the first byte (after
// an ID3v2 tag, if any) to the last (before an ID3v1 tag, if any).
void checkMp3(const Bytes& b, const SoundFile& sound) {
    static const int kKbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    std::size_t at = 0;
    if (b.size() >= 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
        at = 10 + ((b[6] & 0x7F) << 21 | (b[7] & 0x7F) << 14 | (b[8] & 0x7F) << 7 | (b[9] & 0x7F));
    std::size_t end = b.size();
    if (end >= 128 && b[end - 128] == 'T' && b[end - 127] == 'A' && b[end - 126] == 'G') end -= 128;
    int frames = 0;
    while (at + 4 <= end) {
        ASSERT_TRUE(b[at] == 0xFF && (b[at + 1] & 0xE0) == 0xE0) << "frame sync at byte " << at;
        ASSERT_EQ((b[at + 1] >> 3) & 3, 3) << "MPEG-1";
        ASSERT_EQ((b[at + 1] >> 1) & 3, 1) << "Layer III";
        int rateIndex = b[at + 2] >> 4;
        ASSERT_TRUE(rateIndex >= 1 && rateIndex <= 14) << "bit rate at byte " << at;
        ASSERT_EQ((b[at + 2] >> 2) & 3, 0) << "44100 Hz";
        EXPECT_EQ((b[at + 3] >> 6) == 3 ? 1 : 2, sound.channels);
        at += 144 * kKbps[rateIndex] * 1000 / 44100 + ((b[at + 2] >> 1) & 1);
        ++frames;
    }
    ASSERT_EQ(at, end) << "the last frame is cut short";
    // One frame of 1152 samples carries the encoder's info, two hold its delay and padding.
    double seconds = (frames - 1) * 1152 / 44100.0;
    EXPECT_GE(seconds, sound.minSeconds);
    EXPECT_LE(seconds, sound.maxSeconds + 3 * 1152 / 44100.0);
}

class SoundFileTest : public ::testing::TestWithParam<SoundFile> {};

TEST_P(SoundFileTest, IsWellFormedAndLastsAsLongAsItShould) {
    const SoundFile& sound = GetParam();
    Bytes bytes = readFile(resourcePath(sound.path));
    ASSERT_FALSE(bytes.empty()) << sound.path << " is missing";
    if (endsWith(sound.path, ".wav"))
        checkWav(bytes, sound);
    else
        checkMp3(bytes, sound);
}

INSTANTIATE_TEST_SUITE_P(GameSounds, SoundFileTest, ::testing::ValuesIn(kSounds),
                         [](const auto& info) {
                             std::string name = info.param.path + 7;  // after "sounds/"
                             return name.substr(0, name.find('.'));
                         });

// Through the SDL backend on the dummy audio driver, so SDL_mixer really decodes.
class SoundDecodeTest : public ::testing::Test {
protected:
    void SetUp() override { eng::backend::Backend::install(eng::backend::createSdlBackend()); }
    void TearDown() override {
        eng::backend::Backend::get().audio().stopAll();
        eng::backend::Backend::install(nullptr);
    }
    static int play(const std::string& path) {
        return eng::backend::Backend::get().audio().play(path, false, 0.0f);
    }
};

TEST_F(SoundDecodeTest, EverySoundDecodes) {
    // A file that cannot be decoded fails; without this the check below would
    // also pass on a backend that only looks for the file.
    std::string dir = testsupport::makeTempDir("sound-decode");
    std::ofstream(dir + "/garbage.mp3") << "this is not a sound at all";
    EXPECT_EQ(play(dir + "/garbage.mp3"), -1);
    for (const SoundFile& sound : kSounds)
        EXPECT_GE(play(resourcePath(sound.path)), 0) << sound.path;
    testsupport::removeTree(dir);
}

// --- the synthesiser ------------------------------------------------------------

std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return "cannot run";
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    int status = pclose(pipe);
    return status == 0 ? "" : output.empty() ? "failed" : output;
}

class SoundgenTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testsupport::makeTempDir("soundgen"); }
    void TearDown() override { testsupport::removeTree(dir_); }
    std::string soundgen(const std::string& args) {
        return run(std::string(SOUNDGEN_EXE) + " " + args);
    }
    std::string dir_;
};

TEST_F(SoundgenTest, SameBytesEveryRun) {
    for (const char* effect : {"clear", "fail"}) {
        ASSERT_EQ(soundgen(std::string("effect ") + effect + " " + dir_ + "/a.wav"), "");
        ASSERT_EQ(soundgen(std::string("effect ") + effect + " " + dir_ + "/b.wav"), "");
        Bytes a = readFile(dir_ + "/a.wav");
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, readFile(dir_ + "/b.wav")) << effect;
    }
}

TEST_F(SoundgenTest, BrokenScoresNameTheLineAndWriteNothing) {
    const struct {
        const char* score;
        const char* message;
    } kCases[] = {
        {"bars 1\ninstrument a\na C4:1 H4:1\n", "line 3: unknown pitch 'H4'"},
        {"bars 1\ninstrument a\na C4:3 |\n", "line 3: bar line after 3"},
        {"bars 1\ninstrument a\na C4:5\n", "line 3: notes run past the last bar"},
        {"bars 1\nb C4:1\n", "line 2: unknown instrument 'b'"},
        {"bars 1\ninstrument a shape=organ\n", "line 2: unknown shape 'organ'"},
        {"bars 1\ninstrument a\na C4\n", "line 3: note 'C4' has no ':length'"},
        {"tempo fast\n", "line 1: tempo needs a number"},
        {"bars 2\n", "a score needs 'bars' and at least one note"},
    };
    for (const auto& c : kCases) {
        std::ofstream(dir_ + "/score.txt") << c.score;
        std::string out = soundgen("music " + dir_ + "/score.txt " + dir_ + "/out.wav");
        EXPECT_NE(out.find(c.message), std::string::npos) << c.score << "gave: " << out;
        EXPECT_TRUE(readFile(dir_ + "/out.wav").empty()) << c.score;
    }
}

}  // namespace
