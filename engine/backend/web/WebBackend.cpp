/*
 * Builds the browser's set of devices, owns them for its whole life and lends them out by
 * reference. Its file operations are installed globally while it exists.
 */
#include "backend/web/WebBackend.h"

#include "backend/MachineBackend.h"
#include "backend/web/WebAudioDevice.h"
#include "backend/web/WebHost.h"
#include "backend/web/WebImageCodec.h"
#include "backend/web/WebRenderDevice.h"
#include "backend/web/WebStoreFiles.h"
#include "backend/web/WebTextRasterizer.h"

namespace eng::backend {

WebBackend::WebBackend()
    : render_(std::make_unique<WebRenderDevice>()),
      images_(std::make_unique<WebImageCodec>()),
      text_(std::make_unique<WebTextRasterizer>()),
      audio_(std::make_unique<WebAudioDevice>()),
      host_(std::make_unique<WebHost>()),
      storeFiles_(std::make_unique<WebStoreFiles>()) {
    FileOps::install(storeFiles_.get());
}

WebBackend::~WebBackend() {
    // Uninstalled first, since storeFiles_ is destroyed after this body and FileOps would be left
    // with a dangling pointer. The devices are likewise still alive for the two calls below.
    FileOps::install(nullptr);
    audio_->shutdown();
    host_->close();
}

RenderDevice& WebBackend::render() { return *render_; }
ImageCodec& WebBackend::images() { return *images_; }
TextRasterizer& WebBackend::text() { return *text_; }
AudioDevice& WebBackend::audio() { return *audio_; }
Host& WebBackend::host() { return *host_; }

std::unique_ptr<Backend> createMachineBackend() { return std::make_unique<WebBackend>(); }

}  // namespace eng::backend
