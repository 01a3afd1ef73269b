#pragma once
// View: the drawing surface — a window, or an offscreen surface — with the
// design resolution that is mapped over it.

#include <string>

#include "backend/Backend.h"
#include "base/Ref.h"
#include "base/Types.h"

namespace eng {

// Show all: the whole design area, its proportions kept, as large as the surface
// allows and centred (backend/Letterbox.h); on a surface of another shape the margins
// show the running scene's backdrop. Nothing is cut off and nothing is stretched out of
// shape: on screens of other shapes this is what stretching to the screen comes to.
enum class ResolutionPolicy { SHOW_ALL };

class View : public Ref {
public:
    // Opens the surface through the backend host with the launch options;
    // nullptr when it cannot be opened (see lastOpenError()).
    static View* create(const std::string& title);
    // How views open in this process (offscreen, software renderer); set by the
    // host before launch.
    static void setLaunchOptions(const backend::WindowOptions& options);
    static const backend::WindowOptions& launchOptions();
    static const std::string& lastOpenError();

    bool init(const std::string& title);
    ~View() override;

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    const std::string& getTitle() const { return title_; }
    bool isOffscreen() const { return offscreen_; }

private:
    View() = default;
    std::string title_;
    Size designSize_;  // set by the view; the game gives it
    ResolutionPolicy policy_ = ResolutionPolicy::SHOW_ALL;
    bool offscreen_ = false;
    bool open_ = false;
};

}  // namespace eng
