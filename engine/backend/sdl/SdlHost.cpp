#include "backend/sdl/SdlHost.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "backend/raster/RasterRenderDevice.h"
#include "backend/sdl/AbruptEnd.h"
#include "backend/sdl/DesktopWindow.h"
#include "backend/sdl/EndSignals.h"
#include "backend/sdl/RendererProbe.h"
#include "backend/sdl/SdlAudioDevice.h"
#include "backend/sdl/SdlImageCodec.h"
#include "backend/sdl/SdlRenderDevice.h"
#include "backend/sdl/SdlTextRasterizer.h"
#include "backend/sdl/SdlWindowCanvas.h"
#include "backend/sdl/X11Errors.h"

namespace eng::backend {

namespace {

// The window never takes more than this share of the usable display height.
constexpr double kDisplayShare = 0.9;

bool isValidDesignSize(Size size) { return size.width >= 1 && size.height >= 1; }

int usableDisplayHeight(int fallback) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) return usable.h;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0) return mode.h;
    return fallback;
}

// With no display SDL falls back to drivers that draw nowhere; a window there
// would run unseen, so it only counts when someone asked for that driver.
// Returns that driver's name, or "" when the display is real or was asked for.
std::string unaskedHeadlessDriver() {
    const char* current = SDL_GetCurrentVideoDriver();
    std::string name = current ? current : "";
    if (name != "offscreen" && name != "dummy") return "";
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && std::string(asked).find(name) != std::string::npos ? "" : name;
}

DisplayArea usableArea(int display) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 &&
        SDL_GetDisplayBounds(display, &usable) != 0)
        return {};
    return {usable.x, usable.y, usable.w, usable.h};
}

// The display under the window's centre; the first one for a window on none of them
// (its display unplugged since), which then comes back onto that one.
DisplayArea displayUnder(const WindowState& window) {
    int centreX = window.x + window.width / 2, centreY = window.y + window.height / 2;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        DisplayArea area = usableArea(i);
        if (centreX >= area.x && centreX < area.x + area.width && centreY >= area.y &&
            centreY < area.y + area.height)
            return area;
    }
    return usableArea(0);
}

// As tall as fits (a share of the usable display, never above the design
// height), as wide as the design's proportions then allow.
SDL_Point portraitWindowSize(Size design) {
    int usable = usableDisplayHeight(static_cast<int>(design.height));
    double height = std::min<double>(design.height, std::floor(usable * kDisplayShare));
    int h = std::max(1, static_cast<int>(height));
    int w = std::max(1, static_cast<int>(std::lround(h * design.width / design.height)));
    return {w, h};
}

// Why no display can be opened, before SDL tries: none named in the environment, or no X
// server answering where $DISPLAY points. "" when there is one, or Wayland or a driver of
// SDL's was asked for.
std::string missingDisplay() {
    auto named = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (named("WAYLAND_DISPLAY") || named("SDL_VIDEODRIVER")) return "";
    if (!named("DISPLAY"))
        return "no display to open a window on: $DISPLAY is not set (no X server)";
    // Asked first: SDL, failing, would name its drivers instead (and leave its D-Bus
    // connection behind).
    if (!x11DisplayAnswers())
        return std::string("the X display ") + std::getenv("DISPLAY") +
               " could not be opened (no X server answers there)";
    return "";
}

// What failed when the display named did not open.
std::string displayFailure() {
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        return std::string("the X display ") + display + " could not be opened";
    return "no display could be opened";
}

// Whether path holds a regular file of its own, or nothing: what the window's state may
// be written over. A link is not (its target is someone else's), nor a pipe or device.
bool isOwnFileOrNone(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

std::string failure(const char* what) { return std::string(what) + " (" + SDL_GetError() + ")"; }

// CUBETUMBLE_RENDERER=software|accelerated forces one (for measuring and tests);
// anything else leaves the choice to the renderer probe.
RendererChoice rendererAsked() {
    const char* value = std::getenv("CUBETUMBLE_RENDERER");
    if (!value) return RendererChoice::AUTOMATIC;
    if (std::strcmp(value, "software") == 0) return RendererChoice::SOFTWARE;
    if (std::strcmp(value, "accelerated") == 0) return RendererChoice::ACCELERATED;
    return RendererChoice::AUTOMATIC;
}

// Run by the signal relay thread: an event of no meaning wakes SDL's wait for window
// events, and the next poll reports the signal.
void wakeWindowWait() {
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

// How long the window waits for the renderer helper: mesa's CPU rasteriser starts in
// a tenth of a second; a helper stuck past this leaves the choice to this process.
constexpr double kProbeTimeoutSeconds = 5.0;

}  // namespace

SdlHost::SdlHost(SdlRenderDevice& render, raster::RasterRenderDevice& raster, SdlImageCodec& images,
                 SdlTextRasterizer& text, SdlAudioDevice& audio)
    : render_(render), raster_(raster), images_(images), text_(text), audio_(audio) {}

RenderDevice& SdlHost::drawing() {
    if (output_) return raster_;
    return render_;
}

SdlHost::~SdlHost() { close(); }

bool SdlHost::open(const WindowOptions& options, std::string& error) {
    closeDisplay();
    if (!isValidDesignSize(options.designSize)) {
        error = "no design size was given for the window";
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    keyRepeat_ = options.keyRepeat.value_or(KeyRepeat{});
    bool opened = options.offscreen ? openOffscreen(options, error) : openWindow(options, error);
    if (!opened) {
        closeDisplay();
        return false;
    }
    Size design = options.designSize;
    if (output_)
        raster_.attach(output_.get());
    else
        render_.attach(renderer_);
    drawing().setDesignSize(design);
    events_ = EventContext{};
    events_.designSize = design;
    return true;
}

// Drawn by the same software device as a window without a GPU, so a frame offscreen
// is the frame a window of that size shows.
bool SdlHost::openOffscreen(const WindowOptions& options, std::string& error) {
    Size design = options.designSize;
    bool sized = options.width > 0 && options.height > 0;
    int width = sized ? options.width : static_cast<int>(std::lround(design.width));
    int height = sized ? options.height : static_cast<int>(std::lround(design.height));
    if (width <= 0 || height <= 0) {
        error = "the offscreen frame has no pixels";
        return false;
    }
    output_ = std::make_unique<raster::MemoryOutput>(width, height);
    return true;
}

bool SdlHost::openWindow(const WindowOptions& options, std::string& error) {
    std::string noDisplay = missingDisplay();
    if (!noDisplay.empty()) {
        error = noDisplay;
        return false;
    }
    nameWindowsFor(options.desktopId);
    // With no Wayland display named, X11 it is: SDL would try Wayland first, whose library
    // writes lines of its own, and then fall back on drivers that show nothing.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!std::getenv("SDL_VIDEODRIVER") && !(wayland && *wayland))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    X11Errors::watch();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = failure(displayFailure().c_str());
        return false;
    }
    videoStarted_ = true;
    AbruptEnd::watchX11Display();
    EndSignals::setWaker(wakeWindowWait);
    RendererChoice choice = options.softwareRenderer ? RendererChoice::SOFTWARE : rendererAsked();
    // Started before the window, so the two come up side by side.
    RendererProbe probe;
    if (choice == RendererChoice::AUTOMATIC) probe.start();
    std::string headless = unaskedHeadlessDriver();
    if (!headless.empty()) {
        error = displayFailure() + " (only SDL's " + headless + " video driver is here)";
        return false;
    }
    // Controllers are a bonus: the game runs without them.
    controllersStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

    KeyRepeat keptRepeat;
    WindowState placement = initialPlacement(options, keptRepeat);
    if (!options.keyRepeat) keyRepeat_ = keptRepeat;
    // Hidden until it carries its icon and the launcher's startup id.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (placement.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), placement.x, placement.y, placement.width,
                               placement.height, flags);
    if (!window_) {
        error = failure("no display could be opened");
        return false;
    }
    X11Errors::setWindow(window_);
    setWindowIcon(window_, options.iconPath);
    tagStartup(window_);
    SDL_ShowWindow(window_);
    windowManaged_ = windowManagerPresent(window_);
    completeStartup(window_);
    // Something else in the file's place (a link, a pipe) was said once when it was read,
    // and is left as it is: the window's state is not kept this time.
    windowStatePath_ = isOwnFileOrNone(options.windowStatePath) ? options.windowStatePath : "";
    windowed_ = placement;
    if (!placement.fullscreen) placeOnceFramed(placement);
    renderer_ = createAcceleratedRenderer(choice, probe);
    if (!renderer_ && !openSoftwareTarget()) {
        error = failure("no renderer could be created for the window");
        return false;
    }
    return true;
}

bool SdlHost::placeClientArea() {
    // A window manager puts its frame where the window asked to be, so the inner area
    // would land lower by the title bar at every start. Once the frame is known, the inner
    // area goes where it was left, with the whole frame inside the display.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 ||
        top + left + bottom + right == 0)
        return false;
    WindowState placement = *unplaced_;
    DisplayArea display = displayUnder(placement);
    DisplayArea inner{display.x + left, display.y + top, display.width - left - right,
                      display.height - top - bottom};
    placement = placedInside(placement, inner);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != placement.width || h != placement.height)
        SDL_SetWindowSize(window_, placement.width, placement.height);
    SDL_SetWindowPosition(window_, placement.x, placement.y);
    windowed_.x = placement.x;
    windowed_.y = placement.y;
    windowed_.width = placement.width;
    windowed_.height = placement.height;
    return true;
}

void SdlHost::placeOnceFramed(const WindowState& placement) {
    // The window manager frames the window a moment after it shows: see placeWhenFramed.
    constexpr double kFramingSeconds = 3.0;
    if (!windowManaged_) return;
    unplaced_ = placement;
    placeBefore_ = nowSeconds() + kFramingSeconds;
}

void SdlHost::placeWhenFramed() {
    if (!unplaced_) return;
    // A window manager that never frames it (or none at all) leaves it where it asked to be.
    if (isFullscreen() || placeClientArea() || nowSeconds() > placeBefore_) unplaced_.reset();
}

WindowState SdlHost::initialPlacement(const WindowOptions& options, KeyRepeat& keptRepeat) const {
    SDL_Point size = portraitWindowSize(options.designSize);
    WindowState placement{0, 0, size.x, size.y, false};
    bool remembered = false;
    if (!options.windowStatePath.empty()) {
        WindowState saved;
        std::string error;
        switch (readWindowState(options.windowStatePath, saved, error, &keptRepeat)) {
            case WindowStateRead::OK:
                placement = saved;
                remembered = true;
                break;
            case WindowStateRead::MISSING: break;
            case WindowStateRead::BROKEN:
                std::cerr << "cubetumble: window: " << options.windowStatePath
                          << " cannot be read (" << error << "); opening at the default size, "
                          << (isOwnFileOrNone(options.windowStatePath)
                                  ? "and it is replaced at exit\n"
                                  : "and it is left as it is\n");
                break;
        }
    }
    if (options.width > 0 && options.height > 0) {
        placement.width = options.width;
        placement.height = options.height;
    }
    DisplayArea display = remembered ? displayUnder(placement) : usableArea(0);
    if (!remembered) {
        // Centred on the first display, as SDL would.
        placement.x = display.x + (display.width - placement.width) / 2;
        placement.y = display.y + (display.height - placement.height) / 2;
    }
    return placedInside(placement, display);
}

bool SdlHost::isFullscreen() const {
    if (coversDisplay_) return true;
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                          SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlHost::rememberWindowed() {
    if (!window_ || isFullscreen()) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
}

void SdlHost::toggleFullscreen() {
    if (!windowManaged_) {
        toggleUnmanagedFullscreen();
        return;
    }
    if (isFullscreen()) {
        SDL_SetWindowFullscreen(window_, 0);
        // Back to the window as it was, said outright: some drivers keep the desktop's
        // size, and window managers answer late.
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        // A window that started fullscreen gets its frame only now: placed again once framed.
        placeOnceFramed(windowed_);
    } else {
        rememberWindowed();
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    drawing().requestRepaint();
}

void SdlHost::toggleUnmanagedFullscreen() {
    // With no window manager nobody answers the fullscreen request, and SDL would draw for
    // the display's size into the window as it was: the window itself covers the display
    // instead, without its border, and goes back as it was.
    if (coversDisplay_) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        coversDisplay_ = false;
    } else {
        rememberWindowed();
        int index = SDL_GetWindowDisplayIndex(window_);
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) != 0) return;
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        coversDisplay_ = true;
    }
    drawing().requestRepaint();
}

void SdlHost::saveWindowState() {
    if (!window_ || windowStatePath_.empty()) return;
    rememberWindowed();
    WindowState state = windowed_;
    state.fullscreen = isFullscreen();
    std::string error;
    if (!writeWindowState(windowStatePath_, state, error, keyRepeat_))
        std::cerr << "cubetumble: window: its size and place were not kept in " << windowStatePath_
                  << " (" << error << ")\n";
}

SDL_Renderer* SdlHost::createAcceleratedRenderer(RendererChoice choice, RendererProbe& probe) {
    if (choice == RendererChoice::SOFTWARE) return nullptr;
    if (choice == RendererChoice::ACCELERATED)
        return SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    std::string name;
    RendererVerdict verdict = probe.finish(kProbeTimeoutSeconds, name);
    if (verdict == RendererVerdict::CPU || verdict == RendererVerdict::NONE) return nullptr;
    SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    // Without the helper's word, this process asks its own renderer (and keeps what that mapped).
    if (renderer && verdict == RendererVerdict::UNKNOWN &&
        verdictFor(renderer, name) == RendererVerdict::CPU) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    return renderer;
}

bool SdlHost::openSoftwareTarget() {
    // On X11 SDL would show the window surface through a GL texture (on a CPU
    // rasteriser: the very cost avoided here); X11's shared-memory images show it for
    // a copy. Elsewhere SDL's default stays.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window_)) return false;
    output_ = std::make_unique<SdlWindowCanvas>(window_);
    return true;
}

void SdlHost::closeDisplay() {
    saveWindowState();
    windowStatePath_.clear();
    render_.detach();
    raster_.detach();
    output_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    coversDisplay_ = false;
    unplaced_.reset();
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
    controllers_.clear();
    if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // No wake may reach SDL's queue while the video (and its events) stop.
    if (videoStarted_) EndSignals::setWaker(nullptr);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Only now: the replies to the window's own destruction come in as the display closes.
    X11Errors::setWindow(0UL);
    controllersStarted_ = videoStarted_ = false;
}

void SdlHost::close() {
    closeDisplay();
    text_.shutdown();
    audio_.shutdown();
    images_.shutdown();
}

bool SdlHost::handleController(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
        if (!controller) return true;
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        // Opening a controller twice only adds a reference; keep one.
        if (!controllers_.emplace(id, controller).second) SDL_GameControllerClose(controller);
        return true;
    }
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        auto found = controllers_.find(event.cdevice.which);
        if (found != controllers_.end()) {
            SDL_GameControllerClose(found->second);
            controllers_.erase(found);
        }
        return true;
    }
    return false;
}

void SdlHost::noteLostOutput(const SDL_Event& event) {
    bool lost = event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET;
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESTORED: lost = true; break;
            default: break;
        }
    }
    if (event.type == SDL_RENDER_DEVICE_RESET && !render_.remakeTextures()) {
        std::fprintf(
            stderr,
            "cubetumble: render: some pictures could not be made again after a device reset\n");
    }
    if (lost) drawing().requestRepaint();
}

bool SdlHost::pollEvent(InputEvent& event) {
    // A window destroyed from outside ends the run as its close button does.
    if (EndSignals::take() || X11Errors::takeWindowGone()) {
        event = InputEvent{};
        event.type = InputEvent::Type::QUIT;
        return true;
    }
    if (!window_) return false;
    placeWhenFramed();
    SDL_Event raw;
    while (SDL_PollEvent(&raw)) {
        if (handleController(raw)) continue;
        if (isFullscreenToggle(raw)) {
            if (raw.type == SDL_KEYDOWN && !raw.key.repeat) toggleFullscreen();
            continue;
        }
        noteLostOutput(raw);
        SDL_GetWindowSize(window_, &events_.windowWidth, &events_.windowHeight);
        if (auto translated = translateEvent(raw, events_)) {
            event = *translated;
            return true;
        }
    }
    return false;
}

double SdlHost::nowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter() - clockStart_) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlHost::sleepSeconds(double seconds) {
    if (!(seconds > 0)) return;  // also refuses NaN
    EndSignals::sleepUnlessSignalled(std::min(seconds, 60.0));
}

bool SdlHost::waitEvent(double timeoutSeconds) {
    // Longer than this is "until an event comes" (and beyond what SDL's int of ms holds).
    constexpr double kEndless = 24 * 3600.0;
    if (!window_) {
        // Nothing but a signal can come: sleep until one does (endless waits too).
        EndSignals::sleepUnlessSignalled(timeoutSeconds);
        return true;
    }
    if (!(timeoutSeconds > 0) || EndSignals::pending() || X11Errors::windowGonePending())
        return true;
    // Rounded up: waking a hair early would step a frame before the call it waited for.
    int milliseconds =
        timeoutSeconds < kEndless ? static_cast<int>(std::ceil(timeoutSeconds * 1000)) : -1;
    // A null event leaves whatever arrives in the queue for pollEvent.
    SDL_WaitEventTimeout(nullptr, milliseconds);
    return true;
}

void SdlHost::setLastWords(std::function<void()> lastWords) {
    AbruptEnd::setLastWords(std::move(lastWords));
}

}  // namespace eng::backend
