#pragma once
// Pictures decoded by the browser. Decoding there is asynchronous, so the page
// decodes every picture of the resources before the game starts (web_images.js)
// and load() names one: its pixels stay in the page's bitmap (Image::held), which
// WebRenderDevice uploads to WebGL without copying them through the game's memory.
// Drawing in software, or softening a backdrop, needs the pixels themselves: those
// are copied out of the bitmap.

#include "backend/Backend.h"

namespace eng::backend {

class WebImageCodec : public ImageCodec {
public:
    // Empty when the page has no decoded picture at path (missing or broken file).
    Image load(const std::string& path) override;
    // Empty as load() is, and when the page cannot read the bitmap back.
    Image loadPixels(const std::string& path) override;
    // From now on load() gives the pixels too (the software device draws from them).
    void loadWithPixels() { withPixels_ = true; }
    // A page has no folder to write to; false with a message.
    bool savePng(const Image& image, const std::string& path) override;

private:
    bool withPixels_ = false;
};

}  // namespace eng::backend
