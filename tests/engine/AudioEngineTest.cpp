// AudioEngine: ids, the play log, stop/pause/resume bookkeeping, and that a
// silent device or a device that reuses its handles never confuses ids.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <algorithm>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "backend/Backend.h"
#include "backend/NullBackend.h"
#include "io/FileUtils.h"

namespace {

using eng::AudioEngine;
using eng::AudioState;
namespace backend = eng::backend;

// Plays into a fixed number of channels like a mixer: a finished channel is
// handed out again. Records what the engine asked of it.
class ChannelAudioDevice : public backend::AudioDevice {
public:
    // Two channels are enough for two looping sounds to fill the device, so a third play is
    // refused.
    static constexpr int CHANNELS = 2;

    // The request is recorded before a channel is looked for, so refused plays appear in played
    // and volumes too. The lowest free channel is handed out, which makes handles predictable: 0
    // first, then 1, then -1 while both are busy.
    int play(const std::string& path, bool, float volume) override {
        played.push_back(path);
        volumes.push_back(volume);
        for (int c = 0; c < CHANNELS; ++c) {
            if (!busy[c]) {
                busy[c] = true;
                return c;
            }
        }
        return -1;
    }
    // Each handle is recorded, even one out of range, so an empty list proves that the engine
    // asked for no stop at all. The range check keeps a bad handle from indexing outside busy.
    void stop(int handle) override {
        stopped.push_back(handle);
        if (handle >= 0 && handle < CHANNELS) busy[handle] = false;
    }
    void stopAll() override { busy[0] = busy[1] = false; }
    void pauseAll() override {}
    void resumeAll() override {}
    bool isPlaying(int handle) override { return handle >= 0 && handle < CHANNELS && busy[handle]; }
    void shutdown() override { ++shutdowns; }

    // Frees the channel as when a sound runs out: the engine is not told, and nothing is added to
    // stopped.
    void finish(int channel) { busy[channel] = false; }

    bool busy[CHANNELS] = {false, false};
    std::vector<std::string> played;
    std::vector<float> volumes;
    std::vector<int> stopped;
    int shutdowns = 0;
};

// Takes everything but audio from a null backend, so the engine can run against a recording device
// with no real output.
class ChannelBackend : public backend::Backend {
public:
    backend::RenderDevice& render() override { return null_.render(); }
    backend::ImageCodec& images() override { return null_.images(); }
    backend::TextRasterizer& text() override { return null_.text(); }
    backend::AudioDevice& audio() override { return audio_; }
    backend::Host& host() override { return null_.host(); }
    ChannelAudioDevice& channels() { return audio_; }

private:
    backend::NullBackend null_;
    ChannelAudioDevice audio_;
};

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/audio-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        for (const char* name : {"a.wav", "b.wav", "music.mp3"}) std::ofstream(dir_ / name) << "x";
        // The engine is reached through static calls, so sounds and log entries left by an earlier
        // test would otherwise carry over into this one.
        AudioEngine::end();
        AudioEngine::clearPlayLog();
        AudioEngine::setPlayLogEnabled(true);
    }
    void TearDown() override {
        // Ending the engine calls the device's shutdown, so it comes before the backend that owns
        // the device is replaced.
        AudioEngine::end();
        AudioEngine::clearPlayLog();
        AudioEngine::setPlayLogEnabled(false);
        backend::Backend::install(nullptr);
        std::filesystem::remove_all(dir_);
    }
    std::string file(const char* name) const { return (dir_ / name).string(); }
    // The reference is taken before ownership moves to the backend registry. Moving a unique_ptr
    // leaves the object where it is, so the reference still names the installed device.
    ChannelAudioDevice& installChannels() {
        auto owned = std::make_unique<ChannelBackend>();
        ChannelAudioDevice& device = owned->channels();
        backend::Backend::install(std::move(owned));
        return device;
    }

    std::filesystem::path dir_;
};

TEST_F(AudioEngineTest, LogRecordsEveryCallInOrderIncludingMissingFiles) {
    int a = AudioEngine::play2d(file("a.wav"));
    int missing = AudioEngine::play2d(file("nope.wav"), true, 0.5f);
    int music = AudioEngine::play2d(file("music.mp3"), true, 0.25f);

    EXPECT_EQ(missing, eng::INVALID_AUDIO_ID);
    struct Expected {
        std::string path;
        bool loop;
        float volume;
        int id;
    };
    const Expected expected[] = {{file("a.wav"), false, 1.0f, a},
                                 {file("nope.wav"), true, 0.5f, eng::INVALID_AUDIO_ID},
                                 {file("music.mp3"), true, 0.25f, music}};
    const auto& log = AudioEngine::playLog();
    ASSERT_EQ(log.size(), std::size(expected));
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].path, expected[i].path);
        EXPECT_EQ(log[i].loop, expected[i].loop);
        EXPECT_FLOAT_EQ(log[i].volume, expected[i].volume);
        EXPECT_EQ(log[i].id, expected[i].id);
    }

    AudioEngine::clearPlayLog();
    EXPECT_TRUE(AudioEngine::playLog().empty());
}

TEST_F(AudioEngineTest, LogStaysEmptyWhenDisabled) {
    AudioEngine::setPlayLogEnabled(false);
    AudioEngine::play2d(file("a.wav"));
    EXPECT_TRUE(AudioEngine::playLog().empty());
}

TEST_F(AudioEngineTest, NullDeviceGivesUniqueIdsAndEveryCallIsHarmless) {
    std::set<int> ids;
    // The same file is played five times, looping on even rounds, and each play must still get an
    // id of its own.
    for (int i = 0; i < 5; ++i) ids.insert(AudioEngine::play2d(file("b.wav"), i % 2 == 0));
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_FALSE(ids.contains(eng::INVALID_AUDIO_ID));

    int music = AudioEngine::play2d(file("music.mp3"), true);
    AudioEngine::stop(12345);
    AudioEngine::stop(eng::INVALID_AUDIO_ID);
    AudioEngine::pauseAll();
    EXPECT_EQ(AudioEngine::getState(music), AudioState::PAUSED);
    AudioEngine::resumeAll();
    // The null device plays nothing, yet a loop is alive until it is stopped.
    EXPECT_EQ(AudioEngine::getState(music), AudioState::PLAYING);
    AudioEngine::stop(music);
    // A stopped id reports the same state as one that was never given out, as the next check
    // shows.
    EXPECT_EQ(AudioEngine::getState(music), AudioState::ERROR_STATE);
    EXPECT_EQ(AudioEngine::getState(12345), AudioState::ERROR_STATE);
}

TEST_F(AudioEngineTest, EndForgetsIdsAndNewIdsDoNotReuseOldOnes) {
    ChannelAudioDevice& device = installChannels();
    int before = AudioEngine::play2d(file("music.mp3"), true);
    AudioEngine::end();
    EXPECT_EQ(device.shutdowns, 1);
    EXPECT_EQ(AudioEngine::getState(before), AudioState::ERROR_STATE);

    int after = AudioEngine::play2d(file("music.mp3"), true);
    // Greater, not merely different: numbering carries on across end(), so an id kept from before
    // cannot name a later sound.
    EXPECT_GT(after, before);
}

TEST_F(AudioEngineTest, ReusedChannelNeverLetsAnOldIdStopTheNewSound) {
    ChannelAudioDevice& device = installChannels();
    int first = AudioEngine::play2d(file("a.wav"));
    EXPECT_EQ(AudioEngine::getState(first), AudioState::PLAYING);
    // Channel 0 is now free without the engine having heard of it, so the next play gets handle 0
    // while first was also given handle 0.
    device.finish(0);
    int second = AudioEngine::play2d(file("b.wav"));  // gets channel 0 again
    ASSERT_NE(second, eng::INVALID_AUDIO_ID);

    AudioEngine::stop(first);
    // Passing the old id's handle on would have silenced second, which now plays on that channel.
    EXPECT_TRUE(device.stopped.empty());
    EXPECT_EQ(AudioEngine::getState(first), AudioState::ERROR_STATE);
    EXPECT_EQ(AudioEngine::getState(second), AudioState::PLAYING);

    AudioEngine::stop(second);
    EXPECT_EQ(device.stopped, std::vector<int>{0});
}

TEST_F(AudioEngineTest, DeviceRefusalAndOutOfRangeVolumeAreHandled) {
    ChannelAudioDevice& device = installChannels();
    // Both sounds loop and fill the two channels. Their volumes reach the device clamped to 0 to
    // 1: 7 becomes 1 and -1 becomes 0.
    AudioEngine::play2d(file("a.wav"), true, 7.0f);
    AudioEngine::play2d(file("b.wav"), true, -1.0f);
    EXPECT_EQ(AudioEngine::play2d(file("music.mp3")), eng::INVALID_AUDIO_ID);  // no free channel
    // The third value is the default volume of the refused play, which the device records before
    // it turns the request down.
    EXPECT_EQ(device.volumes, (std::vector<float>{1.0f, 0.0f, 1.0f}));
    // The log keeps the volume the caller asked for, not the clamped one.
    EXPECT_FLOAT_EQ(AudioEngine::playLog()[0].volume, 7.0f);
}

TEST_F(AudioEngineTest, ASoundThatCannotPlaySaysSoOnceAndTheGameGoesOn) {
    ChannelAudioDevice& device = installChannels();
    device.busy[0] = device.busy[1] = true;  // every play refused, as for a broken file
    testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(AudioEngine::play2d(file("a.wav")), eng::INVALID_AUDIO_ID);
        EXPECT_EQ(AudioEngine::play2d(file("b.wav")), eng::INVALID_AUDIO_ID);
        EXPECT_EQ(AudioEngine::play2d("no_such_sound.wav"), eng::INVALID_AUDIO_ID);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    // Fifteen plays fail, five for each of three names, but each name is reported on one line
    // only.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3) << said;
    // Five rounds of the two files that exist make 10; the name that is not found never reaches
    // the device.
    EXPECT_EQ(device.played.size(), 10u) << "each play is still tried";
}

// Where a name was found is remembered, but only for the root and search paths it was
// found under, and a name not found yet is looked for again.
TEST_F(AudioEngineTest, ARelativeNameIsFoundAgainWhereverTheLookupNowGoes) {
    ChannelAudioDevice& device = installChannels();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    // The file lookup is shared by the whole process, so its root and paths are put back at the
    // end of the test.
    const std::string oldRoot = files->getResourceRoot();
    const std::vector<std::string> oldPaths = files->getSearchPaths();
    for (const char* folder : {"one", "two"}) {
        std::filesystem::create_directory(dir_ / folder);
        std::ofstream(dir_ / folder / "hit.wav") << "x";
    }
    files->setResourceRoot(dir_.string());
    // The steps run in order on one engine. The second repeats the first lookup, the third puts
    // another folder in front of the remembered one, the fourth leaves no path to a file that was
    // found before, and the last returns to the first setting.
    struct Step {
        std::vector<std::string> searchPaths;
        std::string expected;  // "" for not found
    } steps[] = {{{"one"}, file("one/hit.wav")},
                 {{"one"}, file("one/hit.wav")},
                 {{"two", "one"}, file("two/hit.wav")},
                 {{}, ""},
                 {{"one"}, file("one/hit.wav")}};
    for (const Step& step : steps) {
        files->setSearchPaths(step.searchPaths);
        device.played.clear();
        // Both channels are freed for each step; otherwise the third sound would be refused and
        // look like a name not found.
        device.busy[0] = device.busy[1] = false;
        int id = AudioEngine::play2d("hit.wav");
        EXPECT_EQ(id == eng::INVALID_AUDIO_ID, step.expected.empty());
        EXPECT_EQ(device.played, step.expected.empty() ? std::vector<std::string>{}
                                                       : std::vector<std::string>{step.expected});
    }
    // Captured and dropped, so that the expected complaint about the missing file stays out of the
    // test output.
    testing::internal::CaptureStderr();
    // With no search paths a name is looked up in the root itself, which is where late.wav is
    // about to be written.
    files->setSearchPaths({});
    EXPECT_EQ(AudioEngine::play2d("late.wav"), eng::INVALID_AUDIO_ID);
    std::ofstream(dir_ / "late.wav") << "x";
    // The last step took only channel 0, so this play still has channel 1 and can fail only if the
    // earlier miss was remembered.
    EXPECT_NE(AudioEngine::play2d("late.wav"), eng::INVALID_AUDIO_ID) << "a new file is found";
    testing::internal::GetCapturedStderr();
    // The checks above are EXPECTs, which carry on after a failure, so the old settings are
    // restored even then.
    files->setResourceRoot(oldRoot);
    files->setSearchPaths(oldPaths);
}

TEST_F(AudioEngineTest, ReplacingTheBackendForgetsHandlesOfTheOldDevice) {
    int onNull = AudioEngine::play2d(file("music.mp3"), true);
    ChannelAudioDevice& device = installChannels();
    // The id was given out under the previous backend; its handle could equal a channel number of
    // the new device, so the stop must not be passed on.
    AudioEngine::stop(onNull);
    EXPECT_TRUE(device.stopped.empty());
    EXPECT_EQ(AudioEngine::getState(onNull), AudioState::ERROR_STATE);
}

}  // namespace
