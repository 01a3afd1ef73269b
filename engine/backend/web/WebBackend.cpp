#include "backend/web/WebBackend.h"

#include <emscripten.h>

#include <cstdio>

#include "backend/MachineBackend.h"
#include "backend/raster/RasterRenderDevice.h"
#include "backend/web/CanvasOutput.h"
#include "backend/web/WebAudioDevice.h"
#include "backend/web/WebHost.h"
#include "backend/web/WebImageCodec.h"
#include "backend/web/WebRenderDevice.h"
#include "backend/web/WebStoreFiles.h"
#include "backend/web/WebTextRasterizer.h"

namespace eng::backend {

namespace {
// Tells the page how the game draws: "none" has it tell the player, in the page's
// language, that this browser cannot show the game.
EM_JS(void, web_drawing_with, (const char* kind),
      { Module.web.page.drawingWith(UTF8ToString(kind)); });
}  // namespace

WebBackend::WebBackend()
    : images_(std::make_unique<WebImageCodec>()),
      text_(std::make_unique<WebTextRasterizer>()),
      audio_(std::make_unique<WebAudioDevice>()),
      host_(std::make_unique<WebHost>()),
      storeFiles_(std::make_unique<WebStoreFiles>()) {
    FileOps::install(storeFiles_.get());
}

WebBackend::~WebBackend() {
    FileOps::install(nullptr);
    audio_->shutdown();
    host_->close();
    render_.reset();  // before the canvas it may draw on
}

void WebBackend::chooseDrawing() {
    auto webgl = std::make_unique<WebRenderDevice>();
    if (webgl->start()) {
        render_ = std::move(webgl);
        web_drawing_with("webgl");
        return;
    }
    webgl.reset();
    auto software = std::make_unique<raster::RasterRenderDevice>();
    canvas_ = std::make_unique<CanvasOutput>();
    if (canvas_->open()) {
        std::fprintf(stderr, "drawing: in software on the canvas's 2D context\n");
        software->attach(canvas_.get());
        web_drawing_with("software");
    } else {
        std::fprintf(stderr, "drawing: the canvas has neither WebGL nor a 2D context\n");
        web_drawing_with("none");
    }
    images_->loadWithPixels();
    render_ = std::move(software);
}

RenderDevice& WebBackend::render() {
    if (!render_) chooseDrawing();
    return *render_;
}

ImageCodec& WebBackend::images() {
    // Whether a picture needs its pixels depends on who draws it.
    if (!render_) chooseDrawing();
    return *images_;
}

TextRasterizer& WebBackend::text() { return *text_; }
AudioDevice& WebBackend::audio() { return *audio_; }
Host& WebBackend::host() { return *host_; }

std::unique_ptr<Backend> createMachineBackend() { return std::make_unique<WebBackend>(); }

}  // namespace eng::backend
