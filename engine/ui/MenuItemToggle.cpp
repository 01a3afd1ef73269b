/*
 * Cycles through sub-items kept in items_, with the one at index_ as the visible child. Presses
 * and size updates are forwarded to that sub-item. activate() advances the index before running
 * the callback, so the callback sees the new choice.
 */
#include "ui/MenuItemToggle.h"

namespace eng {

MenuItemToggle* MenuItemToggle::createWithCallback(Callback callback,
                                                   std::vector<MenuItem*> items) {
    MenuItemToggle* toggle = createAutoreleased(new MenuItemToggle(), std::move(items));
    if (toggle) toggle->setCallback(std::move(callback));
    return toggle;
}

bool MenuItemToggle::init(std::vector<MenuItem*> items) {
    if (!MenuItem::init()) return false;
    for (MenuItem* item : items) addSubItem(item);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item || items_.contains(item)) return;
    items_.pushBack(item);
    // The first sub-item is shown at once; later ones wait for their index.
    if (items_.size() == 1) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return index_ < items_.size() ? items_[index_] : nullptr;
}

void MenuItemToggle::setSelectedIndex(std::size_t index) {
    if (index >= items_.size()) return;
    MenuItem* old = getSelectedItem();
    MenuItem* shown = items_[index];
    index_ = index;
    // The parent test leaves alone a sub-item that another node has taken over.
    if (old && old != shown && old->getParent() == this) removeChild(old, true);
    if (shown->getParent() != this) {
        shown->removeFromParentAndCleanup(false);
        addChild(shown);
    }
    updateContentSize();
}

void MenuItemToggle::updateContentSize() {
    MenuItem* shown = getSelectedItem();
    if (!shown) return;
    shown->updateContentSize();
    Size size = shown->getContentSize();
    setContentSize(size);
    shown->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void MenuItemToggle::activate() {
    // The base class checks this too, but only after the index would have moved.
    if (!isEnabled()) return;
    // The remainder wraps around: with three items, index 2 becomes 3 % 3 = 0. The emptiness test
    // prevents a division by zero.
    if (!items_.empty()) setSelectedIndex((index_ + 1) % items_.size());
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* shown = getSelectedItem()) shown->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* shown = getSelectedItem()) shown->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden sub-items are included, so the state already fits when one is shown later.
    for (MenuItem* item : items_) item->setEnabled(enabled);
}

}  // namespace eng
