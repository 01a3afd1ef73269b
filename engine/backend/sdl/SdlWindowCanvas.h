#pragma once
// A window's own surface as the software device's output: frames are drawn on the
// pixels the window shows and only the rectangles redrawn are sent to the display.

#include <SDL.h>

#include "backend/raster/RasterOutput.h"

namespace eng::backend {

class SdlWindowCanvas : public raster::RasterOutput {
public:
    // window is not owned and must outlive the canvas.
    explicit SdlWindowCanvas(SDL_Window* window) : window_(window) {}

    // Whether window's surface has the layout the software device draws in.
    static bool suits(SDL_Window* window);

    raster::PixelTarget pixels() override;
    void show(const std::vector<raster::PixelRect>* onlyThese) override;

private:
    SDL_Window* window_;
    std::vector<SDL_Rect> rects_;
};

}  // namespace eng::backend
