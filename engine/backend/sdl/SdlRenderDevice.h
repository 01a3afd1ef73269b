#pragma once
// Draws engine quads with an SDL renderer, either a window's or one over an
// offscreen surface. The design area is letterboxed on the output (its proportions
// kept, centred, the backdrop in the margins), recomputed every frame so a resized
// window just works.

#include <SDL.h>

#include <unordered_map>
#include <vector>

#include "backend/AlphaCoverage.h"
#include "backend/Backend.h"
#include "backend/Letterbox.h"

namespace eng::backend {

class SdlRenderDevice : public RenderDevice {
public:
    ~SdlRenderDevice() override;

    // Starts drawing with renderer (not owned). surface is the software target
    // read back by readPixels, or null when renderer draws to a window itself.
    // With a surface and a window (not owned), each frame is stretched from the
    // surface into the window's surface and shown.
    void attach(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window = nullptr);
    // The renderer lost its textures (SDL_RENDER_DEVICE_RESET): each is made again
    // from its picture under the same id. A renderer drawing to a window itself can
    // lose them, so its pictures are kept; a software target never does. False when
    // some could not be made again (they then draw nothing).
    bool remakeTextures();
    // Destroys every texture and forgets the renderer; call before destroying it.
    // Texture ids are never reused, so stale ids from before stay harmless.
    void detach();

    // Design points of the area letterboxed on the output; non-positive sizes are ignored.
    void setDesignSize(Size designSize) override;
    // The picture is kept; it is scaled to the output when margins are drawn.
    void setBackdrop(const Image& picture) override;
    void setMarginVeil(Color4B veil) override;
    // For the window drawn in software: whether the window, not the design-sized
    // surface it is drawn from, has margins.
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
        bool opaque = false;                // every pixel's alpha is 255
        Image source;                       // kept where the renderer may lose the texture
        std::vector<CoveragePiece> pieces;  // of a picture with see-through parts
    };
    // A source rectangle of a texture scaled to width x height.
    struct ScaledKey {
        TextureId texture = 0;
        int x = 0, y = 0, w = 0, h = 0, width = 0, height = 0;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        std::size_t operator()(const ScaledKey& k) const {
            std::size_t h = k.texture;
            for (int v : {k.x, k.y, k.w, k.h, k.width, k.height})
                h = h * 1000003u ^ static_cast<std::size_t>(v);
            return h;
        }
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
    // False (nothing drawn) for pictures best copied whole.
    bool copyInPieces(const Texture& texture, const SDL_Rect& source, const SDL_Rect& covered,
                      Color4B modulate);
    SDL_Rect activeClip() const;
    void payOwedClear();
    bool overwritesOwedClear(const SDL_Rect& covered) const;
    // False (nothing drawn) for a copy neither turned nor mirrored, or off the software path.
    bool copyTurnedPrescaled(TextureId id, const SDL_Rect& source, const SDL_FRect& dst,
                             double angle, SDL_RendererFlip flip, Color4B modulate);
    // Null when the size is empty or the picture could not be made.
    SDL_Texture* prescaled(TextureId id, const SDL_Rect& source, const SDL_FRect& dst);
    SDL_Texture* makePrescaled(SDL_Texture* from, const SDL_Rect& source, int width, int height);
    // Those of texture id, or every one for 0.
    void dropPrescaled(TextureId id = 0);
    void drawGeometry(SDL_Texture* texture, const SDL_FPoint p[4], const SDL_FPoint uv[4],
                      Color4B color);
    Uint32 textureFormat() const;
    static bool upload(SDL_Texture* texture, Uint32 format, const Image& image);
    SDL_Texture* makeTexture(const Image& image) const;
    void presentStretched();
    // The area scene draws stay in: the design area when there are margins.
    PixelRect baseClip() const;
    void drawBackdrop();
    // The backdrop scaled to cover width x height, in the window's format when a window
    // is shown from a surface; null without a backdrop. Remade when the size changes.
    SDL_Texture* backdropTexture(int width, int height);
    SDL_Surface* backdropSurface(int width, int height, Uint32 format);
    void dropBackdropCaches();
    void presentRegions();
    Image readSurface() const;
    Image readWindowSurface() const;
    Image readTarget() const;

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Window* window_ = nullptr;
    bool keepSources_ = false;
    Size designSize_;  // set by the view; the game gives it
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    Letterbox box_;
    Image backdrop_;
    Color4B veil_{0, 0, 0, 0};
    Color4B surfaceVeil_{0, 0, 0, 0};  // the veil backdropSurface_ was made with
    SDL_Texture* backdropTexture_ = nullptr;
    SDL_Surface* backdropSurface_ = nullptr;
    std::unordered_map<TextureId, Texture> textures_;
    std::unordered_map<ScaledKey, SDL_Texture*, ScaledKeyHash> prescaled_;
    TextureId lastId_ = 0;
    std::vector<PixelRect> clips_;
    int calls_ = 0;
    int lastCalls_ = 0;
    bool frameFinished_ = false;
    bool partial_ = false;
    std::vector<SDL_Rect> regions_;  // the output pixels a partial frame redrew
    struct OwedClear {
        SDL_Rect rect{};
        Color4B color{0, 0, 0, 0};
        bool owed = false;
    } owedClear_;  // the clear of the region being drawn, until its first draw
};

}  // namespace eng::backend
