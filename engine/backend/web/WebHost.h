#pragma once
// WebHost: the page as the engine's host. The page's event listeners hand their
// events to the exported functions in WebHost.cpp, which queue them for pollEvent;
// the browser paces frames (requestAnimationFrame), so the host never sleeps.

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "backend/Backend.h"
#include "backend/web/WebInput.h"

namespace eng::backend {

class WebHost : public Host {
public:
    WebHost();
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Finds the page's canvas, tells the page the design size (for its layout)
    // and starts listening; false when the page has no canvas.
    bool open(const WindowOptions& options, std::string& error) override;
    void close() override;
    bool pollEvent(InputEvent& event) override;
    double nowSeconds() override;
    void sleepSeconds(double seconds) override;
    // window.confirm: the page's own modal question.
    std::optional<bool> askYesNo(const YesNoQuestion& question) override;

    // The host the page's listeners feed, or null when none is open.
    static WebHost* opened();
    WebInput& input() { return input_; }
    // Tells the input the canvas's current size, before a pointer event is mapped.
    void followCanvasSize();
    void queue(const std::optional<InputEvent>& event);
    // Called for the events that cannot wait for the next frame: the page going to
    // the background stops its frames (and may be its last moment), so the game has
    // to see it at once. Set by whoever runs the frames; given the event just queued.
    void setUrgentHandler(std::function<void(const InputEvent&)> handler) {
        urgent_ = std::move(handler);
    }
    // Queues event and hands it to the urgent handler at once.
    void queueUrgently(const std::optional<InputEvent>& event);

private:
    WebInput input_;
    std::deque<InputEvent> pending_;
    std::function<void(const InputEvent&)> urgent_;
    bool open_ = false;
};

}  // namespace eng::backend
