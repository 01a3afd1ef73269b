#include "core/Application.h"

#include <algorithm>
#include <cstdio>

#include "core/Director.h"
#include "core/EventDispatcher.h"

namespace eng {

namespace {
Application* current = nullptr;
// A long stall (a debugger, a suspended process) must not become one giant step.
constexpr double kMaxFrameDt = 0.25;
}  // namespace

Application::Application() { current = this; }

Application::~Application() {
    if (current == this) current = nullptr;
}

Application* Application::getInstance() { return current; }

bool Application::launch() {
    if (launched_) return true;
    launched_ = true;
    return applicationDidFinishLaunching();
}

void Application::handleInputEvent(const backend::InputEvent& event) {
    using Type = backend::InputEvent::Type;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    switch (event.type) {
        case Type::TOUCH_BEGAN: dispatcher->dispatchTouchBegan(event.touchId, event.point); break;
        case Type::TOUCH_MOVED: dispatcher->dispatchTouchMoved(event.touchId, event.point); break;
        case Type::TOUCH_ENDED: dispatcher->dispatchTouchEnded(event.touchId, event.point); break;
        case Type::TOUCH_CANCELLED:
            dispatcher->dispatchTouchCancelled(event.touchId, event.point);
            break;
        case Type::KEY_DOWN:
            dispatcher->dispatchKey(static_cast<KeyCode>(event.keyCode), true);
            break;
        case Type::KEY_UP:
            dispatcher->dispatchKey(static_cast<KeyCode>(event.keyCode), false);
            break;
        case Type::BACKGROUND:
            if (!inBackground_) {
                inBackground_ = true;
                applicationDidEnterBackground();
            }
            break;
        case Type::FOREGROUND:
            if (inBackground_) {
                inBackground_ = false;
                applicationWillEnterForeground();
            }
            break;
        case Type::QUIT:
            if (!quitRequested_) applicationWillTerminate();
            quitRequested_ = true;
            break;
        case Type::GAMEPAD: break;
    }
}

int Application::run(const RunOptions& options) {
    if (!launch()) return 1;
    Director* director = Director::getInstance();
    backend::Host& host = backend::Backend::get().host();
    director->setDrawEnabled(true);

    long frames = 0;
    double last = host.nowSeconds();
    double nextFrame = last;
    while (!quitRequested_ && !director->isEnding()) {
        backend::InputEvent event;
        while (host.pollEvent(event)) handleInputEvent(event);
        if (quitRequested_) break;

        double interval = director->getAnimationInterval();
        double now = host.nowSeconds();
        if (director->isAnimating()) {
            double dt = options.fast ? interval : std::min(now - last, kMaxFrameDt);
            director->mainLoop(static_cast<float>(dt));
            ++frames;
            if (options.maxFrames >= 0 && frames >= options.maxFrames) break;
        }
        last = now;
        if (!options.fast) {
            nextFrame = std::max(nextFrame + interval, now);
            double wait = nextFrame - host.nowSeconds();
            if (wait > 0) host.sleepSeconds(wait);
        }
    }

    int status = 0;
    if (!options.screenshotPath.empty()) {
        std::string error;
        if (!writeScreenshot(options.screenshotPath, error)) {
            std::fprintf(stderr, "screenshot failed: %s\n", error.c_str());
            status = 1;
        }
    }
    Director::destroyInstance();
    return status;
}

bool Application::writeScreenshot(const std::string& path, std::string& error) {
    Director::getInstance()->drawScene();
    backend::Image pixels = backend::Backend::get().render().readPixels();
    if (pixels.empty()) {
        error = "nothing was drawn to read back";
        return false;
    }
    if (!backend::Backend::get().images().savePng(pixels, path)) {
        error = "could not write " + path;
        return false;
    }
    return true;
}

}  // namespace eng
