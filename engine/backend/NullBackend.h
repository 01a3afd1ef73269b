/*
 * Answers backend calls at once with a fixed or default result, or with a simple counter.
 * NullBackend owns one object per service and hands out references to them, so those references
 * last as long as the backend does. State is kept only where a caller could notice it: texture
 * ids, draw counts, sound handles and the host's clock.
 */
#pragma once
// The do-nothing services: no window, no pixels, no sound, no input, and a
// clock that only moves when told. Safe defaults for logic tests and for any
// service that cannot start.

#include <limits>

#include "backend/Backend.h"

namespace eng::backend {

class NullRenderDevice : public RenderDevice {
public:
    void setDesignSize(Size) override {}
    // An empty image gets 0; others get 1, 2, 3 and so on, and destroying a texture does not free
    // its id for reuse.
    TextureId createTexture(const Image& image) override { return image.empty() ? 0 : ++lastId_; }
    void destroyTexture(TextureId) override {}
    // Draws are counted in calls_ and reach drawCallsLastFrame only at endFrame, so a query made
    // mid-frame still gives the previous frame's count.
    void beginFrame(Color4B) override { calls_ = 0; }
    void drawTexturedQuad(TextureId, const Rect&, const Vec2[4], Color4B) override { ++calls_; }
    void drawSolidQuad(const Vec2[4], Color4B) override { ++calls_; }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void endFrame() override { lastCalls_ = calls_; }
    Image readPixels() override { return {}; }
    int drawCallsLastFrame() const override { return lastCalls_; }

private:
    TextureId lastId_ = 0;
    int calls_ = 0;
    int lastCalls_ = 0;
};

class NullImageCodec : public ImageCodec {
public:
    Image load(const std::string&) override { return {}; }
    bool savePng(const Image&, const std::string&) override { return false; }
};

class NullTextRasterizer : public TextRasterizer {
public:
    FontId openFont(const std::string&, int) override { return 0; }
    FontMetrics metrics(FontId) override { return {}; }
    int measureWidth(FontId, const std::string&) override { return 0; }
    Image renderLine(FontId, const std::string&, Color4B, int, Color4B) override { return {}; }
};

class NullAudioDevice : public AudioDevice {
public:
    // Handles start at 0 and each call takes a new one, though isPlaying is false for them from
    // the start.
    int play(const std::string&, bool, float) override { return nextHandle_++; }
    void stop(int) override {}
    void stopAll() override {}
    void pauseAll() override {}
    void resumeAll() override {}
    bool isPlaying(int) override { return false; }
    void shutdown() override {}

private:
    int nextHandle_ = 0;
};

class NullHost : public Host {
public:
    bool open(const WindowOptions&, std::string&) override { return true; }
    void close() override {}
    bool pollEvent(InputEvent&) override { return false; }
    double nowSeconds() override { return now_; }
    void sleepSeconds(double seconds) override { now_ += seconds; }
    // No input ever comes: a wait is the timeout passing, and an endless one cannot be kept.
    bool waitEvent(double timeoutSeconds) override {
        // The negated comparison refuses NaN as well as infinity. A timeout of zero or less
        // returns true with the clock unmoved; 0.5 moves it on by half a second.
        if (!(timeoutSeconds < std::numeric_limits<double>::infinity())) return false;
        if (timeoutSeconds > 0) now_ += timeoutSeconds;
        return true;
    }

private:
    double now_ = 0;
};

class NullBackend : public Backend {
public:
    RenderDevice& render() override { return render_; }
    ImageCodec& images() override { return images_; }
    TextRasterizer& text() override { return text_; }
    AudioDevice& audio() override { return audio_; }
    Host& host() override { return host_; }

private:
    NullRenderDevice render_;
    NullImageCodec images_;
    NullTextRasterizer text_;
    NullAudioDevice audio_;
    NullHost host_;
};

}  // namespace eng::backend
