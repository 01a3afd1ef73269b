#pragma once
// Menu: a layer of MenuItems that presses them by touch. A touch that begins on
// an enabled, visible item selects it; the selection follows the finger from
// item to item; lifting the finger over an item activates it. The menu swallows
// the touches it takes, before the listeners of the nodes behind it.
// It sits at (0, 0) by default: callers place it, and items are positioned
// relative to its origin.

#include <vector>

#include "scene/Layer.h"
#include "ui/TouchSlot.h"

namespace eng {

class MenuItem;
class Touch;

class Menu : public Layer {
public:
    static Menu* create();
    // Adds the items (retained as children) in order; null items are skipped.
    static Menu* create(std::vector<MenuItem*> items);
    bool init() override;
    bool init(std::vector<MenuItem*> items);
    ~Menu() override;

    // Items in one row, centred on the menu's origin, left to right in the order
    // added, neighbours padding points apart (scaled widths count).
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    // Items in one column, centred on the origin, top to bottom in the order added.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);

    // A disabled menu takes no touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void onEnter() override;
    void onExit() override;

    static constexpr float DEFAULT_PADDING = 5.0f;

protected:
    Menu() = default;

private:
    // Items in the order they were added (arrival), whatever their z-order.
    std::vector<MenuItem*> itemsInOrderAdded() const;
    // The front-most enabled, visible item under the touch; null when none.
    MenuItem* itemForTouch(const Touch* touch) const;
    bool canTakeTouches() const;
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled();
    // Moves the pressed look to item (null: none).
    void trackItem(MenuItem* item);
    // Ends the press without activating.
    void dropPress();

    TouchSlot touch_;
    MenuItem* pressedItem_ = nullptr;  // retained while a touch is held
    bool tracking_ = false;
    bool enabled_ = true;
};

}  // namespace eng
