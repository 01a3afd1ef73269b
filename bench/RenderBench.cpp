// Frame cost offscreen at 750 x 1334 with the software device: visiting
// and drawing 1,000 sprites, and an idle frame (a still screen) drawn anyway,
// with drawing on (skipped, as nothing changed) and with drawing off; and a
// score label in the game's font taking a new number, as it does at every piece.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AppDelegate.h"
#include "backend/Backend.h"
#include "backend/sdl/SdlBackend.h"
#include "core/Director.h"
#include "io/FileUtils.h"
#include "scene/Label.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

namespace {

// Holds what the benchmarks below share: an installed backend, an open offscreen host and a
// running scene with one plain colour layer. A failed open does not stop the constructor, so each
// benchmark asks ok() before it measures anything.
class OffscreenStage {
public:
    OffscreenStage() {
        // Comes before the rest, because the Backend::get() calls that follow need an installed
        // backend.
        eng::backend::Backend::install(eng::backend::createSdlBackend());
        eng::backend::WindowOptions options;
        options.offscreen = true;
        options.softwareRenderer = true;
        options.designSize = AppDelegate::kDesignSize;
        std::string error;
        ok_ = eng::backend::Backend::get().host().open(options, error);
        eng::Director::getInstance()->setWinSize(AppDelegate::kDesignSize);
        scene_ = eng::Scene::create();
        scene_->addChild(eng::LayerColor::create({92, 52, 30, 255}));
        eng::Director::getInstance()->runWithScene(scene_);
        texture_ = eng::Texture2D::create(eng::backend::Image::filled(42, 42, {52, 120, 220, 255}));
        // The stage's own reference keeps the texture alive across pool drains until the
        // destructor gives it up, whether or not a sprite uses it.
        texture_->retain();
    }
    // Takes things down in reverse: the texture reference and the director with its scene go while
    // the backend is still open, and the backend itself goes last.
    ~OffscreenStage() {
        texture_->release();
        eng::Director::destroyInstance();
        eng::backend::Backend::get().host().close();
        eng::backend::Backend::install(nullptr);
    }
    bool ok() const { return ok_; }
    // Scatters count sprites that share one texture. The fixed seed gives the same layout on every
    // run with the same C library, with x from 0 to 749 and y from 0 to 1333.
    void addSprites(int count) {
        std::srand(7);
        for (int i = 0; i < count; ++i) {
            eng::Sprite* sprite = eng::Sprite::createWithTexture(texture_);
            sprite->setPosition(static_cast<float>(std::rand() % 750),
                                static_cast<float>(std::rand() % 1334));
            scene_->addChild(sprite);
        }
        // A frame of zero seconds, run before any timing, so draining the pool after the sprites'
        // creation is not measured.
        eng::Director::getInstance()->mainLoop(0);
    }

private:
    bool ok_ = false;
    eng::Scene* scene_ = nullptr;
    eng::Texture2D* texture_ = nullptr;
};

void BM_VisitAndDraw1000Sprites(benchmark::State& state) {
    OffscreenStage stage;
    if (!stage.ok()) {
        state.SkipWithError("offscreen surface could not be opened");
        return;
    }
    stage.addSprites(1000);
    for (auto _ : state) eng::Director::getInstance()->drawScene();
}
BENCHMARK(BM_VisitAndDraw1000Sprites)->Unit(benchmark::kMillisecond);

// Uses the same 20 sprites as the two idle benchmarks after it, so their figures can be compared
// directly.
void BM_IdleFrameDrawn(benchmark::State& state) {
    OffscreenStage stage;
    if (!stage.ok()) {
        state.SkipWithError("offscreen surface could not be opened");
        return;
    }
    stage.addSprites(20);
    eng::Director* director = eng::Director::getInstance();
    director->setDrawEnabled(true);
    for (auto _ : state) {
        director->markDirty();  // what a frame that changed something costs
        director->mainLoop(1.0f / 60);
    }
}
BENCHMARK(BM_IdleFrameDrawn)->Unit(benchmark::kMillisecond);

// The window's idle frame: drawing is on, but nothing changed, so nothing is drawn.
void BM_IdleFrameDrawnOnChange(benchmark::State& state) {
    OffscreenStage stage;
    if (!stage.ok()) {
        state.SkipWithError("offscreen surface could not be opened");
        return;
    }
    stage.addSprites(20);
    eng::Director::getInstance()->setDrawEnabled(true);
    // One untimed frame uses up the changes made by the set-up; otherwise the first timed frame
    // would have something to draw.
    eng::Director::getInstance()->mainLoop(1.0f / 60);
    for (auto _ : state) eng::Director::getInstance()->mainLoop(1.0f / 60);
}
BENCHMARK(BM_IdleFrameDrawnOnChange)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameLogicOnly(benchmark::State& state) {
    OffscreenStage stage;
    if (!stage.ok()) {
        state.SkipWithError("offscreen surface could not be opened");
        return;
    }
    stage.addSprites(20);
    eng::Director::getInstance()->setDrawEnabled(false);
    for (auto _ : state) eng::Director::getInstance()->mainLoop(1.0f / 60);
}
BENCHMARK(BM_IdleFrameLogicOnly)->Unit(benchmark::kMicrosecond);

// resources/ of the build: bench/engine_bench sits one folder below it.
std::string resourcesDir() {
    std::error_code ignored;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ignored);
    // For example, /b/bench/engine_bench gives /b/resources. If the link cannot be read, exe is
    // empty and the result is the relative path "resources".
    return (exe.parent_path().parent_path() / "resources").string();
}

void BM_LabelTakesANewNumber(benchmark::State& state) {
    OffscreenStage stage;
    if (!stage.ok()) {
        state.SkipWithError("offscreen surface could not be opened");
        return;
    }
    // Must be set before the label is made, since the font path below is relative to it.
    eng::FileUtils::getInstance()->setResourceRoot(resourcesDir());
    eng::Label* label = eng::Label::createWithTTF("0", "fonts/font_jbt.ttc", 40);
    // A label without width counts as a failure too, as timing one that shows no glyphs would say
    // nothing about the font.
    if (!label || label->getContentSize().width <= 0) {
        state.SkipWithError("the game's font could not be opened");
        return;
    }
    // The label is never added to the scene, so this reference is what holds it; the matching
    // release comes before the stage is destroyed.
    label->retain();
    label->enableOutline({40, 20, 10, 255}, 2);
    int score = 28070;
    // Adding 10 before each call makes every text differ from the last: "28080", then "28090". A
    // repeated text could be cheaper and hide the cost.
    for (auto _ : state) label->setString(std::to_string(score += 10));
    label->release();
}
BENCHMARK(BM_LabelTakesANewNumber)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies the main() that runs the benchmarks registered by the BENCHMARK lines of the files
// linked into this program.
BENCHMARK_MAIN();
