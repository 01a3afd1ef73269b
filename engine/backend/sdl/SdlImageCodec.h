#pragma once
// Decodes PNG and JPEG files with SDL_image and writes PNG screenshots.

#include "backend/Backend.h"

namespace eng::backend {

class SdlImageCodec : public ImageCodec {
public:
    ~SdlImageCodec() override;

    // Straight RGBA; empty for a missing or undecodable file.
    Image load(const std::string& path) override;
    // Writes beside the target and renames over it, so a failed write never
    // destroys an earlier file; false when the image is empty or the write fails.
    bool savePng(const Image& image, const std::string& path) override;
    // Unloads the decoders; the next load or save starts them again.
    void shutdown();

private:
    void start();
    bool started_ = false;
};

}  // namespace eng::backend
