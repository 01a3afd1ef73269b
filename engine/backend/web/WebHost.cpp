#include "backend/web/WebHost.h"

#include <emscripten.h>
#include <emscripten/html5.h>

namespace eng::backend {

namespace {
WebHost* openedHost = nullptr;

// The page side lives in web_input.js (Module.web.input).
EM_JS(int, web_open_canvas, (int designWidth, int designHeight),
      { return Module.web.input.open(designWidth, designHeight) ? 1 : 0; });
EM_JS(void, web_close_canvas, (), { Module.web.input.close(); });
EM_JS(int, web_confirm, (const char* question),
      { return window.confirm(UTF8ToString(question)) ? 1 : 0; });
}  // namespace

WebHost::WebHost() = default;

WebHost::~WebHost() { close(); }

WebHost* WebHost::opened() { return openedHost; }

bool WebHost::open(const WindowOptions& options, std::string& error) {
    if (open_) return true;
    input_.setDesignSize(options.designSize);
    if (!web_open_canvas(static_cast<int>(options.designSize.width),
                         static_cast<int>(options.designSize.height))) {
        error = "the page has no canvas to draw on";
        return false;
    }
    open_ = true;
    openedHost = this;
    return true;
}

void WebHost::close() {
    if (!open_) return;
    open_ = false;
    if (openedHost == this) openedHost = nullptr;
    web_close_canvas();
    pending_.clear();
}

bool WebHost::pollEvent(InputEvent& event) {
    if (pending_.empty()) return false;
    event = pending_.front();
    pending_.pop_front();
    return true;
}

double WebHost::nowSeconds() { return emscripten_get_now() / 1000.0; }

void WebHost::sleepSeconds(double) {}

std::optional<bool> WebHost::askYesNo(const YesNoQuestion& question) {
    return web_confirm(question.question.c_str()) != 0;
}

void WebHost::followCanvasSize() {
    int width = 0, height = 0;
    if (emscripten_get_canvas_element_size("#canvas", &width, &height) == EMSCRIPTEN_RESULT_SUCCESS)
        input_.setOutputSize(width, height);
}

void WebHost::queue(const std::optional<InputEvent>& event) {
    if (event) pending_.push_back(*event);
}

void WebHost::queueUrgently(const std::optional<InputEvent>& event) {
    if (!event) return;
    queue(event);
    if (urgent_) urgent_(*event);
}

}  // namespace eng::backend

// The page's listeners call these (web_input.js). Phases: 0 began, 1 moved, 2 ended,
// 3 cancelled; positions normalised to the canvas.
extern "C" {

EMSCRIPTEN_KEEPALIVE void cubetumble_web_finger(int phase, int id, float x, float y) {
    using eng::backend::WebHost;
    using eng::backend::WebInput;
    if (WebHost* host = WebHost::opened()) {
        host->followCanvasSize();
        host->queue(host->input().finger(static_cast<WebInput::Phase>(phase), id, x, y));
    }
}

EMSCRIPTEN_KEEPALIVE void cubetumble_web_mouse(int phase, float x, float y) {
    using eng::backend::WebHost;
    using eng::backend::WebInput;
    if (WebHost* host = WebHost::opened()) {
        host->followCanvasSize();
        host->queue(host->input().mouse(static_cast<WebInput::Phase>(phase), x, y));
    }
}

// Returns 1 when the engine knows the key, so the page can keep the browser from
// acting on it (scrolling on the arrows and space, leaving on Backspace).
EMSCRIPTEN_KEEPALIVE int cubetumble_web_key(const char* code, int down, int repeat) {
    using eng::backend::WebHost;
    using eng::backend::WebInput;
    if (WebInput::keyCodeFor(code) == 0) return 0;
    if (WebHost* host = WebHost::opened()) {
        host->queue(host->input().key(code, down != 0, repeat != 0));
    }
    return 1;
}

// The back navigation of the browser: a press and release of the back key.
EMSCRIPTEN_KEEPALIVE void cubetumble_web_back() {
    cubetumble_web_key("BrowserBack", 1, 0);
    cubetumble_web_key("BrowserBack", 0, 0);
}

// Page hidden (1) or shown again (0); handled before returning to the page.
EMSCRIPTEN_KEEPALIVE void cubetumble_web_visibility(int hidden) {
    using eng::backend::WebHost;
    if (WebHost* host = WebHost::opened()) {
        host->queueUrgently(host->input().visibility(hidden != 0));
    }
}
}
