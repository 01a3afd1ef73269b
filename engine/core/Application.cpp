#include "core/Application.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Scheduler.h"
#include "io/AtomicFile.h"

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

bool Application::isMarginTouch(const backend::InputEvent& event) {
    using Type = backend::InputEvent::Type;
    switch (event.type) {
        case Type::TOUCH_BEGAN: {
            Size area = Director::getInstance()->getWinSize();
            bool outside = !(event.point.x >= 0 && event.point.x <= area.width &&
                             event.point.y >= 0 && event.point.y <= area.height);
            if (outside)
                marginTouches_.insert(event.touchId);
            else
                marginTouches_.erase(event.touchId);
            return outside;
        }
        case Type::TOUCH_MOVED: return marginTouches_.count(event.touchId) > 0;
        case Type::TOUCH_ENDED:
        case Type::TOUCH_CANCELLED: return marginTouches_.erase(event.touchId) > 0;
        default: return false;
    }
}

void Application::handleInputEvent(const backend::InputEvent& event) {
    using Type = backend::InputEvent::Type;
    if (isMarginTouch(event)) return;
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
        case Type::QUIT: endRun(); break;
        case Type::POINTER_MOVED: dispatcher->dispatchPointerMoved(event.point); break;
        case Type::GAMEPAD: break;
    }
}

int Application::run(const RunOptions& options) {
    if (!launch()) return 1;
    Director* director = Director::getInstance();
    backend::Host& host = backend::Backend::get().host();
    director->setDrawEnabled(true);

    // The display going away or exit() ends the run as closing the window does.
    host.setLastWords([this] { endRun(); });
    long frames = 0;
    double last = host.nowSeconds();
    double nextFrame = last;
    double idleSleep = -1;  // the timeout of the idle sleep just had; negative for none
    while (!isFinished()) {
        handlePendingInput();
        if (quitRequested_) break;

        double interval = director->getAnimationInterval();
        double now = host.nowSeconds();
        double dt = options.fast ? interval : frameDt(now - last, interval, idleSleep);
        bool drew = false;
        if (director->isAnimating()) {
            drew = stepFrame(dt);
            ++frames;
        } else if (options.maxFrames >= 0) {
            // Stopped in the background, a run of a set number of frames still counts
            // them as they pass: it ends on time instead of waiting for a foreground that
            // may never come.
            ++frames;
        }
        if (options.maxFrames >= 0 && frames >= options.maxFrames) break;
        last = now;
        idleSleep = -1;
        if (options.fast) {
            // Back to back while anything advances; stopped for good, it waits like a
            // paced run instead of spinning.
            if (director->isAnimating() || options.maxFrames >= 0) continue;
            if (!host.waitEvent(std::numeric_limits<double>::infinity()))
                host.sleepSeconds(interval);
            continue;
        }
        if (!director->isAnimating() && options.maxFrames < 0) {
            // Stopped (in the background): nothing runs until the host says we are back,
            // and that time is not the game's.
            if (host.waitEvent(std::numeric_limits<double>::infinity())) {
                last = nextFrame = host.nowSeconds();
                continue;
            }
        } else if (double idle = drew ? 0 : idleSeconds(options);
                   idle > 0 && host.waitEvent(idle)) {
            idleSleep = idle;
            nextFrame = host.nowSeconds();
            continue;
        }
        nextFrame = std::max(nextFrame + interval, now);
        double wait = nextFrame - host.nowSeconds();
        if (wait > 0) host.sleepSeconds(wait);
    }

    host.setLastWords(nullptr);
    int status = 0;
    if (!options.screenshotPath.empty()) {
        std::string error;
        if (!writeScreenshot(options.screenshotPath, error)) {
            std::fprintf(stderr, "cubetumble: screenshot failed: %s\n", error.c_str());
            status = 1;
        }
    }
    Director::destroyInstance();
    return status;
}

void Application::endRun() {
    if (!quitRequested_) applicationWillTerminate();
    quitRequested_ = true;
}

void Application::handlePendingInput() {
    backend::Host& host = backend::Backend::get().host();
    backend::InputEvent event;
    while (!quitRequested_ && host.pollEvent(event)) handleInputEvent(event);
}

bool Application::stepFrame(double dt) {
    Director* director = Director::getInstance();
    unsigned long drawnBefore = director->getDrawnFrames();
    director->mainLoop(static_cast<float>(std::clamp(dt, 0.0, kMaxFrameDt)));
    return director->getDrawnFrames() != drawnBefore;
}

bool Application::isFinished() const {
    return quitRequested_ || Director::getInstance()->isEnding();
}

double Application::frameDt(double elapsed, double interval, double idleSleep) {
    if (idleSleep >= 0 && elapsed > interval) {
        // Nothing but timed calls waited through the sleep: they count it now (even if the
        // waking input stops the frame loop), and the frame itself is one frame long, so
        // what the input starts begins as smoothly as between any two frames. Sleeping
        // past the timeout (a suspended process) counts no more than a stalled frame.
        double idle = std::min(elapsed, idleSleep + kMaxFrameDt) - interval;
        Director::getInstance()->getScheduler()->skipIdleTime(idle);
        elapsed = interval;
    }
    return std::clamp(elapsed, 0.0, kMaxFrameDt);
}

double Application::idleSeconds(const RunOptions& options) {
    // A run of a set number of frames steps every one of them, on time.
    if (options.maxFrames >= 0) return 0;
    Director* director = Director::getInstance();
    double idle = director->secondsUntilWork();
    // Less than a frame away: the frame pace gets there as soon.
    return idle > director->getAnimationInterval() ? idle : 0;
}

bool Application::writeScreenshot(const std::string& path, std::string& error) {
    Director::getInstance()->drawScene();
    backend::Image pixels = backend::Backend::get().render().readPixels();
    if (pixels.empty()) {
        error = "nothing was drawn to read back";
        return false;
    }
    backend::ImageCodec& images = backend::Backend::get().images();
    std::string png;
    if (images.encodePng(pixels, png)) return AtomicFile::replace(path, png, error);
    if (!images.savePng(pixels, path)) {
        error = "could not write " + path;
        return false;
    }
    return true;
}

}  // namespace eng
