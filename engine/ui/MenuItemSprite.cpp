/*
 * Keeps up to three looks as children and makes at most one visible. Setters swap their slot
 * through replaceLook, and state changes update the base class first; both end in
 * showLookForState, which works out visibility from the enabled and selected flags and the filled
 * slots.
 */
#include "ui/MenuItemSprite.h"

namespace eng {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       Callback callback) {
    MenuItemSprite* item = createAutoreleased(new MenuItemSprite(), normal, selected, disabled);
    if (item) item->setCallback(std::move(callback));
    return item;
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled) {
    if (!MenuItem::init()) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

MenuItemSprite::~MenuItemSprite() {
    releaseAndNull(normal_);
    releaseAndNull(selected_);
    releaseAndNull(disabled_);
}

void MenuItemSprite::setNormalImage(Node* look) {
    replaceLook(normal_, look);
    // The size is copied only here, so a normal look that is resized later needs this setter
    // called again; passing the same look is enough.
    setContentSize(normal_ ? normal_->getContentSize() : Size());
    showLookForState();
}

void MenuItemSprite::setSelectedImage(Node* look) {
    replaceLook(selected_, look);
    showLookForState();
}

void MenuItemSprite::setDisabledImage(Node* look) {
    replaceLook(disabled_, look);
    showLookForState();
}

void MenuItemSprite::replaceLook(Node*& slot, Node* look) {
    if (look == slot) return;
    // The slot keeps its own reference, so a look taken away from the item by
    // someone else never leaves a dangling pointer here.
    if (slot) removeChild(slot, true);
    // Retained before removeFromParentAndCleanup, which could otherwise free a look held only by
    // its former parent.
    assignRetained(slot, look);
    if (!look) return;
    look->removeFromParentAndCleanup(false);
    look->setAnchorPoint({0, 0});
    look->setPosition(0, 0);
    addChild(look);
}

void MenuItemSprite::showLookForState() {
    Node* shown = normal_;
    // Disabled outranks pressed: an item disabled mid-press shows its disabled look, or the normal
    // one if it has none.
    if (!isEnabled() && disabled_) {
        shown = disabled_;
    } else if (isEnabled() && isSelected() && selected_) {
        shown = selected_;
    }
    for (Node* look : {normal_, selected_, disabled_}) {
        // Compared by pointer, so one node used in two slots gets the same answer both times.
        if (look) look->setVisible(look == shown);
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    showLookForState();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    showLookForState();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    showLookForState();
}

}  // namespace eng
