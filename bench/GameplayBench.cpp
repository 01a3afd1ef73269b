// The whole game offscreen with the software device at 750 x 1334, as the
// executable runs it: the built-in player enters a game and plays; once pieces
// lie on the board, one gameplay frame (input, logic, visit, draw, present) is
// timed in process CPU time, and the same frame without drawing; and the player's look
// over the screen for the panels and buttons it answers, as it takes one every frame.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/GameServices.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "player/AutoPlayer.h"
#include "replay/InputSources.h"
#include "replay/Recorder.h"
#include "scene/NodeSearch.h"
#include "scene/Scene.h"
#include "setup/HostSetup.h"

namespace {

constexpr float kFrameDt = 1.0f / 60;
// About fifteen seconds of play: past the menu, with pieces settled on the board.
constexpr int kWarmUpFrames = 900;

// The executable's start-up, driven frame by frame.
class GameStage {
public:
    GameStage() : player_(GAME_MODE_CLASSIC) {
        char pattern[] = "/tmp/gameplay-bench-XXXXXX";
        if (const char* made = mkdtemp(pattern)) dataDir_ = made;
        cubetumble::LaunchOptions options;
        options.offscreen = true;
        options.dataDir = dataDir_;
        options.seed = 7;
        sources_.setAutoPlayer(
            [this](eng::backend::InputEvent& event) { return player_.nextEvent(event); });
        cubetumble::configureHost(options, resourcesDir(),
                                  [this](std::unique_ptr<eng::backend::Backend> inner) {
                                      return sources_.wrap(std::move(inner));
                                  });
        app_ = std::make_unique<AppDelegate>();
        launched_ = app_->launch();
        if (!launched_) return;
        eng::Director::getInstance()->setDrawEnabled(false);
        for (int i = 0; i < kWarmUpFrames; ++i) step();
    }
    ~GameStage() {
        app_.reset();
        cubetumble::shutdownHost();
        releaseGameServices();
        std::error_code ignored;
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ignored);
    }
    GameStage(const GameStage&) = delete;
    GameStage& operator=(const GameStage&) = delete;

    // Launched and, after the warm-up, in a game.
    bool playing() const { return launched_ && GameData::getInstance()->getIsInGame(); }

    // Input and logic of one frame, without drawing.
    void step() {
        eng::backend::InputEvent event;
        while (eng::backend::Backend::get().host().pollEvent(event)) app_->handleInputEvent(event);
        eng::Director::getInstance()->mainLoop(kFrameDt);
    }

private:
    // resources/ of the build: bench/engine_bench sits one folder below it.
    static std::string resourcesDir() {
        std::error_code ignored;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ignored);
        return (exe.parent_path().parent_path() / "resources").string();
    }

    std::string dataDir_;
    Recorder recorder_;
    InputSources sources_{recorder_};
    AutoPlayer player_;
    std::unique_ptr<AppDelegate> app_;
    bool launched_ = false;
};

void BM_GameplayFrameDrawn(benchmark::State& state) {
    GameStage stage;
    if (!stage.playing()) {
        state.SkipWithError("the built-in player is not in a game offscreen");
        return;
    }
    for (auto _ : state) {
        stage.step();
        // Every frame drawn, as if each one changed something on screen.
        eng::Director::getInstance()->drawScene();
    }
}
BENCHMARK(BM_GameplayFrameDrawn)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(300)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_GameplayFrameLogicOnly(benchmark::State& state) {
    GameStage stage;
    if (!stage.playing()) {
        state.SkipWithError("the built-in player is not in a game offscreen");
        return;
    }
    for (auto _ : state) stage.step();
}
BENCHMARK(BM_GameplayFrameLogicOnly)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->Iterations(300)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_GameplayLookForPanels(benchmark::State& state) {
    GameStage stage;
    if (!stage.playing()) {
        state.SkipWithError("the built-in player is not in a game offscreen");
        return;
    }
    const std::vector<std::string> names = {"okButton",      "pauseView",  "arrowButton",
                                            "modeMenu",      "playButton", "confirmPanel",
                                            "continueButton"};
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(eng::findNamedNodes(scene, names, eng::HiddenNodes::SKIP));
}
BENCHMARK(BM_GameplayLookForPanels)->Unit(benchmark::kMicrosecond);

}  // namespace
