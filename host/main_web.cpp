// The browser host: the page's entry. Takes the page's options (from its address),
// has the page restore the saved files and decode the pictures and the font, then
// starts the game and steps one frame per animation frame of the browser. Also the
// page's test hooks: the game's state as JSON and the frame times. As on the desktop,
// `fast` steps every frame by the fixed frame time and `frames` stops after that many
// (here the last frame stays on the page): with a seed, a state a test can repeat.

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "backend/Backend.h"
#include "backend/web/WebHost.h"
#include "cli/CommandLine.h"
#include "core/Director.h"
#include "io/UserDefault.h"
#include "page/PageHooks.h"
#include "page/PageLifecycle.h"
#include "page/PageOptions.h"
#include "platform/Log.h"
#include "player/AutoPlayer.h"
#include "replay/InputSources.h"
#include "replay/Recorder.h"
#include "services/QxTextManager.h"
#include "setup/HostSetup.h"

namespace {

constexpr const char* kResources = "/resources";
constexpr const char* kDataFolder = "/cubetumble";

// How long frames took: the game's own work in each, and the time between them.
class FrameTimes {
public:
    void add(double workMs, double intervalMs) {
        work_.push_back(workMs);
        if (intervalMs > 0) intervals_.push_back(intervalMs);
    }
    void clear() {
        work_.clear();
        intervals_.clear();
    }
    std::string json() const {
        return "{\"frames\":" + std::to_string(work_.size()) + ",\"work\":" + summary(work_) +
               ",\"interval\":" + summary(intervals_) + "}";
    }

private:
    static std::string summary(std::vector<double> values) {
        if (values.empty()) return "null";
        std::sort(values.begin(), values.end());
        double sum = 0;
        for (double v : values) sum += v;
        auto at = [&](double q) {
            return values[std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()))];
        };
        char text[200];
        std::snprintf(text, sizeof text,
                      "{\"mean\":%.3f,\"median\":%.3f,\"p95\":%.3f,\"p99\":%.3f,\"max\":%.3f}",
                      sum / values.size(), at(0.5), at(0.95), at(0.99), values.back());
        return text;
    }

    std::vector<double> work_;
    std::vector<double> intervals_;
};

// Everything the page's game needs for as long as the page lives. Made on the heap:
// main returns before the first frame.
struct Page {
    cubetumble::LaunchOptions options;
    Recorder recorder;
    InputSources sources{recorder};
    std::unique_ptr<AutoPlayer> player;
    std::unique_ptr<AppDelegate> app;
    FrameTimes times;
    double lastFrame = -1;
    long stepped = 0;
    bool firstFrameReported = false;
};
Page* page = nullptr;

EM_JS(void, web_prepare, (const char* dataFolder, const char* resources),
      { Module.web.page.prepare(UTF8ToString(dataFolder), UTF8ToString(resources)); });
EM_JS(void, web_first_frame, (), { Module.web.page.firstFrame(); });
EM_JS(void, web_ended, (int status), { Module.web.page.ended(status); });
// The frames are the page's: one per animation frame of the browser (the runtime's
// own main loop would bring all of its browser code into the download).
EM_JS(void, web_run_frames, (), { Module.web.page.runFrames(); });
EM_JS(void, web_stop_frames, (), { Module.web.page.stopFrames(); });

void finish(int status) {
    web_stop_frames();
    page->app.reset();
    cubetumble::shutdownHost();
    web_ended(status);
}

void frame() {
    double now = emscripten_get_now();
    double interval = page->lastFrame < 0 ? 0 : now - page->lastFrame;
    page->lastFrame = now;
    AppDelegate& app = *page->app;
    app.handlePendingInput();
    if (app.isFinished()) return finish(0);
    eng::Director* director = eng::Director::getInstance();
    if (!director->isAnimating()) {
        // In the background: the time away is not the game's, so the frame after it is a
        // frame long.
        page->lastFrame = -1;
        return;
    }
    double dt =
        interval > 0 && !page->options.fast ? interval / 1000.0 : director->getAnimationInterval();
    app.stepFrame(dt);
    ++page->stepped;
    page->times.add(emscripten_get_now() - now, interval);
    if (!page->firstFrameReported && director->getDrawnFrames() > 0) {
        page->firstFrameReported = true;
        web_first_frame();
    }
    if (app.isFinished()) return finish(0);
    if (page->options.frames >= 0 && page->stepped >= page->options.frames) {
        // Held where it is (the page stays, its hooks answer), not quit as the desktop does.
        web_stop_frames();
    }
}

// The text a hook returns; it stays valid until the next hook's call.
const char* keep(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

}  // namespace

int main(int argc, char** argv) {
    page = new Page;
    // The page's options come from its address: one that does not read is left out
    // (with a line in the console), never a reason not to start.
    std::vector<std::string> ignored;
    cubetumble::parsePageArguments(std::vector<std::string>(argv + 1, argv + argc), page->options,
                                   ignored);
    for (const std::string& line : ignored) std::fprintf(stderr, "%s\n", line.c_str());
    if (page->options.verbose) eng::setLogMinimumLevel(eng::LogLevel::DEBUG);
    if (page->options.dataDir.empty()) page->options.dataDir = kDataFolder;
    web_prepare(cubetumble::resolveDataDir(page->options).c_str(), kResources);
    return 0;
}

extern "C" {

// The page has restored the saved files and decoded the pictures and the font.
// Start-up comes in steps, each a task of the page's own, so none blocks it for long:
// the host, then the drawing context (WebGL takes a while to start), then the game.
EMSCRIPTEN_KEEPALIVE void cubetumble_web_configure() {
    if (!page || page->player) return;
    page->player = std::make_unique<AutoPlayer>(cubetumble::autoPlayerSettings(page->options));
    if (page->options.autoplay) {
        page->sources.setAutoPlayer([player = page->player.get()](eng::backend::InputEvent& event) {
            return player->nextEvent(event);
        });
    }
    cubetumble::configureHost(page->options, kResources,
                              [](std::unique_ptr<eng::backend::Backend> inner) {
                                  return page->sources.wrap(std::move(inner));
                              });
}

EMSCRIPTEN_KEEPALIVE void cubetumble_web_prepare_drawing() {
    if (!page || !page->player || page->app) return;
    eng::backend::RenderDevice& render = eng::backend::Backend::get().render();
    // A texture is what makes the device start WebGL; this one is not kept.
    render.destroyTexture(render.createTexture(eng::backend::Image::filled(1, 1, {})));
}

EMSCRIPTEN_KEEPALIVE void cubetumble_web_start() {
    if (!page || page->app) return;
    cubetumble_web_configure();
    page->app = std::make_unique<AppDelegate>();
    if (!page->app->launch()) {
        std::fprintf(stderr, "cubetumble: the game could not start\n");
        return finish(1);
    }
    // The page draws each frame that changed (the test driver, which also launches, does not).
    eng::Director::getInstance()->setDrawEnabled(true);
    if (eng::backend::WebHost* host = eng::backend::WebHost::opened()) {
        host->setUrgentHandler([](const eng::backend::InputEvent& event) {
            if (!page->app) return;
            if (event.type == eng::backend::InputEvent::Type::BACKGROUND) {
                cubetumble::keepGameBeforePageHides();
            }
            page->app->handlePendingInput();
        });
    }
    web_run_frames();
}

// One frame of the game, called by the page once per animation frame.
EMSCRIPTEN_KEEPALIVE void cubetumble_web_frame() {
    if (page && page->app) frame();
}

// Another tab saved the store: this one's values for the keys it has not changed since
// its last save are replaced by the saved ones.
EMSCRIPTEN_KEEPALIVE void cubetumble_web_store_changed() {
    if (page && page->app) eng::UserDefault::getInstance()->reload();
}

// A text of the game's text file for its language, for the page's own lines.
EMSCRIPTEN_KEEPALIVE const char* cubetumble_web_text(const char* key) {
    return keep(QxTextManager::getInstance()->getStringByName(key));
}

EMSCRIPTEN_KEEPALIVE void cubetumble_web_repaint() {
    eng::backend::Backend::get().render().requestRepaint();
}

EMSCRIPTEN_KEEPALIVE const char* cubetumble_web_state() {
    if (!page || !page->app) return "{\"scene\":\"starting\"}";
    return keep(cubetumble::describeGameState());
}

EMSCRIPTEN_KEEPALIVE const char* cubetumble_web_node(const char* name) {
    if (!page || !page->app) return "{\"found\":false}";
    return keep(cubetumble::describeNode(name));
}

EMSCRIPTEN_KEEPALIVE const char* cubetumble_web_frame_times() {
    return page ? keep(page->times.json()) : "{}";
}

EMSCRIPTEN_KEEPALIVE void cubetumble_web_clear_frame_times() {
    if (page) page->times.clear();
}
}
