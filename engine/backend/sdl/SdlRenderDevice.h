#pragma once
// Draws engine quads with an SDL renderer, either a window's or one over an
// offscreen surface. The design area is stretched over the output, each axis on
// its own, recomputed every frame so a resized window just works.

#include <SDL.h>

#include <unordered_map>
#include <vector>

#include "backend/Backend.h"

namespace eng::backend {

class SdlRenderDevice : public RenderDevice {
public:
    ~SdlRenderDevice() override;

    // Starts drawing with renderer (not owned). surface is the software target
    // read back by readPixels, or null when renderer draws to a window itself.
    // With a surface and a window (not owned), each frame is stretched from the
    // surface into the window's surface and shown.
    void attach(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window = nullptr);
    // Destroys every texture and forgets the renderer; call before destroying it.
    // Texture ids are never reused, so stale ids from before stay harmless.
    void detach();

    // Design points spanning the output; non-positive sizes are ignored.
    void setDesignSize(Size designSize) override;
    // 0 for an empty or inconsistent image, or when nothing is attached.
    TextureId createTexture(const Image& image) override;
    // Unknown or stale ids are ignored.
    void destroyTexture(TextureId texture) override;
    // Clears the output, drops any clips and rereads the output size.
    void beginFrame(Color4B clear) override;
    // One copy for a turned or mirrored rectangle, two triangles for a skew.
    void drawTexturedQuad(TextureId texture, const Rect& source, const Vec2 corners[4],
                          Color4B modulate) override;
    // One fill for an axis-aligned rectangle, two triangles otherwise.
    void drawSolidQuad(const Vec2 corners[4], Color4B color) override;
    // Clips nest by intersection; a pop without a push is ignored.
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    // Presents the window, or flushes the draws into the surface (and with a window,
    // stretches that into the window's surface and shows it).
    void endFrame() override;
    // The software surfaces (offscreen, and a window drawn in software) keep their frame.
    bool keepsFrame() const override { return renderer_ && surface_; }
    void beginPartialFrame() override;
    void beginRegion(const Rect& designRect, Color4B clear) override;
    void endRegion() override;
    // Offscreen: the surface. Window: what was last shown, read back from the
    // window's surface or the renderer (accelerated ones usually keep it).
    Image readPixels() override;
    int drawCallsLastFrame() const override { return lastCalls_; }

private:
    struct Texture {
        SDL_Texture* handle = nullptr;
        int width = 0;
        int height = 0;
        bool opaque = false;  // every pixel's alpha is 255
    };
    struct PixelRect {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool empty() const { return right <= left || bottom <= top; }
    };

    SDL_FPoint toPixels(Vec2 design) const;
    void cornersToPixels(const Vec2 corners[4], SDL_FPoint out[4]) const;
    void updateOutputSize();
    PixelRect toPixelRect(const Rect& designRect) const;
    void applyClip();
    bool clippedAway() const { return !clips_.empty() && clips_.back().empty(); }
    void drawGeometry(SDL_Texture* texture, const SDL_FPoint p[4], const SDL_FPoint uv[4],
                      Color4B color);
    Uint32 textureFormat() const;
    static bool upload(SDL_Texture* texture, Uint32 format, const Image& image);
    void presentStretched();
    void presentRegions();
    Image readSurface() const;
    Image readWindowSurface() const;
    Image readTarget() const;

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Window* window_ = nullptr;
    Size designSize_{750, 1334};
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    std::unordered_map<TextureId, Texture> textures_;
    TextureId lastId_ = 0;
    std::vector<PixelRect> clips_;
    int calls_ = 0;
    int lastCalls_ = 0;
    bool frameFinished_ = false;
    bool partial_ = false;
    std::vector<SDL_Rect> regions_;  // the output pixels a partial frame redrew
};

}  // namespace eng::backend
