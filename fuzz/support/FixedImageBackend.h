#pragma once
// FixedImageBackend: the do-nothing services, except that every image file decodes to one
// opaque picture of kSide x kSide pixels. Atlases and particle textures can then be read without
// real image decoding, which is not what these targets test.

#include "backend/NullBackend.h"

namespace fuzzing {

class FixedImageBackend : public eng::backend::NullBackend {
public:
    // Large enough for every atlas the game ships.
    static constexpr int kSide = 2048;

    // Installs a FixedImageBackend as the backend in use.
    static void install();
    eng::backend::ImageCodec& images() override { return images_; }

private:
    class Codec : public eng::backend::ImageCodec {
    public:
        // The picture, whatever path names (the caller has already found the file).
        eng::backend::Image load(const std::string& path) override;
        bool savePng(const eng::backend::Image&, const std::string&) override { return false; }
    };

    Codec images_;
};

}  // namespace fuzzing
