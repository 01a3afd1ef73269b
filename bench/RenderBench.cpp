// Frame cost offscreen at 750 x 1334 with the software device: visiting
// and drawing 1,000 sprites, and an idle frame (a still screen) drawn anyway,
// with drawing on (skipped, as nothing changed) and with drawing off.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/AppDelegate.h"
#include "backend/Backend.h"
#include "backend/sdl/SdlBackend.h"
#include "core/Director.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

namespace {

class OffscreenStage {
public:
    OffscreenStage() {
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
        texture_->retain();
    }
    ~OffscreenStage() {
        texture_->release();
        eng::Director::destroyInstance();
        eng::backend::Backend::get().host().close();
        eng::backend::Backend::install(nullptr);
    }
    bool ok() const { return ok_; }
    void addSprites(int count) {
        std::srand(7);
        for (int i = 0; i < count; ++i) {
            eng::Sprite* sprite = eng::Sprite::createWithTexture(texture_);
            sprite->setPosition(static_cast<float>(std::rand() % 750),
                                static_cast<float>(std::rand() % 1334));
            scene_->addChild(sprite);
        }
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

}  // namespace

BENCHMARK_MAIN();
