#pragma once
// Application: the game's entry into the engine. The game derives from it and
// fills in the launch and background/foreground steps; run() is the frame loop.

#include <set>
#include <string>

#include "backend/Backend.h"

namespace eng {

// What the drawing surface is asked for: colour, depth and stencil bits.
struct SurfaceAttributes {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8;
    int multisamples = 0;
};

// Paced runs draw only when something changed, and when nothing runs but input or
// a timed call can change anything they sleep in the host until one of those is due.
struct RunOptions {
    long maxFrames = -1;         // quit after this many frames (all stepped); -1 runs until closed
    bool fast = false;           // frames back to back with the fixed dt instead of paced
    std::string screenshotPath;  // written (drawn afresh) after the last frame when set
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    virtual SurfaceAttributes surfaceAttributes() const { return {}; }
    // Builds the view and the first scene; false ends the run.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The window is being closed: the last chance to keep the player's state.
    virtual void applicationWillTerminate() {}

    // Launches, then loops until the window closes, end() is called or
    // maxFrames have run. Returns the process exit status.
    int run(const RunOptions& options);
    // Launches without looping (the test driver and the browser's frame callback step
    // frames themselves).
    bool launch();
    // The pieces of one frame of run(), for a host whose frames are called from outside
    // (a browser): every pending host event, then one frame of dt seconds (clamped as
    // run() clamps a stall). stepFrame returns whether the frame drew anything.
    void handlePendingInput();
    bool stepFrame(double dt);
    // Quit was asked for or the director is ending: no frame should follow.
    bool isFinished() const;
    // Routes one host event: touches and keys to the dispatcher, background,
    // foreground and quit to the application. A touch that begins outside the design
    // area (in the margins of a window of another shape) is dropped, with the rest of
    // it; one that began inside is followed wherever it goes.
    void handleInputEvent(const backend::InputEvent& event);
    // Draws the running scene and writes it as a PNG; false with a message.
    bool writeScreenshot(const std::string& path, std::string& error);
    bool quitRequested() const { return quitRequested_; }
    // Keeps the player's state as closing the window does and asks for no more frames;
    // once only. Also what runs when the run ends without coming back to its loop.
    void endRun();

private:
    // The dt of a paced frame that comes elapsed seconds after the last one; after an
    // idle sleep (of timeout idleSleep) the timed calls are given the rest.
    static double frameDt(double elapsed, double interval, double idleSleep);
    // How long a paced loop may sleep in the host now, or 0 to keep its frame pace
    // (work due within a frame, or a run of a set number of frames).
    static double idleSeconds(const RunOptions& options);
    // Whether the event belongs to a touch that began in the margins (and forgets a
    // touch of them that ends).
    bool isMarginTouch(const backend::InputEvent& event);

    bool launched_ = false;
    bool quitRequested_ = false;
    bool inBackground_ = false;
    std::set<int> marginTouches_;
};

}  // namespace eng
