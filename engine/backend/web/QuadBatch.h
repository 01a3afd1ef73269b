#pragma once
// QuadBatch: gathers the quads of one texture into the vertices of a single draw
// call, in clip space (-1..1, y up, as the design points are). Plain C++, so the
// native tests check the corner and texture-coordinate arithmetic.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "backend/Backend.h"

namespace eng::backend {

struct QuadVertex {
    float x = 0, y = 0;  // clip space
    float u = 0, v = 0;  // 0..1 over the texture, v down from the top row
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

class QuadBatch {
public:
    // The most quads one batch holds: their vertices stay within 16-bit indices.
    static constexpr std::size_t kMaxQuads = 16384;

    void setDesignSize(Size designSize) { designSize_ = designSize; }

    // Whether a quad of texture can join the batch without a flush first.
    bool accepts(TextureId texture) const {
        return quads() == 0 || (texture == texture_ && quads() < kMaxQuads);
    }
    // corners as RenderDevice takes them (bottom-left, bottom-right, top-right,
    // top-left, design points); source in pixels of a texture of textureSize.
    void add(TextureId texture, Size textureSize, const Rect& source, const Vec2 corners[4],
             Color4B modulate);
    void clear() { vertices_.clear(); }

    TextureId texture() const { return texture_; }
    std::size_t quads() const { return vertices_.size() / 4; }
    const std::vector<QuadVertex>& vertices() const { return vertices_; }
    // Two triangles a quad (0 1 2, 0 2 3), for quads quads.
    static std::vector<std::uint16_t> indices(std::size_t quads);

private:
    Size designSize_;  // set by the view; the game gives it
    TextureId texture_ = 0;
    std::vector<QuadVertex> vertices_;
};

}  // namespace eng::backend
