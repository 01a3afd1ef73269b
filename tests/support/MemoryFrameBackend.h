#pragma once
// The machine's backend with its drawing replaced by the software device on pixels
// in memory of a chosen size: the window's drawing path, run without a window.

#include <memory>

#include "backend/Backend.h"
#include "backend/raster/RasterOutput.h"
#include "backend/raster/RasterRenderDevice.h"

namespace testsupport {

class MemoryFrameBackend : public eng::backend::Backend {
public:
    MemoryFrameBackend(std::unique_ptr<eng::backend::Backend> machine, int width, int height);
    ~MemoryFrameBackend() override;

    eng::backend::RenderDevice& render() override { return device_; }
    eng::backend::ImageCodec& images() override { return machine_->images(); }
    eng::backend::TextRasterizer& text() override { return machine_->text(); }
    eng::backend::AudioDevice& audio() override { return machine_->audio(); }
    eng::backend::Host& host() override { return machine_->host(); }

private:
    std::unique_ptr<eng::backend::Backend> machine_;
    eng::backend::raster::MemoryOutput output_;
    eng::backend::raster::RasterRenderDevice device_;
};

}  // namespace testsupport
