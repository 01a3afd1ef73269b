#pragma once
// Draws engine quads in software straight onto an output's own pixels, at the
// output's size: nothing is drawn at design size and stretched afterwards, each
// sprite is drawn once at the size it is seen. Sprites at the design's own size are
// resampled once (box-filtered, ScaledCopies) and then copied; turned, skewed or
// growing ones are sampled bilinearly. Plain C++: a window's pixels come from the
// platform layer through RasterOutput.

#include <unordered_map>
#include <vector>

#include "backend/Backend.h"
#include "backend/Letterbox.h"
#include "backend/raster/Painter.h"
#include "backend/raster/RasterOutput.h"
#include "backend/raster/ScaledCopies.h"

namespace eng::backend::raster {

class RasterRenderDevice : public RenderDevice {
public:
    // Draws on output (not owned) from now on; textures made before are gone.
    void attach(RasterOutput* output);
    void detach();

    void setDesignSize(Size designSize) override;
    void setBackdrop(const Image& picture) override;
    void setMarginVeil(Color4B veil) override;
    bool hasMargins() override;
    // 0 for an empty or inconsistent image, or when nothing is attached.
    TextureId createTexture(const Image& image) override;
    void destroyTexture(TextureId texture) override;
    bool isOpaque(TextureId texture) const override;
    void beginFrame(Color4B clear) override;
    void drawTexturedQuad(TextureId texture, const Rect& source, const Vec2 corners[4],
                          Color4B modulate) override;
    void drawSolidQuad(const Vec2 corners[4], Color4B color) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    void endFrame() override;
    // The output's pixels are this device's alone: they hold the last frame.
    bool keepsFrame() const override { return output_ != nullptr; }
    // Every pixel is sampled from the draw's own mapping, never from where a clip begins.
    bool cutsEveryDraw() const override { return true; }
    void beginPartialFrame() override;
    void beginRegion(const Rect& designRect, Color4B clear) override;
    void endRegion() override;
    Image readPixels() override;
    int drawCallsLastFrame() const override { return lastCalls_; }

private:
    void startFrame();
    PixelPoint toPixels(Vec2 design) const;
    PixelRect toPixelRect(const Rect& designRect) const;
    PixelRect activeClip() const;
    void drawBackdrop();
    const Picture* backdropPicture();
    // An upright (or mirrored) copy onto rect: plain, from a kept resampled copy, or sampled.
    void drawUpright(TextureId id, Picture& picture, const TexturedSource& source,
                     const PixelPoint p[4], const PixelRect& rect);
    // False (nothing drawn) for a quad that is not a small rectangle.
    bool drawSmallFromCopy(TextureId id, const Picture& picture, const TexturedSource& source,
                           const PixelPoint p[4]);
    // Clears the region being drawn unless the draw about to come covers all of it
    // with opaque pixels (opaquelyCovered: empty for any other draw).
    void settleOwedClear(const PixelRect& opaquelyCovered);

    RasterOutput* output_ = nullptr;
    PixelTarget target_;
    Size designSize_;
    Letterbox box_;
    Image backdrop_;
    Color4B veil_{0, 0, 0, 0};
    Picture backdropCover_;  // the backdrop scaled to the output, the veil laid over
    Color4B coverVeil_{0, 0, 0, 0};
    std::unordered_map<TextureId, Picture> pictures_;
    ScaledCopies copies_{kScaledCopyBudget};
    TextureId lastId_ = 0;
    std::vector<PixelRect> clips_;
    std::vector<PixelRect> regions_;  // what a partial frame redrew
    bool owedClear_ = false;          // the region being drawn is not cleared yet
    Color4B owedClearColor_;
    bool partial_ = false;
    bool frameFinished_ = false;
    int calls_ = 0;
    int lastCalls_ = 0;

    // Enough for every sprite of a screen at its size on a window of a million pixels
    // or so; on larger ones the bytes kept grow to this many outputs' worth.
    static constexpr std::size_t kScaledCopyBudget = 24u << 20;
    static constexpr std::size_t kScaledCopiesPerOutput = 6;
};

}  // namespace eng::backend::raster
