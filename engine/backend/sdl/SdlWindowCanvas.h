#pragma once
// A window's own surface as the software device's output: frames are drawn on the
// pixels the window shows and only the rectangles redrawn are sent to the display.
// A surface of another layout than the device's gets the frame drawn in memory and
// converted into it, rectangle by rectangle, as it is shown.

#include <SDL.h>

#include <vector>

#include "backend/raster/RasterOutput.h"

namespace eng::backend {

class SdlWindowCanvas : public raster::RasterOutput {
public:
    // window is not owned and must outlive the canvas.
    explicit SdlWindowCanvas(SDL_Window* window) : window_(window) {}

    // Whether surface has the layout the software device draws in.
    static bool suits(const SDL_Surface* surface);

    raster::PixelTarget pixels() override;
    void show(const std::vector<raster::PixelRect>* onlyThese) override;

private:
    // The frame's rectangles converted from memory into surface.
    void convertInto(SDL_Surface* surface);

    SDL_Window* window_;
    std::vector<SDL_Rect> rects_;
    std::vector<raster::Pixel> staged_;  // the frame, for a surface of another layout
    int stagedWidth_ = 0, stagedHeight_ = 0;
};

}  // namespace eng::backend
