/*
 * Installs an SDL backend for the whole process, opens its offscreen surface and runs one scene on
 * the shared Director. Drawing and teardown go through those same globals, so one stage should be
 * alive at a time.
 */
#include "OffscreenStage.h"

#include "backend/sdl/SdlBackend.h"
#include "core/Director.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"

namespace testsupport {

OffscreenStage::OffscreenStage(eng::Color4B background) {
    eng::backend::Backend::install(eng::backend::createSdlBackend());
    eng::backend::WindowOptions options;
    options.offscreen = true;
    options.softwareRenderer = true;
    options.designSize = kStageSize;
    // On failure no scene is made and scene() stays null, so check error() before using it.
    if (!eng::backend::Backend::get().host().open(options, error_)) {
        if (error_.empty()) error_ = "the offscreen frame did not open";
        return;
    }
    // As the view does when it opens.
    eng::Director::getInstance()->setWinSize(kStageSize);
    scene_ = eng::Scene::create();
    scene_->addChild(eng::LayerColor::create(background), -10);
    eng::Director::getInstance()->runWithScene(scene_);
}

OffscreenStage::~OffscreenStage() {
    // The Director goes first, while the backend its scene was drawn with still exists.
    eng::Director::destroyInstance();
    eng::backend::Backend::get().host().close();
    eng::backend::Backend::install(nullptr);
}

eng::backend::Image OffscreenStage::draw() {
    eng::Director::getInstance()->mainLoop(1.0f / 60);
    eng::Director::getInstance()->drawScene();
    return eng::backend::Backend::get().render().readPixels();
}

eng::Color4B pixelAt(const eng::backend::Image& frame, int x, int yUp) {
    // Row 0 is the top: in a frame 1334 high, yUp 0 reads row 1333.
    return frame.pixel(x, frame.height - 1 - yUp);
}

}  // namespace testsupport
