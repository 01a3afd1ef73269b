// The browser build's quad batching: design corners into clip space, a source rect
// into texture coordinates in corner order, the modulate colour, which textures a
// batch takes, and the triangle indices of a full batch.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "backend/Backend.h"
#include "backend/web/QuadBatch.h"

namespace {

using eng::Color4B;
using eng::Rect;
using eng::Size;
using eng::Vec2;
using eng::backend::QuadBatch;
using eng::backend::QuadVertex;
using eng::backend::TextureId;

// Adds quads to a QuadBatch without a graphics context and checks the vertices and indices it
// produces. A test sets the design size first, because add turns design points into clip space
// with it, and then reads the batch's vertices back, four per quad in the order the corners were
// given. Texture and quad limits are asked about through accepts before adding, and clear starts
// the next batch. The index tests need no batch, since the indices follow from the quad count
// alone.
constexpr Size kDesign{400, 800};
// Width and height differ, so mixing up the two when scaling would show. Both are powers of two,
// which keeps the expected texture coordinates exact.
constexpr Size kTexture{64, 32};
constexpr Color4B kWhite{255, 255, 255, 255};

// Bottom-left, bottom-right, top-right, top-left: the order RenderDevice takes.
struct Quad {
    Vec2 corners[4];
};
constexpr Quad kWholeDesign{{{0, 0}, {400, 0}, {400, 800}, {0, 800}}};

// The defaults draw the whole texture, untinted, over the whole design area, so a test names only
// what it varies. It does not ask accepts first; keeping to one texture and below the limit is up
// to the caller.
void addQuad(QuadBatch& batch, TextureId texture, const Quad& quad = kWholeDesign,
             const Rect& source = Rect(0, 0, 64, 32), Color4B modulate = kWhite) {
    batch.add(texture, kTexture, source, quad.corners, modulate);
}

TEST(QuadBatchTest, DesignCornersBecomeClipSpace) {
    QuadBatch batch;
    batch.setDesignSize(kDesign);
    addQuad(batch, 1);
    // A quad away from the edges, turned a quarter so each corner lands elsewhere.
    addQuad(batch, 1, {{{100, 600}, {300, 200}, {200, 0}, {0, 400}}});
    // Each coordinate is point / design size * 2 - 1. For the second quad's first corner, (100,
    // 600) on 400 x 800, that gives 0.25 * 2 - 1 = -0.5 and 0.75 * 2 - 1 = 0.5. Y points up in
    // both spaces, so nothing is flipped.
    const Vec2 expected[8] = {{-1, -1},      {1, -1},       {1, 1},  {-1, 1},
                              {-0.5f, 0.5f}, {0.5f, -0.5f}, {0, -1}, {-1, 0}};
    ASSERT_EQ(batch.vertices().size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(batch.vertices()[i].x, expected[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(batch.vertices()[i].y, expected[i].y) << "vertex " << i;
    }
}

TEST(QuadBatchTest, ANewDesignSizeMovesLaterQuads) {
    QuadBatch batch;
    batch.setDesignSize({750, 1334});
    // This quad starts at the centre of the new size, so its first corner must land on 0, 0; the
    // 400 x 800 size would put it elsewhere.
    addQuad(batch, 1, {{{375, 667}, {750, 667}, {750, 1334}, {375, 1334}}});
    const std::vector<QuadVertex>& v = batch.vertices();
    EXPECT_FLOAT_EQ(v[0].x, 0);
    EXPECT_FLOAT_EQ(v[0].y, 0);
    EXPECT_FLOAT_EQ(v[2].x, 1);
    EXPECT_FLOAT_EQ(v[2].y, 1);
}

TEST(QuadBatchTest, SourceRectGivesTextureCoordinatesInCornerOrderWithVDown) {
    const struct {
        Rect source;
        float left, right, top, bottom;
    } cases[] = {
        {Rect(0, 0, 64, 32), 0, 1, 0, 1},
        // A frame in the texture's top-right quarter: the top rows are the small v.
        {Rect(32, 0, 32, 16), 0.5f, 1, 0, 0.5f},
        {Rect(16, 8, 32, 16), 0.25f, 0.75f, 0.25f, 0.75f},
        {Rect(8, 24, 8, 8), 0.125f, 0.25f, 0.75f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.origin.x << "," << c.source.origin.y);
        QuadBatch batch;
        batch.setDesignSize(kDesign);
        addQuad(batch, 1, kWholeDesign, c.source);
        const std::vector<QuadVertex>& v = batch.vertices();
        ASSERT_EQ(v.size(), 4u);
        // The quad's bottom-left corner shows the source's bottom-left pixel.
        const float u[4] = {c.left, c.right, c.right, c.left};
        // V grows downwards while the corners start at the bottom, so the first two corners take
        // the larger v.
        const float vv[4] = {c.bottom, c.bottom, c.top, c.top};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(v[i].u, u[i]) << "corner " << i;
            EXPECT_FLOAT_EQ(v[i].v, vv[i]) << "corner " << i;
        }
    }
}

TEST(QuadBatchTest, EveryVertexCarriesItsQuadsModulateColour) {
    QuadBatch batch;
    batch.setDesignSize(kDesign);
    // The second colour has zero alpha with full red, so multiplying the channels by alpha before
    // storing them would turn that 255 into 0 and fail.
    const Color4B colours[] = {{10, 20, 30, 40}, {255, 0, 128, 0}};
    for (Color4B colour : colours) addQuad(batch, 1, kWholeDesign, Rect(0, 0, 64, 32), colour);
    ASSERT_EQ(batch.vertices().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const QuadVertex& v = batch.vertices()[i];
        const Color4B& c = colours[i / 4];
        EXPECT_EQ(v.r, c.r) << i;
        EXPECT_EQ(v.g, c.g) << i;
        EXPECT_EQ(v.b, c.b) << i;
        EXPECT_EQ(v.a, c.a) << i;
    }
}

TEST(QuadBatchTest, AnEmptyTextureOrDesignSizeGivesNoNonFiniteVertex) {
    QuadBatch batch;
    // Both sizes are divisors, and 0 / 0 would give NaN. The loop below accepts a batch that drops
    // the quad as well as one that stores finite values.
    batch.setDesignSize({0, 0});
    batch.add(1, {0, 0}, Rect(0, 0, 4, 4), kWholeDesign.corners, kWhite);
    for (const QuadVertex& v : batch.vertices()) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) &&
                    std::isfinite(v.v));
    }
}

TEST(QuadBatchTest, ABatchTakesOneTextureUpToItsLimit) {
    QuadBatch batch;
    batch.setDesignSize(kDesign);
    EXPECT_TRUE(batch.accepts(5));
    EXPECT_TRUE(batch.accepts(9)) << "an empty batch takes any texture";

    addQuad(batch, 5);
    EXPECT_EQ(batch.texture(), 5u);
    EXPECT_TRUE(batch.accepts(5));
    EXPECT_FALSE(batch.accepts(9));

    while (batch.quads() < QuadBatch::kMaxQuads) addQuad(batch, 5);
    // Even the batch's own texture is refused once kMaxQuads is reached, which tells the caller to
    // draw and clear before adding more.
    EXPECT_FALSE(batch.accepts(5)) << "a full batch";
    EXPECT_FALSE(batch.accepts(9));

    // Clearing also has to forget texture 5; otherwise the empty batch would still refuse 9.
    batch.clear();
    EXPECT_EQ(batch.quads(), 0u);
    EXPECT_TRUE(batch.vertices().empty());
    EXPECT_TRUE(batch.accepts(9));
    addQuad(batch, 9);
    EXPECT_EQ(batch.texture(), 9u) << "the first quad after a clear sets the texture";
    EXPECT_EQ(batch.quads(), 1u);
}

TEST(QuadBatchTest, IndicesMakeTwoTrianglesAQuad) {
    EXPECT_TRUE(QuadBatch::indices(0).empty());
    const std::vector<std::uint16_t> three = QuadBatch::indices(3);
    // Quad q uses vertices 4q to 4q + 3, split along the diagonal from its first corner to its
    // third. For q = 1 that gives 4, 5, 6 and 4, 6, 7.
    const std::vector<std::uint16_t> expected = {0, 1, 2, 0, 2, 3,  4, 5,  6,
                                                 4, 6, 7, 8, 9, 10, 8, 10, 11};
    EXPECT_EQ(three, expected);
}

TEST(QuadBatchTest, AFullBatchsIndicesStayWithinSixteenBits) {
    const std::vector<std::uint16_t> all = QuadBatch::indices(QuadBatch::kMaxQuads);
    ASSERT_EQ(all.size(), QuadBatch::kMaxQuads * 6);
    const std::vector<std::uint16_t> last(all.end() - 6, all.end());
    // The last quad starts at 65532 = 4 * 16383, so a full batch holds 16384 quads and uses every
    // 16-bit index. Raising kMaxQuads by one would need index 65536, which wraps to 0 and would
    // join the new quad to the first quad's vertices.
    const std::vector<std::uint16_t> expected = {65532, 65533, 65534, 65532, 65534, 65535};
    EXPECT_EQ(last, expected) << "the last quad's vertices, no wrap to 0";
}

}  // namespace
