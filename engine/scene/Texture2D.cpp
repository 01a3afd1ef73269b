/*
 * Uploads a picture to the render backend and owns the resulting id until destruction, keeping
 * only the dimensions beside it.
 */
#include "scene/Texture2D.h"

namespace eng {

Texture2D* Texture2D::create(const backend::Image& image) {
    return createAutoreleased(new Texture2D(), image);
}

bool Texture2D::init(const backend::Image& image) {
    // Still a success: id_ stays 0, which the destructor skips.
    if (image.empty()) return true;
    pixelsWide_ = image.width;
    pixelsHigh_ = image.height;
    id_ = backend::Backend::get().render().createTexture(image);
    return true;
}

Texture2D::~Texture2D() {
    if (id_ != 0) backend::Backend::get().render().destroyTexture(id_);
}

Size Texture2D::getContentSize() const {
    return Size(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
}

}  // namespace eng
