#pragma once
// Decodes PNG and JPEG files with SDL_image and writes PNG screenshots.

#include "backend/Backend.h"

namespace eng::backend {

class SdlImageCodec : public ImageCodec {
public:
    ~SdlImageCodec() override;

    // Straight RGBA; empty for a missing or undecodable file.
    // Only PNG, JPEG and BMP files of at most kMaxPictureSide
    // pixels a side, checked in their header before anything is decoded.
    Image load(const std::string& path) override;
    Image loadExplained(const std::string& path, std::string& problem) override;
    static constexpr int kMaxPictureSide = 4096;
    // Through the safe writer (io/AtomicFile): a failed write never destroys an earlier
    // file, and nothing but a regular file is written; false when the image is empty or
    // the write fails (with a line on stderr).
    bool savePng(const Image& image, const std::string& path) override;
    bool encodePng(const Image& image, std::string& png) override;
    // Unloads the decoders; the next load or save starts them again.
    void shutdown();

private:
    void start();
    bool started_ = false;
};

}  // namespace eng::backend
