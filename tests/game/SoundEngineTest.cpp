// QxSoundEngine: background tracks are tracked by path and stopped by it,
// effects never are; the sound switch stops everything, is stored on a change
// only, and switching it on restarts the running scene's music.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TestDriver.h"
#include "app/QxBaseScene.h"
#include "audio/AudioEngine.h"
#include "backend/Backend.h"
#include "core/Director.h"
#include "io/FileUtils.h"
#include "io/UserDefault.h"
#include "scene/Scene.h"
#include "services/QxSoundEngine.h"

namespace {

constexpr const char* kMenuTrack = "sounds/bgm_menu.mp3";
constexpr const char* kGameTrack = "sounds/bgm_game.mp3";
constexpr const char* kButton = "sounds/effect_button.wav";

// A scene with a track of the test's choosing.
class TrackScene : public QxBaseScene {
public:
    static TrackScene* create(const std::string& track) {
        return eng::createAutoreleased(new TrackScene(track));
    }

private:
    // Set before the scene is entered, because entering is what starts the track.
    explicit TrackScene(const std::string& track) { setBgm(track, true); }
};

// Plays through the real sound engine and judges it from two sides: the audio engine's play log
// shows what was started, and the map of playing tracks shows what is still held by path. Both
// live in singletons, as do the director and the store, so each test builds them on a new
// directory and tears them down again.
class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::makeTempDir("sound");
        eng::backend::Backend::install(nullptr);  // silent device: every file plays
        eng::FileUtils::getInstance()->setResourceRoot(dir_);
        eng::FileUtils::createDirectories(dir_ + "/sounds");
        // The paths must exist under the resource root to be played, but their content is never
        // decoded here.
        for (const char* path : {kMenuTrack, kGameTrack, kButton}) {
            std::ofstream(dir_ + "/" + path) << "sound";
        }
        // A store in the new directory is empty, so no sound switch saved by another test is read.
        eng::UserDefault::setStorePath(dir_ + "/store");
        eng::AudioEngine::setPlayLogEnabled(true);
        eng::AudioEngine::clearPlayLog();
    }
    void TearDown() override {
        // The director first: its scene stops its track through the sound engine on the way out.
        eng::Director::destroyInstance();
        // After the director, and before the audio engine is silenced; the directory goes last,
        // once the singletons using it are gone.
        QxSoundEngine::releaseInstance();
        eng::AudioEngine::stopAll();
        eng::AudioEngine::clearPlayLog();
        eng::AudioEngine::setPlayLogEnabled(false);
        eng::UserDefault::destroyInstance();
        eng::FileUtils::destroyInstance();
        testsupport::removeTree(dir_);
    }
    // Fetched anew at each call, so after releaseInstance() the tests get a fresh engine and not a
    // stale pointer.
    static QxSoundEngine* sound() { return QxSoundEngine::getInstance(); }
    // A reference to the live log: clearPlayLog() empties what it shows, and indexes start at 0
    // again.
    static const std::vector<eng::PlayRecord>& log() { return eng::AudioEngine::playLog(); }
    static bool playing(int id) {
        return eng::AudioEngine::getState(id) == eng::AudioState::PLAYING;
    }
    // Gives INVALID_AUDIO_ID for an untracked path. The iterators come from two calls, so
    // getPlayingBgms() has to return a reference to one map, not a copy.
    static int trackId(const std::string& path) {
        auto found = sound()->getPlayingBgms().find(path);
        return found == sound()->getPlayingBgms().end() ? eng::INVALID_AUDIO_ID : found->second;
    }

    std::string dir_;
};

TEST_F(SoundEngineTest, ATrackIsTrackedUnderItsPathUntilStopped) {
    sound()->playBgm(kMenuTrack, true);
    ASSERT_EQ(log().size(), 1u);
    EXPECT_TRUE(log()[0].loop);
    EXPECT_EQ(log()[0].volume, 1.0f);
    // The id is kept because the path no longer leads to it once the track is stopped.
    int id = trackId(kMenuTrack);
    EXPECT_EQ(id, log()[0].id);
    EXPECT_TRUE(playing(id));

    sound()->stopBgm(kGameTrack);  // never started: nothing
    sound()->stopBgm("");
    EXPECT_TRUE(playing(id));
    sound()->stopBgm(kMenuTrack);
    EXPECT_FALSE(playing(id));
    EXPECT_TRUE(sound()->getPlayingBgms().empty());
}

TEST_F(SoundEngineTest, EmptyPathsAndSwitchedOffSoundPlayNothing) {
    sound()->playBgm("", true);
    sound()->playEffect("");
    // The two calls before this ran with sound on, so only their empty paths can have kept them
    // silent; the two after it have valid paths and are stopped by the switch alone.
    sound()->setSoundEnable(false);
    sound()->playBgm(kMenuTrack, true);
    sound()->playEffect(kButton);
    EXPECT_TRUE(log().empty());
    EXPECT_TRUE(sound()->getPlayingBgms().empty());
}

// Starting a tracked track again would otherwise leave its first playback looping for good.
TEST_F(SoundEngineTest, StartingATrackAgainStopsItsFirstPlayback) {
    sound()->playBgm(kGameTrack, true);
    // Must be read before the second start, which replaces the id under the same path.
    int first = trackId(kGameTrack);
    sound()->playBgm(kGameTrack, true);
    int second = trackId(kGameTrack);
    EXPECT_NE(first, second);
    EXPECT_FALSE(playing(first));
    sound()->stopBgm(kGameTrack);
    EXPECT_FALSE(playing(second));
}

TEST_F(SoundEngineTest, EffectsAreNeverTracked) {
    sound()->playBgm(kMenuTrack, true);
    sound()->playEffect(kButton);
    ASSERT_EQ(log().size(), 2u);
    EXPECT_EQ(log()[1].path, kButton);
    EXPECT_FALSE(log()[1].loop);
    EXPECT_EQ(sound()->getPlayingBgms().size(), 1u);
    EXPECT_EQ(sound()->getPlayingBgms().count(kButton), 0u);
}

TEST_F(SoundEngineTest, SettingTheCurrentValueChangesAndStoresNothing) {
    EXPECT_TRUE(sound()->isSoundEnable()) << "on with an empty store";
    sound()->playBgm(kMenuTrack, true);
    sound()->setSoundEnable(true);
    EXPECT_TRUE(playing(trackId(kMenuTrack)));
    EXPECT_EQ(log().size(), 1u);
    // The missing key shows that nothing was written; reading the value would give the default and
    // prove nothing.
    EXPECT_FALSE(eng::UserDefault::getInstance()->hasKey(data_IsSoundEnable));
}

TEST_F(SoundEngineTest, SwitchingOffStopsEverythingAndIsStored) {
    sound()->playBgm(kMenuTrack, true);
    int id = trackId(kMenuTrack);
    sound()->setSoundEnable(false);
    EXPECT_FALSE(sound()->isSoundEnable());
    EXPECT_FALSE(playing(id));
    EXPECT_TRUE(sound()->getPlayingBgms().empty());

    // Both instances have to go: a surviving engine would answer from its own flag, and a
    // surviving store from memory.
    QxSoundEngine::releaseInstance();
    eng::UserDefault::destroyInstance();  // read back from the file
    EXPECT_FALSE(sound()->isSoundEnable());
}

TEST_F(SoundEngineTest, SwitchingOnRestartsTheRunningScenesTrackUntilItLeaves) {
    // The scene is entered within this call, with no main loop needed, so its track is already in
    // the log.
    eng::Director::getInstance()->runWithScene(TrackScene::create(kGameTrack));
    ASSERT_EQ(log().size(), 1u) << "the scene starts its track on entering";
    sound()->setSoundEnable(false);
    // Makes the restarted playback entry 0, apart from the one on entering.
    eng::AudioEngine::clearPlayLog();

    sound()->setSoundEnable(true);
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log()[0].path, kGameTrack);
    EXPECT_TRUE(log()[0].loop);
    int id = trackId(kGameTrack);
    EXPECT_TRUE(playing(id));
    // With false as the default, true can only come from the store.
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey(data_IsSoundEnable, false));

    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    // replaceScene() only takes effect in the main loop, so the old scene leaves and stops its
    // track during this frame.
    eng::Director::getInstance()->mainLoop(testsupport::kFrameDt);
    EXPECT_FALSE(playing(id)) << "leaving the scene stops the restarted track";
    EXPECT_TRUE(sound()->getPlayingBgms().empty());

    sound()->setSoundEnable(false);
    sound()->setSoundEnable(true);  // a plain scene has no track
    // Still the single restart from above; neither the plain scene nor switching on again added an
    // entry.
    EXPECT_EQ(log().size(), 1u);
}

TEST_F(SoundEngineTest, ASceneLeftWithSoundOffStopsNothingAndTheNextStartsNothing) {
    eng::Director::getInstance()->runWithScene(TrackScene::create(kMenuTrack));
    // This already stops and forgets the first track, so the scene has nothing left to stop when
    // it leaves.
    sound()->setSoundEnable(false);
    eng::AudioEngine::clearPlayLog();
    eng::Director::getInstance()->replaceScene(TrackScene::create(kGameTrack));
    // Carries out the scene change, without which the empty log would say nothing about the second
    // scene.
    eng::Director::getInstance()->mainLoop(testsupport::kFrameDt);
    EXPECT_TRUE(log().empty());
    EXPECT_TRUE(sound()->getPlayingBgms().empty());
}

}  // namespace
