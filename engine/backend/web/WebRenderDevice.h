#pragma once
// Draws engine quads on the page's canvas with WebGL. The design area is letterboxed
// on the canvas's drawing buffer (the page sizes the canvas to the whole window,
// in the screen's pixels): the GL viewport is the design area, and the margins
// show the backdrop. Quads of one texture go out in one draw call. Phones drop
// the WebGL context of a page in the background: while it is lost nothing is
// drawn (the game goes on), and once the browser gives it back every texture is
// made again from the picture it came from and the next frame is drawn whole.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "backend/Backend.h"
#include "backend/Letterbox.h"
#include "backend/web/QuadBatch.h"

namespace eng::backend {

class WebRenderDevice : public RenderDevice {
public:
    ~WebRenderDevice() override;
    // Makes the WebGL context; false when the canvas has none (the page then draws in
    // software, WebBackend).
    bool start() { return ensureContext(); }

    void setDesignSize(Size designSize) override;
    void setBackdrop(const Image& picture) override;
    void setMarginVeil(Color4B veil) override;
    bool hasMargins() override;
    // 0 for an empty or inconsistent image, or when WebGL cannot start.
    TextureId createTexture(const Image& image) override;
    void destroyTexture(TextureId texture) override;
    void beginFrame(Color4B clear) override;
    void drawTexturedQuad(TextureId texture, const Rect& source, const Vec2 corners[4],
                          Color4B modulate) override;
    void drawSolidQuad(const Vec2 corners[4], Color4B color) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    // Sends what is left; the browser shows the buffer when the frame callback returns.
    void endFrame() override;
    // The frame just drawn, read in the same turn of the page (WebGL clears the buffer
    // once it is shown); empty before the first frame.
    Image readPixels() override;
    int drawCallsLastFrame() const override { return lastCalls_; }

private:
    struct Texture {
        unsigned handle = 0;
        Size size;
        Image source;  // what to upload again when the context comes back
    };
    struct PixelRect {
        int left = 0, bottom = 0, right = 0, top = 0;
        bool empty() const { return right <= left || top <= bottom; }
    };

    bool ensureContext();
    bool buildProgram();
    void primeDrawing();
    // Makes the texture's GL object and fills it from its source; false when it cannot.
    bool upload(Texture& texture);
    // The program, buffers and textures again, on a context given back after a loss.
    void rebuild();
    bool drawing() const { return context_ > 0 && !lost_; }
    static int contextLost(int eventType, const void* reserved, void* device);
    static int contextRestored(int eventType, const void* reserved, void* device);
    void flush();
    void applyClip();
    void readCanvasSize();
    // Covers the whole canvas with the backdrop (the viewport then back on the design area).
    void drawBackdrop();
    // A quad over rect of the canvas, while drawBackdrop has the viewport on the canvas.
    void addCanvasRect(TextureId texture, Size size, const Rect& source, const OutputRect& rect,
                       Color4B modulate);
    void add(TextureId texture, const Size& size, const Rect& source, const Vec2 corners[4],
             Color4B modulate);

    int context_ = 0;
    bool contextFailed_ = false;
    bool lost_ = false;
    bool restored_ = false;
    unsigned program_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    std::size_t indexQuads_ = 0;
    TextureId white_ = 0;
    Size designSize_;  // set by the view; the game gives it
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    Letterbox box_;
    Image backdrop_;
    Color4B veil_{0, 0, 0, 0};
    TextureId backdropTexture_ = 0;
    std::unordered_map<TextureId, Texture> textures_;
    TextureId lastId_ = 0;
    QuadBatch batch_;
    std::vector<PixelRect> clips_;
    int calls_ = 0;
    int lastCalls_ = 0;
    bool drawnOnce_ = false;
};

}  // namespace eng::backend
