#pragma once
// MenuItem: a button a Menu can press. The menu selects it while a finger is
// on it, unselects it when the finger leaves or lifts, and activates it on a
// release over it. Anchored at its centre; its looks fade with it.

#include <functional>

#include "scene/Node.h"

namespace eng {

class MenuItem : public Node {
public:
    // sender is the item that was activated.
    using Callback = std::function<void(Ref* sender)>;

    // A bare item with no look (a content size set by hand makes it pressable).
    static MenuItem* create(Callback callback = {});
    bool init() override;

    // Replaces the callback; an empty one makes activation do nothing.
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Runs the callback when enabled. The item stays alive while it runs, even if
    // the callback removes it.
    virtual void activate();
    // The pressed look on and off (the menu calls these).
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    // A disabled item is not pressed or activated.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Brings the content size up to date with the item's look (a label whose text changed).
    virtual void updateContentSize() {}
    // The area that takes touches, in the parent's coordinates.
    Rect rect();

protected:
    MenuItem() = default;

private:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

}  // namespace eng
