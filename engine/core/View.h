#pragma once
// View: the drawing surface — a window, or an offscreen surface — with the
// design resolution that is mapped over it.

#include <string>

#include "backend/Backend.h"
#include "base/Ref.h"
#include "base/Types.h"

namespace eng {

// Exact fit stretches the whole design area over the whole surface, each axis
// on its own: nothing is cut off and there are no borders.
enum class ResolutionPolicy { EXACT_FIT };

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
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
    bool offscreen_ = false;
    bool open_ = false;
};

}  // namespace eng
