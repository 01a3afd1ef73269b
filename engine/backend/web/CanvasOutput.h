#pragma once
// The page's canvas as the software device's output, for a browser that gives the
// page no WebGL: frames are drawn in the game's memory at the canvas's own size and
// only the rectangles that changed are put on the canvas through its 2D context.

#include <cstdint>
#include <vector>

#include "backend/raster/RasterOutput.h"

namespace eng::backend {

class CanvasOutput : public raster::RasterOutput {
public:
    // False when the canvas gives no 2D context either: nothing can be shown.
    bool open();
    // The canvas's size now; what it held is gone when the page resized it (the page
    // asks for a repaint then).
    raster::PixelTarget pixels() override;
    void show(const std::vector<raster::PixelRect>* onlyThese) override;

private:
    void put(const raster::PixelRect& rect);

    int width_ = 0;
    int height_ = 0;
    std::vector<raster::Pixel> pixels_;
    std::vector<std::uint32_t> rgba_;  // one rectangle in the canvas's byte order
};

}  // namespace eng::backend
