#pragma once
// The SDL2 services. This header keeps SDL out of whoever includes it.

#include <memory>

#include "backend/Backend.h"

namespace eng::backend {

class SdlAudioDevice;
class SdlHost;
class SdlImageCodec;
class SdlRenderDevice;
class SdlTextRasterizer;
namespace raster {
class RasterRenderDevice;
}

class SdlBackend : public Backend {
public:
    SdlBackend();
    // Closes the host and every service still open.
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    RenderDevice& render() override;
    ImageCodec& images() override;
    TextRasterizer& text() override;
    AudioDevice& audio() override;
    Host& host() override;

private:
    std::unique_ptr<SdlRenderDevice> render_;
    std::unique_ptr<raster::RasterRenderDevice> raster_;
    std::unique_ptr<SdlImageCodec> images_;
    std::unique_ptr<SdlTextRasterizer> text_;
    std::unique_ptr<SdlAudioDevice> audio_;
    std::unique_ptr<SdlHost> host_;  // last: it closes the others on the way out
};

// A fresh set of SDL services; nothing opens until the host is opened or a
// service is first used.
std::unique_ptr<Backend> createSdlBackend();

}  // namespace eng::backend
