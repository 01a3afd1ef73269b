/*
 * A two-sprite box whose state flips by touch or by a direct call. The touch handlers are attached
 * in onEnter(), and pressed_ holds a press from its start until it ends, is cancelled or the box
 * leaves the stage. Only a press still valid when the finger lifts reaches toggle(), which goes
 * through setSelected() so that selected_ and the visibility of cross_ stay in step. setSelected()
 * uses cross_ unchecked, so init() must have succeeded first.
 */
#include "ui/CheckBox.h"

#include "core/EventListener.h"
#include "core/Touch.h"
#include "scene/Sprite.h"

namespace eng {

namespace {
constexpr int kCrossZ = 1;  // over the background
}

CheckBox* CheckBox::create(const std::string& backgroundFrame, const std::string& crossFrame) {
    return createAutoreleased(new CheckBox(), backgroundFrame, crossFrame);
}

bool CheckBox::init(const std::string& backgroundFrame, const std::string& crossFrame) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    background_ = Sprite::createWithSpriteFrameName(backgroundFrame);
    cross_ = Sprite::createWithSpriteFrameName(crossFrame);
    if (!background_ || !cross_) return false;
    Size size = background_->getContentSize();
    setContentSize(size);
    for (Sprite* look : {background_, cross_})
        look->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(background_);
    addChild(cross_, kCrossZ);
    setSelected(false);
    return true;
}

void CheckBox::setSelected(bool selected) {
    selected_ = selected;
    cross_->setVisible(selected);
}

void CheckBox::onEnter() {
    Node::onEnter();
    touch_.attach(this, [this](EventListenerTouchOneByOne& listener) {
        listener.onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
        listener.onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
        listener.onTouchCancelled = [this](Touch*, Event*) { pressed_ = false; };
    });
}

void CheckBox::onExit() {
    pressed_ = false;
    Node::onExit();
}

bool CheckBox::containsTouch(const Touch* touch) const {
    Vec2 point = convertToNodeSpace(touch->getLocation());
    Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return false;  // a missing look takes no touches
    return Rect(0, 0, size.width, size.height).containsPoint(point);
}

bool CheckBox::onTouchBegan(Touch* touch) {
    // While one finger holds the box, pressed_ turns a second one away, so two fingers cannot flip
    // it twice.
    if (pressed_ || !enabled_ || !isVisibleWithAncestors(this) || !containsTouch(touch)) {
        return false;
    }
    pressed_ = true;
    return true;
}

void CheckBox::onTouchEnded(Touch* touch) {
    if (!pressed_) return;
    pressed_ = false;
    // Checked again because the box may have been disabled or hidden since the press began.
    // pressed_ is already cleared, so a refused release still ends the press.
    if (!enabled_ || !isVisibleWithAncestors(this) || !containsTouch(touch)) return;
    toggle();
}

void CheckBox::toggle() {
    setSelected(!selected_);
    // A copy: the listener may replace itself while it runs.
    Listener listener = listener_;
    if (listener) listener(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
}

}  // namespace eng
