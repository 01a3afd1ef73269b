/*
 * Maps rectangles through a transform to four corner points and appends them to the display list
 * as textured quads, solid quads or clip bounds. Draws that would show nothing because of zero
 * alpha are dropped before they reach the list.
 */
#include "scene/RenderContext.h"

#include <algorithm>
#include <utility>

namespace eng {

namespace {
// Corners go round the rectangle from min x, min y; the flip swaps in drawTexture depend on these
// indices.
void corners(const Rect& quad, const AffineTransform& t, Vec2 out[4]) {
    out[0] = t.apply({quad.getMinX(), quad.getMinY()});
    out[1] = t.apply({quad.getMaxX(), quad.getMinY()});
    out[2] = t.apply({quad.getMaxX(), quad.getMaxY()});
    out[3] = t.apply({quad.getMinX(), quad.getMaxY()});
}
}  // namespace

void RenderContext::drawTexture(backend::TextureId texture, const Rect& source, const Rect& quad,
                                const AffineTransform& transform, Color4B modulate, bool flipX,
                                bool flipY) {
    if (texture == 0 || modulate.a == 0 || quad.size.width <= 0 || quad.size.height <= 0) return;
    Vec2 c[4];
    corners(quad, transform, c);
    // A flip swaps which corners the texture's edges land on.
    if (flipX) {
        std::swap(c[0], c[1]);
        std::swap(c[2], c[3]);
    }
    // Works on the already swapped corners, so both flips together equal a half turn.
    if (flipY) {
        std::swap(c[0], c[3]);
        std::swap(c[1], c[2]);
    }
    list_.addTexture(texture, source, c, modulate);
}

void RenderContext::drawSolidRect(const Rect& quad, const AffineTransform& transform,
                                  Color4B color) {
    if (color.a == 0) return;
    Vec2 c[4];
    corners(quad, transform, c);
    list_.addSolid(c, color);
}

void RenderContext::pushClip(const Rect& quad, const AffineTransform& transform) {
    Vec2 c[4];
    corners(quad, transform, c);
    // A turned quad clips to its upright bounding box.
    list_.pushClip(boundsOf(c));
}

void RenderContext::popClip() { list_.popClip(); }

}  // namespace eng
