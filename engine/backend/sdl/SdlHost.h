#pragma once
// The window (or the offscreen frame in memory), its drawing, input and the clock.
// Closing the host also closes the services that live on SDL: fonts, images,
// the mixer.

#include <SDL.h>

#include <memory>
#include <optional>
#include <unordered_map>

#include "backend/Backend.h"
#include "backend/sdl/SdlEvents.h"
#include "io/WindowState.h"

namespace eng::backend {

class RendererProbe;
enum class RendererChoice;
class SdlAudioDevice;
class SdlImageCodec;
class SdlRenderDevice;
class SdlTextRasterizer;
namespace raster {
class RasterOutput;
class RasterRenderDevice;
}  // namespace raster

class SdlHost : public Host {
public:
    // The services are not owned and must outlive the host.
    SdlHost(SdlRenderDevice& render, raster::RasterRenderDevice& raster, SdlImageCodec& images,
            SdlTextRasterizer& text, SdlAudioDevice& audio);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Offscreen: the software device on pixels in memory of options' size (the design
    // size by default), no video driver. A window opens where its state file left it
    // (options.windowStatePath), brought inside the display when it would not fit.
    // Opening again replaces the surface; textures made before are gone.
    bool open(const WindowOptions& options, std::string& error) override;
    // Safe to call more than once, and without open. A window writes its state file.
    void close() override;
    // A SIGINT, SIGTERM or SIGHUP comes as a quit, with a window or without. Otherwise
    // offscreen there is no input: false. F11 and Alt+Enter toggle the
    // desktop-sized fullscreen here and never reach the game.
    bool pollEvent(InputEvent& event) override;
    double nowSeconds() override;
    void sleepSeconds(double seconds) override;
    // Window: blocks in SDL until any event is queued or the timeout passes.
    // Offscreen only a signal can arrive: the wait sleeps until one comes or the timeout
    // passes. Both wake for a signal at once.
    bool waitEvent(double timeoutSeconds) override;
    void setLastWords(std::function<void()> lastWords) override;
    // The options' repeat, else (a window) the one in the state file, else the default.
    KeyRepeat keyRepeat() const override { return keyRepeat_; }

    // The device that draws on what is open: our own software drawing (offscreen, and
    // on a window's surface without a GPU), or SDL's renderer (on a GPU, and before
    // anything opens).
    RenderDevice& drawing();

private:
    bool openOffscreen(const WindowOptions& options, std::string& error);
    bool openWindow(const WindowOptions& options, std::string& error);
    // The GPU's renderer; null when there is none, when its GL draws on the CPU (the
    // probe's answer) or when software was asked for (then openSoftwareTarget).
    SDL_Renderer* createAcceleratedRenderer(RendererChoice choice, RendererProbe& probe);
    // Our own software drawing on the window's surface, at the window's size. False
    // when the window has no surface.
    bool openSoftwareTarget();
    void closeDisplay();
    // Where and how large the window opens: the state file's, else the default
    // (--size, or as tall as fits), kept inside the display it would land on. The key
    // repeat kept in the file goes to keptRepeat, left as it is without one.
    WindowState initialPlacement(const WindowOptions& options, KeyRepeat& keptRepeat) const;
    // Brings the inner area to where unplaced_ asks once the window manager has framed the
    // window, the frame inside the display (shrunk to fit with it); false while unframed.
    bool placeClientArea();
    // Asks for placement once the window manager has framed the window (with one).
    void placeOnceFramed(const WindowState& placement);
    // Called as events are read, until the window is placed or placeBefore_ has passed.
    void placeWhenFramed();
    void toggleFullscreen();
    void toggleUnmanagedFullscreen();
    bool isFullscreen() const;
    // The size and place the window has outside fullscreen, remembered before it goes
    // fullscreen (SDL then reports the desktop's).
    void rememberWindowed();
    void saveWindowState();
    // True when the event was about plugging a controller in or out.
    bool handleController(const SDL_Event& event);
    // Asks the render device for a full frame when the window lost its pixels.
    void noteLostOutput(const SDL_Event& event);

    SdlRenderDevice& render_;
    raster::RasterRenderDevice& raster_;
    std::unique_ptr<raster::RasterOutput> output_;  // while raster_ draws: memory or the window
    SdlImageCodec& images_;
    SdlTextRasterizer& text_;
    SdlAudioDevice& audio_;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string windowStatePath_;
    WindowState windowed_;
    bool windowManaged_ = true;  // a window manager frames the window and answers its requests
    bool coversDisplay_ = false;
    std::optional<WindowState> unplaced_;  // where the inner area goes once framed
    double placeBefore_ = 0;  // fullscreen with no window manager: the window made as large
    KeyRepeat keyRepeat_;
    bool videoStarted_ = false;
    bool controllersStarted_ = false;
    std::unordered_map<SDL_JoystickID, SDL_GameController*> controllers_;
    EventContext events_;
    Uint64 clockStart_ = SDL_GetPerformanceCounter();
};

}  // namespace eng::backend
