#pragma once
// Director: owns the frame. It runs one scene at a time, steps actions and
// scheduled calls, draws, and drains the autorelease pool at the end of each
// frame. The window size is always the design size the game gave the view.

#include <memory>
#include <string>

#include "backend/Backend.h"
#include "base/Types.h"
#include "core/KeyRepeat.h"
#include "scene/DisplayList.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class RenderContext;
class Scene;
class Scheduler;
class View;
namespace backend {
class RenderDevice;
}

class Director {
public:
    static Director* getInstance();
    static bool hasInstance();
    // Ends the running scene, drops every schedule, action and listener and
    // drains the pool; the next getInstance() starts afresh.
    static void destroyInstance();

    // Runs the first scene at once (enter handlers run now).
    void runWithScene(Scene* scene);
    // Replaces the running scene, without transition, at the start of the next
    // frame: the new scene is built by then, the old one ends and is released. From
    // the call on, the old scene's listeners hear no more input.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }

    // One frame: pending scene change, actions, scheduled calls, drawing (when
    // enabled and something on screen changed, or on the first frame), then the
    // autorelease pool is drained.
    void mainLoop(float dt);
    // Visits the running scene and draws it now, changed or not (screenshots, captures).
    // Where the output keeps its frame, only the region that changed is redrawn and
    // presented; otherwise (and after the output lost its pixels) the whole frame.
    void drawScene();
    // Whether drawScene redraws only what changed where it can (on by default); off,
    // every frame is drawn whole (for comparing the two).
    void setPartialRedraw(bool enabled) { partialRedraw_ = enabled; }
    // The design points the last drawn frame redrew (the whole area for a whole frame).
    float getLastRedrawnArea() const { return lastRedrawnArea_; }
    // Whether mainLoop draws. The window draws on change; tests step logic only and
    // draw for screenshots. Turning drawing on draws the next frame.
    void setDrawEnabled(bool enabled);
    bool isDrawEnabled() const { return drawEnabled_; }

    // Something that shows changed: the next frame draws. Cheap; nodes call it from
    // their setters (only for a real change) while they are in the running scene.
    void markDirty() { dirty_ = true; }
    bool isDirty() const { return dirty_; }
    // Frames drawn so far, by mainLoop or drawScene.
    unsigned long getDrawnFrames() const { return drawnFrames_; }
    // Real seconds the frame loop may sleep before a frame has anything to do: 0 while
    // a frame is owed (a change to draw, a scene to swap), an action runs or a per-frame
    // update is scheduled; else until the next timed call; infinity when only input
    // can change anything.
    double secondsUntilWork() const;

    // How held keys repeat; the application takes it from the host when it starts.
    void setKeyRepeat(const KeyRepeat& repeat) { keyRepeat_ = repeat; }
    const KeyRepeat& getKeyRepeat() const { return keyRepeat_; }

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool show);
    bool isDisplayStats() const { return displayStats_; }
    // Stopping the frame loop freezes everything (the application in the background).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    void setView(View* view);
    View* getView() const { return view_; }
    Size getWinSize() const { return winSize_; }
    Size getVisibleSize() const { return winSize_; }
    Vec2 getVisibleOrigin() const { return {}; }
    // Set by the view's design resolution.
    void setWinSize(const Size& size);

    void setClearColor(Color4B color);
    unsigned long getTotalFrames() const { return totalFrames_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    // Asks the application loop to end after this frame.
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }

private:
    Director();
    ~Director();
    void swapScene();
    void shutdown();
    // On an output with margins: hands the device the running scene's backdrop picture,
    // softened (decoded once for each picture), and the veil its colour layers lay over it.
    void updateBackdrop(backend::RenderDevice& device);
    // Whether the next frame may redraw only what changed since the one on the output.
    bool canDrawPartially(backend::RenderDevice& device);
    void drawFrame(backend::RenderDevice& device);

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    View* view_ = nullptr;
    Size winSize_;
    std::string backdropShown_;  // the picture the device has as its backdrop
    Color4B clearColor_{0, 0, 0, 255};
    double animationInterval_ = 1.0 / 60;
    KeyRepeat keyRepeat_;
    unsigned long totalFrames_ = 0;
    unsigned long drawnFrames_ = 0;
    bool displayStats_ = false;
    bool animating_ = true;
    bool drawEnabled_ = false;
    bool ending_ = false;
    bool dirty_ = true;  // the first frame always draws
    bool partialRedraw_ = true;
    bool repaintOwed_ = false;
    // What the output shows (when shownValid_): the draws, clear colour and design size.
    DisplayList shown_;
    DisplayList next_;
    bool shownValid_ = false;
    Color4B shownClear_;
    Size shownSize_;
    float lastRedrawnArea_ = 0;
};

}  // namespace eng
