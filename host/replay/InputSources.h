#pragma once
// InputSources: the host the game sees. It stands between the machine's host and
// the application and decides where each frame's input comes from: live events
// first (while replaying, only the window's close), then the recording's events due
// at this frame, then the built-in player's taps. Each event handed on is given to
// the recorder, and a hook runs once at the start of every frame's input.

#include <functional>
#include <memory>
#include <string>

#include "backend/Backend.h"

class Recorder;

class InputSources : public eng::backend::Host {
public:
    // The built-in player's side: the next event for the frame about to run, false when
    // it has nothing more this frame.
    using EventFeed = std::function<bool(eng::backend::InputEvent&)>;

    // recorder (not owned) must outlive this.
    explicit InputSources(Recorder& recorder) : recorder_(recorder) {}

    // Wraps inner so that its host is this one; this must outlive the result.
    std::unique_ptr<eng::backend::Backend> wrap(std::unique_ptr<eng::backend::Backend> inner);
    // Asks player (may be empty) for events after the others each frame.
    void setAutoPlayer(EventFeed player) { player_ = std::move(player); }
    // Runs at the first poll of each frame, before any of its input (the state hash).
    void setFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }

    bool open(const eng::backend::WindowOptions& options, std::string& error) override;
    void close() override;
    bool pollEvent(eng::backend::InputEvent& event) override;
    double nowSeconds() override;
    void sleepSeconds(double seconds) override;
    // Waits in the inner host only when input comes from there alone: the built-in
    // player or a replay with events still to come counts input by frames. (A recording
    // may wait: an idle wait steps no frame, so its events keep their frame numbers.)
    bool waitEvent(double timeoutSeconds) override;
    std::optional<bool> askYesNo(const eng::backend::YesNoQuestion& question) override;
    void setLastWords(std::function<void()> lastWords) override;
    eng::KeyRepeat keyRepeat() const override;

private:
    bool hand(const eng::backend::InputEvent& event, unsigned long frame,
              eng::backend::InputEvent& out);

    Recorder& recorder_;
    eng::backend::Host* inner_ = nullptr;
    EventFeed player_;
    std::function<void()> frameHook_;
    unsigned long lastFrame_ = ~0UL;
    bool liveDrained_ = false;  // the window had nothing more in this round of asking
};
