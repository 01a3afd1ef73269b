#include "replay/InputSources.h"

#include "core/Director.h"
#include "replay/Recorder.h"

namespace {
using Type = eng::backend::InputEvent::Type;

// Forwards every service to the machine's backend, except input, which InputSources owns.
class SourcedBackend : public eng::backend::Backend {
public:
    SourcedBackend(std::unique_ptr<Backend> inner, InputSources& host)
        : inner_(std::move(inner)), host_(host) {}
    eng::backend::RenderDevice& render() override { return inner_->render(); }
    eng::backend::ImageCodec& images() override { return inner_->images(); }
    eng::backend::TextRasterizer& text() override { return inner_->text(); }
    eng::backend::AudioDevice& audio() override { return inner_->audio(); }
    eng::backend::Host& host() override { return host_; }

private:
    std::unique_ptr<Backend> inner_;
    InputSources& host_;
};
}  // namespace

std::unique_ptr<eng::backend::Backend> InputSources::wrap(
    std::unique_ptr<eng::backend::Backend> inner) {
    inner_ = &inner->host();
    return std::make_unique<SourcedBackend>(std::move(inner), *this);
}

bool InputSources::open(const eng::backend::WindowOptions& options, std::string& error) {
    return inner_->open(options, error);
}

void InputSources::close() { inner_->close(); }

double InputSources::nowSeconds() { return inner_->nowSeconds(); }

void InputSources::sleepSeconds(double seconds) { inner_->sleepSeconds(seconds); }

eng::KeyRepeat InputSources::keyRepeat() const { return inner_->keyRepeat(); }

std::optional<bool> InputSources::askYesNo(const eng::backend::YesNoQuestion& question) {
    return inner_->askYesNo(question);
}

void InputSources::setLastWords(std::function<void()> lastWords) {
    inner_->setLastWords(std::move(lastWords));
}

bool InputSources::pollEvent(eng::backend::InputEvent& event) {
    const unsigned long frame = eng::Director::getInstance()->getTotalFrames();
    if (frame != lastFrame_) {
        lastFrame_ = frame;
        if (frameHook_) frameHook_();
    }
    // Within one round of asking (until false comes back) the window is asked until it
    // has nothing more, not again after each of the player's or the recording's events:
    // every ask reads the display's socket.
    eng::backend::InputEvent live;
    while (!liveDrained_ && inner_->pollEvent(live)) {
        // A replay ignores the player, but closing the window still closes it.
        if (!recorder_.replaying() || live.type == Type::QUIT) return hand(live, frame, event);
    }
    liveDrained_ = true;
    eng::backend::InputEvent next;
    if (recorder_.nextReplayed(frame, next)) return hand(next, frame, event);
    if (player_ && player_(next)) return hand(next, frame, event);
    liveDrained_ = false;  // the round is over: the next one starts with the window
    return false;
}

bool InputSources::waitEvent(double timeoutSeconds) {
    if (player_ || recorder_.replayPending()) return false;
    return inner_->waitEvent(timeoutSeconds);
}

bool InputSources::hand(const eng::backend::InputEvent& event, unsigned long frame,
                        eng::backend::InputEvent& out) {
    recorder_.record(frame, event);
    out = event;
    return true;
}
