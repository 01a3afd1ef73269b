#pragma once
// The page's services: drawing, pictures and text from the browser, Web Audio and
// the page's input. Drawing is WebGL's where the browser gives the page a context,
// else the engine's software device on the canvas's 2D context (chosen when drawing
// or a picture is first needed: pictures then carry their pixels). Installs the
// store's file calls that keep saves in localStorage while it is in use.

#include <memory>

#include "backend/Backend.h"

namespace eng::backend {

class CanvasOutput;
class WebAudioDevice;
class WebHost;
class WebImageCodec;
class WebStoreFiles;
class WebTextRasterizer;

class WebBackend : public Backend {
public:
    WebBackend();
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    RenderDevice& render() override;
    ImageCodec& images() override;
    TextRasterizer& text() override;
    AudioDevice& audio() override;
    Host& host() override;

private:
    void chooseDrawing();

    std::unique_ptr<CanvasOutput> canvas_;  // drawn on by render_ when in software
    std::unique_ptr<RenderDevice> render_;
    std::unique_ptr<WebImageCodec> images_;
    std::unique_ptr<WebTextRasterizer> text_;
    std::unique_ptr<WebAudioDevice> audio_;
    std::unique_ptr<WebHost> host_;
    std::unique_ptr<WebStoreFiles> storeFiles_;
};

}  // namespace eng::backend
