/*
 * Lays out items in a row or column and turns one touch at a time into a press. onTouchBegan finds
 * an item and starts tracking; moves and the release pass the item under the finger, or null, to
 * trackItem, which swaps the pressed look and the retained pressedItem_. onTouchEnded then
 * activates whatever is still pressed. tracking_ stays true while the finger is off the items and
 * pressedItem_ is null, so sliding back onto an item presses it again.
 */
#include "ui/Menu.h"

#include <algorithm>
#include <cmath>

#include "core/EventListener.h"
#include "core/Touch.h"
#include "ui/MenuItem.h"

namespace eng {

Menu* Menu::create() { return createAutoreleased(new Menu()); }

Menu* Menu::create(std::vector<MenuItem*> items) {
    return createAutoreleased(new Menu(), std::move(items));
}

bool Menu::init() {
    if (!Layer::init()) return false;
    setPosition(0, 0);
    return true;
}

bool Menu::init(std::vector<MenuItem*> items) {
    if (!init()) return false;
    for (MenuItem* item : items) {
        if (item) addChild(item);
    }
    return true;
}

Menu::~Menu() { releaseAndNull(pressedItem_); }

// --- layout --------------------------------------------------------------------

std::vector<MenuItem*> Menu::itemsInOrderAdded() const {
    std::vector<MenuItem*> items;
    for (Node* child : getChildren()) {
        if (auto* item = dynamic_cast<MenuItem*>(child)) items.push_back(item);
    }
    std::stable_sort(items.begin(), items.end(), [](const MenuItem* a, const MenuItem* b) {
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    return items;
}

void Menu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(DEFAULT_PADDING); }

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    std::vector<MenuItem*> items = itemsInOrderAdded();
    if (items.empty()) return;
    auto width = [](MenuItem* item) {
        // Refreshed first, as a label's text may have changed; fabs keeps a mirrored item, with
        // negative scale, from counting as negative width.
        item->updateContentSize();
        return item->getContentSize().width * std::fabs(item->getScaleX());
    };
    // Gaps lie only between neighbours. The early return above keeps size() - 1 from wrapping
    // around at zero.
    float total = padding * static_cast<float>(items.size() - 1);
    for (MenuItem* item : items) total += width(item);
    // Widths 40 and 60 with padding 5 total 105, so x starts at -52.5 and the centres land at
    // -32.5 and 22.5.
    float x = -total * 0.5f;
    for (MenuItem* item : items) {
        float w = width(item);
        item->setPosition(x + w * 0.5f, 0);
        x += w + padding;
    }
}

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(DEFAULT_PADDING); }

void Menu::alignItemsVerticallyWithPadding(float padding) {
    std::vector<MenuItem*> items = itemsInOrderAdded();
    if (items.empty()) return;
    auto height = [](MenuItem* item) {
        item->updateContentSize();
        return item->getContentSize().height * std::fabs(item->getScaleY());
    };
    float total = padding * static_cast<float>(items.size() - 1);
    for (MenuItem* item : items) total += height(item);
    // Starts at the top edge and works down: heights 20 and 30 with padding 5 total 55, giving
    // centres at 17.5 and -12.5.
    float y = total * 0.5f;
    for (MenuItem* item : items) {
        float h = height(item);
        item->setPosition(0, y - h * 0.5f);
        y -= h + padding;
    }
}

// --- touches -------------------------------------------------------------------

void Menu::onEnter() {
    Layer::onEnter();
    touch_.attach(this, [this](EventListenerTouchOneByOne& listener) {
        listener.onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
        listener.onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
        listener.onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
        listener.onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
    });
}

void Menu::onExit() {
    // Leaving the stage mid-press: the release will never reach us.
    dropPress();
    Layer::onExit();
}

bool Menu::canTakeTouches() const {
    return enabled_ && isRunning() && isVisibleWithAncestors(this);
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    const std::vector<Node*>& children = getChildren();
    // Reverse drawing order: of overlapping items, the one drawn on top wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // A hidden or disabled item does not block the touch; the search goes on to the items
        // beneath it.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Rect area = item->rect();
        if (area.size.width <= 0 || area.size.height <= 0) continue;  // nothing to press
        if (area.containsPoint(item->getParent()->convertToNodeSpace(touch->getLocation()))) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // Turns away a second finger while the first holds the press.
    if (tracking_ || !canTakeTouches()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    tracking_ = true;
    trackItem(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (tracking_) trackItem(itemForTouch(touch));
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    // The release point counts even when no move reported it.
    trackItem(canTakeTouches() ? itemForTouch(touch) : nullptr);
    MenuItem* item = pressedItem_;
    pressedItem_ = nullptr;  // our reference moves to item
    // The press state is cleared before activate(), because the callback may remove or destroy
    // this menu; from here on only the local item is used.
    tracking_ = false;
    if (!item) return;
    // Must come before activate(): a MenuItemToggle moves to its next sub-item there, and this
    // call has to reach the one that was pressed.
    item->unselected();
    item->activate();
    item->release();
}

void Menu::onTouchCancelled() { dropPress(); }

void Menu::trackItem(MenuItem* item) {
    // Moves inside one item stop here, so its selected() effect is not restarted.
    if (item == pressedItem_) return;
    if (pressedItem_) pressedItem_->unselected();
    // The reference keeps an item removed mid-press valid until it is unselected.
    assignRetained(pressedItem_, item);
    if (pressedItem_) pressedItem_->selected();
}

void Menu::dropPress() {
    if (tracking_) trackItem(nullptr);
    tracking_ = false;
}

}  // namespace eng
