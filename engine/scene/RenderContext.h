#pragma once
// RenderContext: turns node-space quads into the frame's display list (draws in
// design points) while the running scene is visited.

#include <cstdint>

#include "backend/Backend.h"
#include "base/Types.h"
#include "scene/DisplayList.h"

namespace eng {

class RenderContext {
public:
    explicit RenderContext(DisplayList& list) : list_(list) {}

    // Draws source (texture pixels, y down) over the node-space rectangle quad.
    void drawTexture(backend::TextureId texture, const Rect& source, const Rect& quad,
                     const AffineTransform& transform, Color4B modulate, bool flipX = false,
                     bool flipY = false);
    void drawSolidRect(const Rect& quad, const AffineTransform& transform, Color4B color);
    // Clips to the world-space bounds of quad under transform until popClip.
    void pushClip(const Rect& quad, const AffineTransform& transform);
    void popClip();

private:
    DisplayList& list_;
};

}  // namespace eng
