#pragma once
// AppDelegate: the game's application object. It opens the view at the design
// resolution, runs the menu first, freezes everything while the application is
// away, and keeps a game in progress when the window is closed.

#include "base/Types.h"
#include "core/Application.h"

class AppDelegate : public eng::Application {
public:
    // The area, in points, that every screen of the game is laid out in (portrait).
    static constexpr eng::Size kDesignSize{750, 1334};

    // Shuts the audio engine down.
    ~AppDelegate() override;

    // 8 bits per colour and alpha, 24 depth, 8 stencil, no multisampling.
    eng::SurfaceAttributes surfaceAttributes() const override;
    // Registers the desktop host (unless a host is there already), opens the view if there
    // is none, 1/60 s frames at kDesignSize stretched to fit, and runs a new MenuScene.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop and pauses all audio; the game itself is not paused.
    void applicationDidEnterBackground() override;
    // Restarts the frame loop and resumes all audio.
    void applicationWillEnterForeground() override;
    // Closing the window during play pauses the game, which saves it.
    void applicationWillTerminate() override;

private:
    static void registerDesktopHost();
};
