#include "support/FixedImageBackend.h"

#include <memory>

namespace fuzzing {

void FixedImageBackend::install() {
    eng::backend::Backend::install(std::make_unique<FixedImageBackend>());
}

eng::backend::Image FixedImageBackend::Codec::load(const std::string&) {
    // Made once: filling 16 MB for every load would be most of a run's time.
    static const eng::backend::Image picture =
        eng::backend::Image::filled(kSide, kSide, {255, 255, 255, 255});
    return picture;
}

}  // namespace fuzzing
