#pragma once
// The page's services: WebGL drawing, pictures and text from the browser, Web
// Audio and the page's input. Installs the store's file calls that keep saves in
// localStorage while it is in use.

#include <memory>

#include "backend/Backend.h"

namespace eng::backend {

class WebAudioDevice;
class WebHost;
class WebImageCodec;
class WebRenderDevice;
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
    std::unique_ptr<WebRenderDevice> render_;
    std::unique_ptr<WebImageCodec> images_;
    std::unique_ptr<WebTextRasterizer> text_;
    std::unique_ptr<WebAudioDevice> audio_;
    std::unique_ptr<WebHost> host_;
    std::unique_ptr<WebStoreFiles> storeFiles_;
};

}  // namespace eng::backend
