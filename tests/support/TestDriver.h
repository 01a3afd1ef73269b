#pragma once
// TestDriver: boots an application offscreen, as the executable does, with a
// temporary data folder, and drives it frame by frame with a fixed dt. Touches
// are given in design points (y up). Frames are stepped without drawing (unless
// drawing is turned on, as in the window); a capture or a screenshot draws the
// current frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "backend/Backend.h"
#include "base/Types.h"
#include "core/Application.h"
#include "core/KeyCode.h"

#include "data/GameData.h"

class GameLayer;

namespace eng {
class Node;
}

namespace testsupport {

inline constexpr float kFrameDt = 1.0f / 60.0f;

class TestDriver {
public:
    using AppFactory = std::function<std::unique_ptr<eng::Application>()>;
    struct Options {
        std::string lang = "en";
        unsigned seed = 1;
        // Keep the data folder of an earlier driver (a restart of the process).
        std::string dataDir;
        // The frame's size in pixels (--size); 0 x 0 for the design size.
        int width = 0;
        int height = 0;
        // What the frames are drawn on.
        enum class Output {
            OFFSCREEN,  // as --offscreen: the host's software device on pixels in memory
            // The software device on pixels in memory of the test's own, without the host's
            SOFTWARE_IN_MEMORY,
            // A real window on SDL's dummy video driver, drawn in software as on a
            // machine without a GPU (the dummy display is 1024 x 768: taller windows shrink)
            DUMMY_WINDOW,
        };
        Output output = Output::OFFSCREEN;
    };

    explicit TestDriver(AppFactory makeApp);
    TestDriver(AppFactory makeApp, Options options);
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    bool launched() const { return launched_; }
    const std::string& dataDir() const { return dataDir_; }

    // Runs frames with the fixed dt; none while the frame loop is stopped (background).
    void step(int frames = 1);
    void stepSeconds(double seconds);

    void touchDown(eng::Vec2 point, int id = 0);
    void touchMove(eng::Vec2 point, int id = 0);
    void touchUp(eng::Vec2 point, int id = 0);
    // Press and release at point, one frame apart.
    void tap(eng::Vec2 point);
    // Taps the centre of node's content (a button, a panel); fails the test on null.
    void tapNode(const eng::Node* node);
    // The centre of node's content in design points (where tapNode taps).
    static eng::Vec2 centreOf(const eng::Node* node);
    // Press at from, move in `moves` even steps to to, release there.
    void swipe(eng::Vec2 from, eng::Vec2 to, int moves = 4);
    // Hands the application what the host has queued (a window's events), as a frame's
    // start does in the executable.
    void readHostInput();
    void keyDown(eng::KeyCode code);
    void keyUp(eng::KeyCode code);
    void pressKey(eng::KeyCode code);
    void sendToBackground();
    void bringToForeground();
    // The window's close button: the application's last chance to keep state runs.
    void requestQuit();

    // What the mode choice does: sets the mode, a new game scene replaces the
    // running one, and two frames later its game screen is on stage.
    GameLayer* enterGame(GAME_MODE mode);

    // Depth-first search of the running scene in drawing order.
    eng::Node* find(const std::function<bool(eng::Node*)>& match) const;
    eng::Node* findByName(const std::string& name) const;
    eng::Node* findByTag(int tag) const;
    std::vector<eng::Node*> findAll(const std::function<bool(eng::Node*)>& match) const;

    std::vector<std::string> playedSounds() const;
    // How many times path was played since the last clear.
    int timesPlayed(const std::string& path) const;
    void clearPlayedSounds();

    // Draws the current frame and reads it back.
    eng::backend::Image capture();
    bool screenshot(const std::string& path);

    // On, each step draws when something on screen changed, as the window does.
    void setDrawing(bool on);
    // Frames drawn so far: by steps with drawing on, captures and screenshots.
    unsigned long drawnFrames() const;
    // The pixels of the last frame drawn, without drawing anew; empty before any.
    eng::backend::Image lastDrawnFrame() const;

private:
    void send(const eng::backend::InputEvent& event);

    // An environment variable set for this driver's life, then put back.
    struct SetVariable {
        std::string name;
        bool had = false;
        std::string previous;
    };
    void setVariable(const std::string& name, const std::string& value);

    std::vector<SetVariable> setVariables_;
    std::unique_ptr<eng::Application> app_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    bool launched_ = false;
};

// A fresh empty folder under the test temp dir.
std::string makeTempDir(const std::string& prefix);
void removeTree(const std::string& path);
// Whether a temporary file of a save of path ("<path>.tmp-...") is left beside it.
bool temporaryLeftBeside(const std::string& path);

}  // namespace testsupport
