#include "ui/MenuItem.h"

namespace eng {

MenuItem* MenuItem::create(Callback callback) {
    MenuItem* item = createAutoreleased(new MenuItem());
    if (item) item->setCallback(std::move(callback));
    return item;
}

bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    retain();
    // A copy: the callback may replace itself (or drop this item) while it runs.
    Callback callback = callback_;
    callback(this);
    release();
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

Rect MenuItem::rect() {
    updateContentSize();
    return getBoundingBox();
}

}  // namespace eng
