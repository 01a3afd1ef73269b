#pragma once
// Draws engine quads with SDL's renderer on a window with a GPU. The design area is
// letterboxed on the output (its proportions kept, centred, the backdrop in the
// margins), recomputed every frame so a resized window just works. Without a GPU,
// and offscreen, the software device (raster/) draws instead.

#include <SDL.h>

#include <unordered_map>
#include <vector>

#include "backend/Backend.h"
#include "backend/Letterbox.h"
#include "backend/QuadGeometry.h"

namespace eng::backend {

class SdlRenderDevice : public RenderDevice {
public:
    ~SdlRenderDevice() override;

    // Starts drawing with renderer (not owned), which draws to its own target.
    void attach(SDL_Renderer* renderer);
    // The renderer lost its textures (SDL_RENDER_DEVICE_RESET): each is made again
    // from its picture under the same id. False when some could not be made again
    // (they then draw nothing).
    bool remakeTextures();
    // Destroys every texture and forgets the renderer; call before destroying it.
    // Texture ids are never reused, so stale ids from before stay harmless.
    void detach();

    // Design points of the area letterboxed on the output; non-positive sizes are ignored.
    void setDesignSize(Size designSize) override;
    // The picture is kept; it is scaled to the output when margins are drawn.
    void setBackdrop(const Image& picture) override;
    void setMarginVeil(Color4B veil) override;
    bool hasMargins() override;
    // 0 for an empty or inconsistent image, or when nothing is attached.
    TextureId createTexture(const Image& image) override;
    // Unknown or stale ids are ignored.
    void destroyTexture(TextureId texture) override;
    bool isOpaque(TextureId texture) const override;
    // Clears the output, drops any clips, rereads the output size and, when the output
    // has margins, draws the backdrop in them.
    void beginFrame(Color4B clear) override;
    // One copy for a turned or mirrored rectangle, two triangles for a skew.
    void drawTexturedQuad(TextureId texture, const Rect& source, const Vec2 corners[4],
                          Color4B modulate) override;
    // One fill for an axis-aligned rectangle, two triangles otherwise.
    void drawSolidQuad(const Vec2 corners[4], Color4B color) override;
    // Clips nest by intersection; a pop without a push is ignored.
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    void endFrame() override;
    // What was last presented, read back from the renderer (GPU ones usually keep it).
    Image readPixels() override;
    int drawCallsLastFrame() const override { return lastCalls_; }

private:
    struct Texture {
        SDL_Texture* handle = nullptr;
        int width = 0;
        int height = 0;
        bool opaque = false;  // every pixel's alpha is 255
        Image source;         // kept: the renderer may lose the texture
    };

    PixelPoint toPixels(Vec2 design) const;
    void cornersToPixels(const Vec2 corners[4], PixelPoint out[4]) const;
    void updateOutputSize();
    PixelRect toPixelRect(const Rect& designRect) const;
    void applyClip();
    bool clippedAway() const { return !clips_.empty() && clips_.back().empty(); }
    void drawGeometry(SDL_Texture* texture, const PixelPoint p[4], const SDL_FPoint uv[4],
                      Color4B color);
    SDL_Texture* makeTexture(const Image& image) const;
    // The area scene draws stay in: the design area when there are margins.
    PixelRect baseClip() const;
    void drawBackdrop();
    // The backdrop scaled to cover width x height; null without a backdrop. Remade
    // when the size changes.
    SDL_Texture* backdropTexture(int width, int height);
    void dropBackdrop();

    SDL_Renderer* renderer_ = nullptr;
    Size designSize_;  // set by the view; the game gives it
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    Letterbox box_;
    Image backdrop_;
    Color4B veil_{0, 0, 0, 0};
    SDL_Texture* backdropTexture_ = nullptr;
    std::unordered_map<TextureId, Texture> textures_;
    TextureId lastId_ = 0;
    std::vector<PixelRect> clips_;
    int calls_ = 0;
    int lastCalls_ = 0;
    bool frameFinished_ = false;
};

}  // namespace eng::backend
