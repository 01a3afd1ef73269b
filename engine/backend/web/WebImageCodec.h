#pragma once
// Pictures decoded by the browser. Decoding there is asynchronous, so the page
// decodes every picture of the resources before the game starts (web_images.js)
// and load() names one: its pixels stay in the page's bitmap (Image::held), which
// WebRenderDevice uploads to WebGL without copying them through the game's memory.

#include "backend/Backend.h"

namespace eng::backend {

class WebImageCodec : public ImageCodec {
public:
    // Empty when the page has no decoded picture at path (missing or broken file).
    Image load(const std::string& path) override;
    // A page has no folder to write to; false with a message.
    bool savePng(const Image& image, const std::string& path) override;
};

}  // namespace eng::backend
