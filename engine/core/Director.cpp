#include "core/Director.h"

#include "actions/ActionManager.h"
#include "backend/BackdropImage.h"
#include "backend/Backend.h"
#include "base/AutoreleasePool.h"
#include "core/EventDispatcher.h"
#include "core/Scheduler.h"
#include "core/View.h"
#include "io/FileUtils.h"
#include "scene/DamageRegion.h"
#include "scene/MarginVeil.h"
#include "scene/RenderContext.h"
#include "scene/Scene.h"

namespace eng {

namespace {
Director* instance = nullptr;
// Actions step before every scheduled call of the frame.
constexpr int kActionManagerPriority = -1000000;
}  // namespace

Director* Director::getInstance() {
    if (!instance) instance = new Director();
    return instance;
}

bool Director::hasInstance() { return instance != nullptr; }

void Director::destroyInstance() {
    if (!instance) {
        AutoreleasePool::current().drain();
        return;
    }
    instance->shutdown();
    delete instance;
    instance = nullptr;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {
    ActionManager* actions = actionManager_.get();
    scheduler_->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions,
                               kActionManagerPriority, false);
}

Director::~Director() = default;

void Director::shutdown() {
    eventDispatcher_->setSceneRoot(nullptr);
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    if (runningScene_) {
        Scene* old = runningScene_;
        if (old->isRunning()) old->onExit();
        old->cleanup();
        runningScene_ = nullptr;
        eventDispatcher_->setSceneRoot(nullptr);
        old->release();
    }
    if (view_) {
        view_->release();
        view_ = nullptr;
    }
    if (!backdropShown_.empty()) backend::Backend::get().render().setBackdrop({});
    backdropShown_.clear();
    AutoreleasePool::current().drain();
    eventDispatcher_->removeAllEventListeners();
    actionManager_->removeAllActions();
    AutoreleasePool::current().drain();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    runningScene_ = scene;
    eventDispatcher_->setSceneRoot(scene);
    markDirty();
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    if (nextScene_) nextScene_->release();
    nextScene_ = scene;
    // Input from now on belongs to the scene that comes: the leaving one, still on stage
    // until the swap, must not act on a second tap or key of the same frame. The new
    // scene hears nothing either until it enters.
    eventDispatcher_->setSceneRoot(nextScene_);
}

void Director::swapScene() {
    Scene* old = runningScene_;
    runningScene_ = nextScene_;
    nextScene_ = nullptr;
    eventDispatcher_->setSceneRoot(runningScene_);
    markDirty();
    if (old) {
        old->onExit();
        old->cleanup();
        old->release();
    }
    runningScene_->onEnter();
}

void Director::setView(View* view) {
    assignRetained(view_, view);
    if (view_) setWinSize(view_->getDesignResolutionSize());
    markDirty();
}

void Director::setWinSize(const Size& size) {
    if (size == winSize_) return;
    winSize_ = size;
    markDirty();
}

void Director::setClearColor(Color4B color) {
    if (color == clearColor_) return;
    clearColor_ = color;
    markDirty();
}

void Director::setDisplayStats(bool show) {
    if (show == displayStats_) return;
    displayStats_ = show;
    markDirty();
}

void Director::setDrawEnabled(bool enabled) {
    // What is on screen was not kept up while drawing was off.
    if (enabled && !drawEnabled_) markDirty();
    drawEnabled_ = enabled;
}

void Director::updateBackdrop(backend::RenderDevice& device) {
    if (!device.hasMargins()) return;
    device.setMarginVeil(marginVeilOf(runningScene_, winSize_));
    const std::string& wanted = runningScene_ ? runningScene_->getBackdropPicture() : "";
    // Decoding a picture is not free: once for each picture shown.
    if (wanted == backdropShown_) return;
    backdropShown_ = wanted;
    backend::Image picture;
    if (!wanted.empty()) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(wanted);
        if (!path.empty()) picture = backend::Backend::get().images().loadPixels(path);
    }
    device.setBackdrop(backend::softenForBackdrop(picture));
}

double Director::secondsUntilWork() const {
    if (nextScene_ || (dirty_ && drawEnabled_)) return 0;
    if (actionManager_->hasActionsToStep()) return 0;
    return scheduler_->secondsUntilNextCall(actionManager_.get());
}

void Director::mainLoop(float dt) {
    if (nextScene_) swapScene();
    scheduler_->update(dt);
    if (backend::Backend::get().render().takeRepaintRequest()) {
        repaintOwed_ = true;
        markDirty();
    }
    if (drawEnabled_ && dirty_) drawScene();
    ++totalFrames_;
    AutoreleasePool::current().drain();
}

void Director::drawScene() {
    // Cleared first: a change made while drawing still draws next frame.
    dirty_ = false;
    ++drawnFrames_;
    backend::RenderDevice& device = backend::Backend::get().render();
    device.setDesignSize(winSize_);
    updateBackdrop(device);
    next_.clear();
    if (runningScene_) {
        RenderContext context(next_);
        runningScene_->visit(context, AffineTransform::identity(), 255);
    }
    drawFrame(device);
    std::swap(shown_, next_);
    shownValid_ = true;
    shownClear_ = clearColor_;
    shownSize_ = winSize_;
}

bool Director::canDrawPartially(backend::RenderDevice& device) {
    bool repaint = device.takeRepaintRequest() || repaintOwed_;
    repaintOwed_ = false;
    // The backdrop and its veil ask for a whole frame when they change. With margins SDL's
    // renderer stretches every copy, which a region's edge would cut: its frames are whole
    // then; a device that cuts every draw exactly redraws parts of the design area alone.
    bool marginsAllowParts = !device.hasMargins() || device.cutsEveryDraw();
    return partialRedraw_ && !repaint && device.keepsFrame() && marginsAllowParts && shownValid_ &&
           shownClear_ == clearColor_ && shownSize_ == winSize_;
}

void Director::drawFrame(backend::RenderDevice& device) {
    Rect area(0, 0, winSize_.width, winSize_.height);
    if (!canDrawPartially(device)) {
        device.beginFrame(clearColor_);
        next_.play(device);
        device.endFrame();
        lastRedrawnArea_ = winSize_.width * winSize_.height;
        return;
    }
    bool cutsEveryDraw = device.cutsEveryDraw();
    DamageRegion damage = DamageRegion::between(
        shown_, next_, area,
        cutsEveryDraw ? DamageRegion::Cuts::EVERY_DRAW : DamageRegion::Cuts::ONLY_CUTTABLE_DRAWS);
    device.beginPartialFrame();
    // Where an opaque draw covers most of a region (a board over the screen's
    // background), the part it covers is drawn apart, without what lies under it.
    std::vector<Rect> tiles;
    for (const Rect& rect : damage.rects()) {
        if (cutsEveryDraw)
            next_.tilesOf(device, rect, tiles);
        else
            tiles.assign(1, rect);
        for (const Rect& tile : tiles) {
            device.beginRegion(tile, clearColor_);
            next_.playWithin(device, tile);
            device.endRegion();
        }
    }
    device.endFrame();
    lastRedrawnArea_ = damage.area();
}

}  // namespace eng
