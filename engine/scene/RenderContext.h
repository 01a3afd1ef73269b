#pragma once
// RenderContext: turns node-space quads into draw calls for the backend while
// the running scene is visited.

#include <cstdint>

#include "backend/Backend.h"
#include "base/Types.h"

namespace eng {

class RenderContext {
public:
    explicit RenderContext(backend::RenderDevice& device) : device_(device) {}

    // Draws source (texture pixels, y down) over the node-space rectangle quad.
    void drawTexture(backend::TextureId texture, const Rect& source, const Rect& quad,
                     const AffineTransform& transform, Color4B modulate, bool flipX = false,
                     bool flipY = false);
    void drawSolidRect(const Rect& quad, const AffineTransform& transform, Color4B color);
    // Clips to the world-space bounds of quad under transform until popClip.
    void pushClip(const Rect& quad, const AffineTransform& transform);
    void popClip();

    backend::RenderDevice& device() { return device_; }

private:
    backend::RenderDevice& device_;
};

}  // namespace eng
