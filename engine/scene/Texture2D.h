#pragma once
// Texture2D: a picture uploaded to the render device. It keeps no copy of the
// pixels; an empty picture gives a texture of size 0 with id 0, which draws
// nothing. Release textures before replacing the backend that made them.

#include "backend/Backend.h"
#include "base/Ref.h"
#include "base/Types.h"

namespace eng {

class Texture2D : public Ref {
public:
    // Uploads image through the installed backend (create convention).
    static Texture2D* create(const backend::Image& image);
    bool init(const backend::Image& image);
    ~Texture2D() override;

    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    // In points, which are pixels for textures.
    Size getContentSize() const;
    // The backend's texture; 0 when there is nothing to draw.
    backend::TextureId getId() const { return id_; }

protected:
    Texture2D() = default;

private:
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    backend::TextureId id_ = 0;
};

}  // namespace eng
