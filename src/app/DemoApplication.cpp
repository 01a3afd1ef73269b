/*
 * Opens a view if the Director has none, sets the frame rate and a 750 by 1334 design area, and
 * runs the demonstration scene. Leaving the foreground stops frames and audio, and returning
 * restarts both.
 */
#include "app/DemoApplication.h"

#include "app/DemoScene.h"
#include "audio/AudioEngine.h"
#include "core/Director.h"
#include "core/View.h"

namespace cubetumble {

bool DemoApplication::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    if (!director->getView()) {
        eng::View* view = eng::View::create("Cubetumble");
        if (!view) return false;
        director->setView(view);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    // EXACT_FIT scales width and height separately, so a window of another shape stretches the
    // picture.
    director->getView()->setDesignResolutionSize(750, 1334, eng::ResolutionPolicy::EXACT_FIT);
    director->runWithScene(DemoScene::create());
    return true;
}

void DemoApplication::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::AudioEngine::pauseAll();
}

void DemoApplication::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::AudioEngine::resumeAll();
}

}  // namespace cubetumble
