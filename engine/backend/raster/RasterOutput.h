#pragma once
// Where the software device's frames go: a window's own pixels, or memory.

#include <vector>

#include "backend/raster/Painter.h"

namespace eng::backend::raster {

class RasterOutput {
public:
    virtual ~RasterOutput() = default;
    // The pixels the next frame is drawn on; a window's change size with it. Empty
    // when there are none now (a minimised window).
    virtual PixelTarget pixels() = 0;
    // Shows what was drawn: the whole frame, or only the rectangles given.
    virtual void show(const std::vector<PixelRect>* onlyThese) = 0;
};

// Pixels kept in memory: for tests and measurements.
class MemoryOutput : public RasterOutput {
public:
    MemoryOutput(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {}
    PixelTarget pixels() override { return {pixels_.data(), width_, height_, width_}; }
    void show(const std::vector<PixelRect>* onlyThese) override {
        ++shown_;
        lastShown_ = onlyThese ? *onlyThese : std::vector<PixelRect>{{0, 0, width_, height_}};
    }
    int timesShown() const { return shown_; }
    const std::vector<PixelRect>& lastShown() const { return lastShown_; }

private:
    int width_, height_;
    std::vector<Pixel> pixels_;
    int shown_ = 0;
    std::vector<PixelRect> lastShown_;
};

}  // namespace eng::backend::raster
