/*
 * Opens the host's surface with process-wide launch options and closes it again with the view.
 * Launch options must be set before create, since init copies them; a failed open leaves its
 * message for lastOpenError.
 */
#include "core/View.h"

#include "core/Director.h"

namespace eng {

namespace {
// A function-local static is built on first use, so it is ready however early it is called.
backend::WindowOptions& options() {
    static backend::WindowOptions value;
    return value;
}
std::string& openError() {
    static std::string value;
    return value;
}
}  // namespace

void View::setLaunchOptions(const backend::WindowOptions& launch) { options() = launch; }
const backend::WindowOptions& View::launchOptions() { return options(); }
const std::string& View::lastOpenError() { return openError(); }

View* View::create(const std::string& title) { return createAutoreleased(new View(), title); }

bool View::init(const std::string& title) {
    title_ = title;
    backend::WindowOptions launch = options();
    launch.title = title;
    designSize_ = launch.designSize;
    offscreen_ = launch.offscreen;
    std::string error;
    if (!backend::Backend::get().host().open(launch, error)) {
        openError() = error;
        return false;
    }
    // Set only after a successful open, so the destructor does not close a surface this view never
    // opened.
    open_ = true;
    Director::getInstance()->setKeyRepeat(backend::Backend::get().host().keyRepeat());
    return true;
}

View::~View() {
    if (open_) backend::Backend::get().host().close();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    designSize_ = Size(width, height);
    policy_ = policy;
    backend::Backend::get().render().setDesignSize(designSize_);
    // The director's window size follows only when this is its current view.
    if (Director::getInstance()->getView() == this)
        Director::getInstance()->setWinSize(designSize_);
}

}  // namespace eng
