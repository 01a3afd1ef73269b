#pragma once
// The one seam between the engine and the machine. Everything the engine needs
// from the outside world (a window or an offscreen surface, drawing, decoding
// images, rasterising text, sound, input and the clock) goes through these
// interfaces. Nothing outside engine/backend/ sees SDL.
//
// Every service has a do-nothing form (NullBackend) that is a safe default:
// logic tests run on it, and a service that fails to start falls back to it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Types.h"
#include "core/KeyRepeat.h"

namespace eng::backend {

// Straight (non-premultiplied) RGBA, 4 bytes a pixel, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // A picture the backend keeps decoded on its own side (the page's bitmaps), by
    // its path: rgba is then empty and only that backend's render device reads it.
    std::string held;

    bool empty() const { return width <= 0 || height <= 0; }
    Color4B pixel(int x, int y) const;
    void setPixel(int x, int y, Color4B c);
    static Image filled(int width, int height, Color4B c);
};

using TextureId = std::uint32_t;  // 0 is "no texture"

// Draws quads given in design points (y up). The device shows the design area as
// the largest rectangle of its proportions that fits its output, centred
// (backend/Letterbox.h); scene draws stay inside it, and the margins of an output
// of another shape show the backdrop.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual void setDesignSize(Size designSize) = 0;
    // What the margins show: picture scaled with its proportions to cover the whole
    // output, centred, drawn as it is (dim or blur it first). Kept by the device until
    // replaced; an empty picture leaves the margins in the clear colour. A new backdrop
    // or veil asks for a repaint: the margins are only drawn in whole frames.
    virtual void setBackdrop(const Image& picture) { (void)picture; }
    // Laid over the backdrop in the margins: the colour layers that cover the whole
    // design area continued (a panel's dimming). Transparent for none.
    virtual void setMarginVeil(Color4B veil) { (void)veil; }
    // Whether the output, as it is now, has margins around the design area.
    virtual bool hasMargins() { return false; }
    virtual TextureId createTexture(const Image& image) = 0;
    virtual void destroyTexture(TextureId texture) = 0;
    // Whether every pixel of texture is opaque (false when unknown): a copy of it hides
    // what is under it.
    virtual bool isOpaque(TextureId texture) const {
        (void)texture;
        return false;
    }
    virtual void beginFrame(Color4B clear) = 0;
    // corners: bottom-left, bottom-right, top-right, top-left of the quad, in
    // design points; source is in texture pixels with y down from the top row.
    virtual void drawTexturedQuad(TextureId texture, const Rect& source, const Vec2 corners[4],
                                  Color4B modulate) = 0;
    virtual void drawSolidQuad(const Vec2 corners[4], Color4B color) = 0;
    // Clips later draws to the intersection of the open clips (design points).
    virtual void pushClip(const Rect& designRect) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() = 0;

    // Whether the output still holds the last finished frame when the next begins, so
    // that a frame may redraw only part of it (SDL's software surfaces do).
    virtual bool keepsFrame() const { return false; }
    // Whether any draw, clipped to a rectangle, gives there exactly the pixels of the
    // whole draw: true where each pixel is sampled on its own; SDL's renderer samples a
    // stretched or turned copy from where its clipped part begins.
    virtual bool cutsEveryDraw() const { return false; }
    // A frame that redraws part of a kept frame: beginPartialFrame, then for each
    // rectangle (design points) beginRegion, which clears it and clips the draws that
    // follow to it, those draws and endRegion; endFrame presents only the rectangles.
    // Only for devices that keepsFrame(); the others ignore these calls.
    virtual void beginPartialFrame() {}
    virtual void beginRegion(const Rect& designRect, Color4B clear) {
        (void)designRect;
        (void)clear;
    }
    virtual void endRegion() {}

    // The pixels of the last finished frame; empty when there is nothing to read.
    virtual Image readPixels() = 0;
    virtual int drawCallsLastFrame() const = 0;

    // The output lost what was last presented (the window was exposed, resized or
    // restored): the host calls this, and the next frame is drawn whatever changed.
    void requestRepaint() { repaintRequested_ = true; }
    // Whether a repaint was asked for since the last call; clears the request.
    bool takeRepaintRequest() {
        bool requested = repaintRequested_;
        repaintRequested_ = false;
        return requested;
    }

private:
    bool repaintRequested_ = false;
};

class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    // Empty image when the file is missing or cannot be decoded.
    virtual Image load(const std::string& path) = 0;
    // The same, and when the image is empty, problem says why (for the one line that
    // reports it).
    virtual Image loadExplained(const std::string& path, std::string& problem) {
        Image image = load(path);
        if (image.empty()) problem = "cannot decode " + path;
        return image;
    }
    // The picture with its pixels in rgba, also where load() leaves them on the
    // backend's side (Image::held): for code that works on the pixels itself.
    virtual Image loadPixels(const std::string& path) { return load(path); }
    virtual bool savePng(const Image& image, const std::string& path) = 0;
    // The PNG file's bytes, for a caller that writes them itself; false when this codec
    // cannot encode (then savePng is the only way) or the image is empty.
    virtual bool encodePng(const Image& image, std::string& png) {
        (void)image;
        (void)png;
        return false;
    }
};

struct FontMetrics {
    int ascent = 0;
    int descent = 0;   // negative or zero
    int lineSkip = 0;  // distance between baselines
};

using FontId = std::uint32_t;  // 0 is "no font"

class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    // Opens (and caches) a font file at a pixel size; 0 when it cannot be read.
    virtual FontId openFont(const std::string& path, int pixelSize) = 0;
    virtual FontMetrics metrics(FontId font) = 0;
    virtual int measureWidth(FontId font, const std::string& utf8) = 0;
    // One line of text: width measureWidth + 2*outline, height lineSkip + 2*outline.
    virtual Image renderLine(FontId font, const std::string& utf8, Color4B fill, int outlineWidth,
                             Color4B outlineColor) = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts a playback; a handle of 0 or more, or -1 when it cannot play.
    virtual int play(const std::string& path, bool loop, float volume) = 0;
    virtual void stop(int handle) = 0;
    virtual void stopAll() = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    virtual bool isPlaying(int handle) = 0;
    virtual void shutdown() = 0;
};

// Input and host events, already in design points with y up.
struct InputEvent {
    enum class Type {
        TOUCH_BEGAN,
        TOUCH_MOVED,
        TOUCH_ENDED,
        TOUCH_CANCELLED,
        KEY_DOWN,
        KEY_UP,
        QUIT,
        BACKGROUND,
        FOREGROUND,
        GAMEPAD,
        POINTER_MOVED,  // the mouse moved with no button down (point: where to)
    };
    Type type = Type::QUIT;
    int touchId = 0;
    Vec2 point;
    int keyCode = 0;  // engine key code (core/KeyCode.h)
};

struct WindowOptions {
    std::string title;
    Size designSize;  // the area the game lays its screens out in, in points; required
    bool offscreen = false;
    // The window's inner size, or offscreen the frame's, in pixels; 0 x 0 for the
    // default (offscreen the design size, a window as tall as the display allows).
    int width = 0;
    int height = 0;
    // The window's size, place and fullscreen state are read from this file when
    // the window opens and written back when it closes; empty for neither.
    std::string windowStatePath;
    // Pixel-exact output for screenshots that tests compare.
    bool softwareRenderer = false;
    // The desktop's name for the window (the X11 class, Wayland's app id): the id of the
    // application's desktop entry, so the desktop links the window to its menu entry.
    std::string desktopId;
    // A picture the desktop shows for the window (taskbar, switcher); empty for none.
    std::string iconPath;
    // How held keys repeat, given on the command line: kept in the window state file
    // and used from then on. Unset: the one kept there, else the default.
    std::optional<KeyRepeat> keyRepeat;
};

// A question for the desktop's yes/no dialog, every word in the player's language.
struct YesNoQuestion {
    std::string title;
    std::string question;
    std::string yes = "Yes";
    std::string no = "No";
};

class Host {
public:
    virtual ~Host() = default;
    // Opens the window (or the offscreen surface); false with a message on failure.
    virtual bool open(const WindowOptions& options, std::string& error) = 0;
    virtual void close() = 0;
    virtual bool pollEvent(InputEvent& event) = 0;
    // Monotonic seconds; only the frame pacing of the real loop reads it.
    virtual double nowSeconds() = 0;
    virtual void sleepSeconds(double seconds) = 0;
    // Sleeps until an input event is pending (left for pollEvent) or timeoutSeconds
    // have passed; infinity waits for input alone. May return early. Returns false at
    // once when this host cannot wait for its input: the caller then keeps its own pace.
    virtual bool waitEvent(double timeoutSeconds) {
        (void)timeoutSeconds;
        return false;
    }
    // How held keys repeat on this machine (after open): the window options' setting,
    // else the one kept with the window state, else the default.
    virtual KeyRepeat keyRepeat() const { return {}; }
    // Asks the player a yes/no question in a dialog of the host's own (a page's); true
    // for yes. Nothing where the host has no dialog that shows every language's
    // letters: the caller asks in its own way.
    virtual std::optional<bool> askYesNo(const YesNoQuestion& question) {
        (void)question;
        return std::nullopt;
    }
    // What to run when the run ends without coming back to its loop (the display went
    // away, exit() was called): keep the player's state, touching no display. Empty
    // once the run has ended normally. Hosts without such ends ignore it.
    virtual void setLastWords(std::function<void()> lastWords) { (void)lastWords; }
};

// The set of services in use. Defaults to the null services.
class Backend {
public:
    virtual ~Backend() = default;
    virtual RenderDevice& render() = 0;
    virtual ImageCodec& images() = 0;
    virtual TextRasterizer& text() = 0;
    virtual AudioDevice& audio() = 0;
    virtual Host& host() = 0;

    static Backend& get();
    // Replaces the services in use; null brings back the do-nothing form.
    static void install(std::unique_ptr<Backend> backend);
};

}  // namespace eng::backend
