/*
 * Turns textured quads into clip-space vertices, four to a quad, and builds the indices that split
 * each into two triangles. add checks neither room nor texture, so callers ask accepts first, then
 * draw and clear the batch when it refuses.
 */
#include "backend/web/QuadBatch.h"

namespace eng::backend {

void QuadBatch::add(TextureId texture, Size textureSize, const Rect& source, const Vec2 corners[4],
                    Color4B modulate) {
    if (quads() == 0) texture_ = texture;
    // An empty size counts as 1, which avoids dividing by zero.
    float tw = textureSize.width > 0 ? textureSize.width : 1;
    float th = textureSize.height > 0 ? textureSize.height : 1;
    float left = source.origin.x / tw;
    float right = (source.origin.x + source.size.width) / tw;
    float top = source.origin.y / th;
    float bottom = (source.origin.y + source.size.height) / th;
    // Texture corners in the order of the quad's corners: the source's bottom row
    // is the larger v.
    const float u[4] = {left, right, right, left};
    const float v[4] = {bottom, bottom, top, top};
    float dw = designSize_.width > 0 ? designSize_.width : 1;
    float dh = designSize_.height > 0 ? designSize_.height : 1;
    for (int i = 0; i < 4; ++i) {
        QuadVertex vertex;
        // With a design width of 800, x of 0, 400 and 800 become -1, 0 and 1.
        vertex.x = corners[i].x / dw * 2.0f - 1.0f;
        vertex.y = corners[i].y / dh * 2.0f - 1.0f;
        vertex.u = u[i];
        vertex.v = v[i];
        vertex.r = modulate.r;
        vertex.g = modulate.g;
        vertex.b = modulate.b;
        vertex.a = modulate.a;
        vertices_.push_back(vertex);
    }
}

std::vector<std::uint16_t> QuadBatch::indices(std::size_t quads) {
    std::vector<std::uint16_t> out;
    out.reserve(quads * 6);
    for (std::size_t q = 0; q < quads; ++q) {
        // At kMaxQuads the last base is 65532 and its last index 65535; one more quad would wrap
        // to 0.
        auto base = static_cast<std::uint16_t>(q * 4);
        for (int offset : {0, 1, 2, 0, 2, 3})
            out.push_back(static_cast<std::uint16_t>(base + offset));
    }
    return out;
}

}  // namespace eng::backend
