/*
 * Wraps a node as a pressable item that takes the node's size and zooms while pressed.
 * updateContentSize ties the parts together: setLabel, selected and the menu's layout and hit test
 * call it, so a changed text is picked up without any notification.
 */
#include "ui/MenuItemLabel.h"

#include "actions/ScaleTo.h"

namespace eng {

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback) {
    MenuItemLabel* item = createAutoreleased(new MenuItemLabel(), label);
    if (item) item->setCallback(std::move(callback));
    return item;
}

bool MenuItemLabel::init(Node* label) {
    if (!MenuItem::init()) return false;
    setLabel(label);
    return true;
}

MenuItemLabel::~MenuItemLabel() { releaseAndNull(label_); }

void MenuItemLabel::setLabel(Node* label) {
    if (label == label_) return;
    if (label_) removeChild(label_, true);
    // Retained before it leaves its former parent, which may hold the last other reference.
    assignRetained(label_, label);
    if (label) {
        label->removeFromParentAndCleanup(false);
        label->setAnchorPoint({0.5f, 0.5f});
        addChild(label);
    }
    updateContentSize();
}

void MenuItemLabel::updateContentSize() {
    // Someone else may have taken the label away.
    if (label_ && label_->getParent() != this) releaseAndNull(label_);
    Size size = label_ ? label_->getContentSize() : Size();
    if (!(size == getContentSize())) setContentSize(size);
    if (label_) label_->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void MenuItemLabel::selected() {
    // Saved only on the first of repeated calls; a second one mid-zoom would record the enlarged
    // scale as the one to restore.
    if (!isSelected()) scaleBeforeZoom_ = getScale();
    MenuItem::selected();
    updateContentSize();
    stopActionByTag(ZOOM_ACTION_TAG);
    if (ScaleTo* zoom = ScaleTo::create(ZOOM_SECONDS, scaleBeforeZoom_ * ZOOM_FACTOR)) {
        zoom->setTag(ZOOM_ACTION_TAG);
        runAction(zoom);
    }
}

void MenuItemLabel::unselected() {
    // Read before the base call clears it. When not pressed, the saved scale may be out of date
    // and must not be applied.
    if (isSelected()) {
        stopActionByTag(ZOOM_ACTION_TAG);
        setScale(scaleBeforeZoom_);
    }
    MenuItem::unselected();
}

}  // namespace eng
