/*
 * Measures where the time goes between process start and the end of the first frame, and prints it
 * by phase. wrap puts a TimedBackend around the machine's backend; its services forward each call,
 * and those that belong to a phase hold a Timed object that reports its lifetime to
 * StartupTrace::add. The first endFrame leads to frameEnded, which prints the sums and sets
 * finished_, after which add ignores what it is given. The calls keep passing through the wrappers
 * for as long as the backend lives, so the trace must outlive it.
 */
#include "watch/StartupTrace.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using eng::backend::Backend;
using Phase = StartupTrace::Phase;

// Indexed by the value of Phase, so the order must follow the enum. The assertion below catches a
// missing or extra name, but not two that are swapped.
constexpr const char* kPhaseNames[] = {
    "window", "image-decode", "texture-upload", "font-open", "text-raster", "audio", "first-draw",
};
static_assert(std::size(kPhaseNames) == static_cast<std::size_t>(Phase::COUNT));

double millisecondsBetween(std::chrono::steady_clock::time_point from,
                           std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The loader's work before main (mapping and relocating every library) is CPU-bound,
// so the CPU time spent when main starts stands for the time from exec to main.
double cpuMillisecondsSoFar() {
    // Sums user and system time over all threads of the process: 1 s and 250000 us count as 1250
    // ms. If the call fails the result is 0, and the report goes on without that share.
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Adds the time of its own life to a phase.
class Timed {
public:
    Timed(StartupTrace& trace, Phase phase)
        : trace_(trace), phase_(phase), start_(std::chrono::steady_clock::now()) {}
    ~Timed() {
        auto end = std::chrono::steady_clock::now();
        // add takes seconds, so 2.5 ms goes in as 0.0025; print turns it back into milliseconds.
        trace_.add(phase_, millisecondsBetween(start_, end) / 1e3);
    }
    // A copy would report the same stretch of time a second time when it is destroyed.
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    StartupTrace& trace_;
    Phase phase_;
    std::chrono::steady_clock::time_point start_;
};

// The machine's device is asked for at each call: which one draws is settled when
// the host opens.
class TimedRender : public eng::backend::RenderDevice {
public:
    TimedRender(Backend& machine, StartupTrace& trace) : machine_(machine), trace_(trace) {}
    void setDesignSize(eng::Size designSize) override { inner().setDesignSize(designSize); }
    void setBackdrop(const eng::backend::Image& picture) override { inner().setBackdrop(picture); }
    void setMarginVeil(eng::Color4B veil) override { inner().setMarginVeil(veil); }
    bool hasMargins() override { return inner().hasMargins(); }
    eng::backend::TextureId createTexture(const eng::backend::Image& image) override {
        // Counted as upload even when the texture is made between beginFrame and endFrame. The
        // time the game itself spends between those calls belongs to no phase and ends up in
        // "other".
        Timed timed(trace_, Phase::TEXTURE_UPLOAD);
        return inner().createTexture(image);
    }
    void destroyTexture(eng::backend::TextureId texture) override {
        inner().destroyTexture(texture);
    }
    void beginFrame(eng::Color4B clear) override {
        Timed timed(trace_, Phase::FIRST_DRAW);
        inner().beginFrame(clear);
    }
    void drawTexturedQuad(eng::backend::TextureId texture, const eng::Rect& source,
                          const eng::Vec2 corners[4], eng::Color4B modulate) override {
        Timed timed(trace_, Phase::FIRST_DRAW);
        inner().drawTexturedQuad(texture, source, corners, modulate);
    }
    void drawSolidQuad(const eng::Vec2 corners[4], eng::Color4B color) override {
        Timed timed(trace_, Phase::FIRST_DRAW);
        inner().drawSolidQuad(corners, color);
    }
    void pushClip(const eng::Rect& designRect) override { inner().pushClip(designRect); }
    void popClip() override { inner().popClip(); }
    void endFrame() override {
        {
            // The inner block ends this timer before frameEnded runs. Without it the time of
            // endFrame would reach add after finished_ was set, and be dropped from the report.
            Timed timed(trace_, Phase::FIRST_DRAW);
            inner().endFrame();
        }
        trace_.frameEnded();
    }
    eng::backend::Image readPixels() override { return inner().readPixels(); }
    int drawCallsLastFrame() const override { return inner().drawCallsLastFrame(); }

private:
    // Can be const because machine_ is a reference, which lets the const drawCallsLastFrame use it
    // too.
    RenderDevice& inner() const { return machine_.render(); }

    Backend& machine_;
    StartupTrace& trace_;
};

// Times the three ways of loading a picture. Writing PNGs is forwarded untimed, as there is no
// phase for it.
class TimedImages : public eng::backend::ImageCodec {
public:
    TimedImages(ImageCodec& inner, StartupTrace& trace) : inner_(inner), trace_(trace) {}
    eng::backend::Image load(const std::string& path) override {
        Timed timed(trace_, Phase::IMAGE_DECODE);
        return inner_.load(path);
    }
    eng::backend::Image loadExplained(const std::string& path, std::string& problem) override {
        Timed timed(trace_, Phase::IMAGE_DECODE);
        return inner_.loadExplained(path, problem);
    }
    eng::backend::Image loadPixels(const std::string& path) override {
        Timed timed(trace_, Phase::IMAGE_DECODE);
        return inner_.loadPixels(path);
    }
    bool savePng(const eng::backend::Image& image, const std::string& path) override {
        return inner_.savePng(image, path);
    }
    bool encodePng(const eng::backend::Image& image, std::string& png) override {
        return inner_.encodePng(image, png);
    }

private:
    ImageCodec& inner_;
    StartupTrace& trace_;
};

class TimedText : public eng::backend::TextRasterizer {
public:
    TimedText(TextRasterizer& inner, StartupTrace& trace) : inner_(inner), trace_(trace) {}
    eng::backend::FontId openFont(const std::string& path, int pixelSize) override {
        Timed timed(trace_, Phase::FONT_OPEN);
        return inner_.openFont(path, pixelSize);
    }
    eng::backend::FontMetrics metrics(eng::backend::FontId font) override {
        // Counted with opening the font, while measuring a string below counts as text work.
        Timed timed(trace_, Phase::FONT_OPEN);
        return inner_.metrics(font);
    }
    int measureWidth(eng::backend::FontId font, const std::string& utf8) override {
        Timed timed(trace_, Phase::TEXT_RASTER);
        return inner_.measureWidth(font, utf8);
    }
    eng::backend::Image renderLine(eng::backend::FontId font, const std::string& utf8,
                                   eng::Color4B fill, int outlineWidth,
                                   eng::Color4B outlineColor) override {
        Timed timed(trace_, Phase::TEXT_RASTER);
        return inner_.renderLine(font, utf8, fill, outlineWidth, outlineColor);
    }

private:
    TextRasterizer& inner_;
    StartupTrace& trace_;
};

// Only play and stop are timed. Time spent in the other calls shows up under "other" in the
// report.
class TimedAudio : public eng::backend::AudioDevice {
public:
    TimedAudio(AudioDevice& inner, StartupTrace& trace) : inner_(inner), trace_(trace) {}
    int play(const std::string& path, bool loop, float volume) override {
        Timed timed(trace_, Phase::AUDIO);
        return inner_.play(path, loop, volume);
    }
    void stop(int handle) override {
        Timed timed(trace_, Phase::AUDIO);
        inner_.stop(handle);
    }
    void stopAll() override { inner_.stopAll(); }
    void pauseAll() override { inner_.pauseAll(); }
    void resumeAll() override { inner_.resumeAll(); }
    bool isPlaying(int handle) override { return inner_.isPlaying(handle); }
    void shutdown() override { inner_.shutdown(); }

private:
    AudioDevice& inner_;
    StartupTrace& trace_;
};

class TimedHost : public eng::backend::Host {
public:
    // Holds both devices: machine_ leads to the one the real host talks to, timedRender_ is the
    // one the game sees. pollEvent carries repaint requests from the first to the second.
    TimedHost(Backend& machine, eng::backend::RenderDevice& timedRender, StartupTrace& trace)
        : inner_(machine.host()), machine_(machine), timedRender_(timedRender), trace_(trace) {}
    bool open(const eng::backend::WindowOptions& options, std::string& error) override {
        Timed timed(trace_, Phase::WINDOW);
        return inner_.open(options, error);
    }
    void close() override { inner_.close(); }
    bool pollEvent(eng::backend::InputEvent& event) override {
        // Polling comes first, so a repaint asked for while the host handles its events is passed
        // on in this same call. The check does not depend on polled, since a repaint can be wanted
        // when there is no event to return.
        bool polled = inner_.pollEvent(event);
        // The host asks its own device for a repaint; the director asks the timed one.
        if (machine_.render().takeRepaintRequest()) timedRender_.requestRepaint();
        return polled;
    }
    double nowSeconds() override { return inner_.nowSeconds(); }
    void sleepSeconds(double seconds) override { inner_.sleepSeconds(seconds); }
    bool waitEvent(double timeoutSeconds) override { return inner_.waitEvent(timeoutSeconds); }
    eng::KeyRepeat keyRepeat() const override { return inner_.keyRepeat(); }
    std::optional<bool> askYesNo(const eng::backend::YesNoQuestion& question) override {
        return inner_.askYesNo(question);
    }
    void setLastWords(std::function<void()> lastWords) override {
        inner_.setLastWords(std::move(lastWords));
    }

private:
    Host& inner_;
    Backend& machine_;
    eng::backend::RenderDevice& timedRender_;
    StartupTrace& trace_;
};

// Owns the machine's backend and hands out timed views of each service.
class TimedBackend : public Backend {
public:
    TimedBackend(std::unique_ptr<Backend> inner, StartupTrace& trace)
        : inner_(std::move(inner)),
          render_(*inner_, trace),
          images_(inner_->images(), trace),
          text_(inner_->text(), trace),
          audio_(inner_->audio(), trace),
          host_(*inner_, render_, trace) {}
    eng::backend::RenderDevice& render() override { return render_; }
    eng::backend::ImageCodec& images() override { return images_; }
    eng::backend::TextRasterizer& text() override { return text_; }
    eng::backend::AudioDevice& audio() override { return audio_; }
    eng::backend::Host& host() override { return host_; }

private:
    // Must stay the first member. The wrappers below are built from references into it, so it has
    // to be constructed before them and destroyed after them. render_ likewise comes before host_,
    // which keeps a reference to it.
    std::unique_ptr<Backend> inner_;
    TimedRender render_;
    TimedImages images_;
    TimedText text_;
    TimedAudio audio_;
    TimedHost host_;
};

}  // namespace

// Only the exact value "1" turns the trace on; unset, empty or "true" leave it off.
bool StartupTrace::requested() {
    const char* value = std::getenv("CUBETUMBLE_TRACE_STARTUP");
    return value && std::strcmp(value, "1") == 0;
}

// Should be constructed as the first thing in main: the clock starts here, and the CPU time used
// so far is taken as the time before main. Work done earlier in main would be counted as loading.
StartupTrace::StartupTrace()
    : mainStart_(std::chrono::steady_clock::now()), beforeMainMs_(cpuMillisecondsSoFar()) {}

// Takes ownership of inner and has the shape of the BackendWrap that configureHost accepts. The
// returned backend keeps a reference to this trace.
std::unique_ptr<Backend> StartupTrace::wrap(std::unique_ptr<Backend> inner) {
    return std::make_unique<TimedBackend>(std::move(inner), *this);
}

// Can be called from several threads, so the sums and finished_ are touched only under the lock.
void StartupTrace::add(Phase phase, double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_) return;
    // Work on another thread overlaps the main thread's time. Kept in the same sums, it could push
    // the phases past the time that really elapsed and make "other" negative.
    auto& sums = std::this_thread::get_id() == mainThread_ ? seconds_ : elsewhere_;
    sums[static_cast<std::size_t>(phase)] += seconds;
}

// Runs after each frame, but only the first call prints.
void StartupTrace::frameEnded() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_) return;
    finished_ = true;
    // Called with the mutex held, so print must not call add or frameEnded, which would lock it
    // again.
    print();
}

// The lines from exec-to-main to "other" add up to first-frame-ms. With 15 ms before main, 120 ms
// since and 90 ms in phases, "other" is 120 - 90 = 30, and the total is 15 + 90 + 30 = 135.
void StartupTrace::print() const {
    double sinceMain = millisecondsBetween(mainStart_, std::chrono::steady_clock::now());
    double traced = 0;
    std::printf("startup-trace exec-to-main %.2f\n", beforeMainMs_);
    for (std::size_t i = 0; i < seconds_.size(); ++i) {
        std::printf("startup-trace %s %.2f\n", kPhaseNames[i], seconds_[i] * 1e3);
        traced += seconds_[i] * 1e3;
    }
    std::printf("startup-trace other %.2f\n", sinceMain - traced);
    // Beside the main thread, so not part of the sum.
    for (std::size_t i = 0; i < elsewhere_.size(); ++i) {
        // Phases with no work on other threads get no line here, whereas the main thread's phases
        // are printed even at 0.00.
        if (elsewhere_[i] > 0)
            std::printf("startup-trace %s-elsewhere %.2f\n", kPhaseNames[i], elsewhere_[i] * 1e3);
    }
    std::printf("first-frame-ms %.2f\n", beforeMainMs_ + sinceMain);
    // Every thread's CPU time to here: less disturbed by a busy machine than the clock.
    std::printf("first-frame-cpu-ms %.2f\n", cpuMillisecondsSoFar());
    // Output to a pipe or file is buffered in blocks, so without the flush a reader would not see
    // the report until much later, or not at all if the process is killed.
    std::fflush(stdout);
}
