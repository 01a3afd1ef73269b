/*
 * Runs a callback when a touch goes down and repeats it from a scheduled loop until the touch ends
 * or is cancelled. Both endings go through closeListener(), which clears the pressed state and
 * removes the loop by its key. isPressed decides which of the two sprites is visible, so
 * updateButtonState() has to follow each change to it.
 */
#include "screens/LongPressButton.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/Touch.h"
#include "scene/Sprite.h"

namespace {
constexpr char kRepeatKey[] = "longPressLoop";
}  // namespace

LongPressButton* LongPressButton::create(eng::Sprite* normal, eng::Sprite* pressed,
                                         const Callback& callback) {
    return eng::createAutoreleased(new LongPressButton(normal, pressed, callback));
}

LongPressButton::LongPressButton(eng::Sprite* normal, eng::Sprite* pressed,
                                 const Callback& callback)
    : normalSprite(normal), pressedSprite(pressed), callback(callback) {
    // The sprites become children only in init(), which can fail, so the button takes holds of its
    // own that the destructor gives back.
    if (normalSprite) normalSprite->retain();
    if (pressedSprite) pressedSprite->retain();
}

LongPressButton::~LongPressButton() {
    eng::releaseAndNull(touchListener);
    eng::releaseAndNull(normalSprite);
    eng::releaseAndNull(pressedSprite);
}

bool LongPressButton::init() {
    if (!Node::init()) return false;
    // Without both pictures there is nothing to show a press with.
    if (!normalSprite || !pressedSprite) return false;
    // The normal picture alone sets the size. The pressed one shares its centre, so a larger one
    // reaches past the touch area equally on opposite sides.
    const eng::Size size = normalSprite->getContentSize();
    setContentSize(size);
    const eng::Vec2 centre(size.width / 2, size.height / 2);
    normalSprite->setPosition(centre);
    addChild(normalSprite);
    pressedSprite->setPosition(centre);
    addChild(pressedSprite);
    // isPressed is still false here, so this call hides the pressed picture.
    updateButtonState();
    touchRect = eng::Rect(0, 0, size.width, size.height);
    return true;
}

void LongPressButton::onEnter() {
    Node::onEnter();
    if (!touchListener) {
        touchListener = eng::EventListenerTouchOneByOne::create();
        touchListener->retain();
        // Only touches that onTouchBegan claims are swallowed; those outside the button go on to
        // other listeners.
        touchListener->setSwallowTouches(true);
        touchListener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
            return onTouchBeganHandler(touch, event);
        };
        touchListener->onTouchEnded = [this](eng::Touch* touch, eng::Event* event) {
            onTouchEndedHandler(touch, event);
        };
        touchListener->onTouchCancelled = [this](eng::Touch* touch, eng::Event* event) {
            onTouchCancelledHandler(touch, event);
        };
    }
    if (!touchListener->isRegistered()) {
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            touchListener, this);
    }
}

bool LongPressButton::getIsLongPressActive() const { return isLongPressActive; }

void LongPressButton::setIsLongPressActive(bool isLongPressActive) {
    this->isLongPressActive = isLongPressActive;
}

bool LongPressButton::onTouchBeganHandler(eng::Touch* touch, eng::Event*) {
    // The touch is brought into the button's own space because touchRect starts at (0, 0) there.
    // Moving the button or a parent therefore needs no new rectangle.
    if (!touch || !touchRect.containsPoint(convertToNodeSpace(touch->getLocation()))) return false;
    isPressed = true;
    updateButtonState();
    onButtonPressed();
    // The flag is read after the first action, so an action that changes it decides about the
    // repeats of this very press.
    if (isLongPressActive) {
        schedule([this](float dt) { longPressLoop(dt); }, REPEAT_INTERVAL, eng::REPEAT_FOREVER,
                 FIRST_REPEAT_DELAY, kRepeatKey);
    }
    return true;
}

void LongPressButton::onTouchEndedHandler(eng::Touch*, eng::Event*) { closeListener(); }

void LongPressButton::onTouchCancelledHandler(eng::Touch*, eng::Event*) { closeListener(); }

void LongPressButton::longPressLoop(float) { onButtonPressed(); }

void LongPressButton::onButtonPressed() {
    // Calling an empty std::function would throw, so a button made without an action just changes
    // its picture.
    if (!callback) return;
    // The action may take the button off the screen; it lives until the action returns.
    retain();
    callback(this);
    release();
}

void LongPressButton::updateButtonState() {
    if (normalSprite) normalSprite->setVisible(!isPressed);
    if (pressedSprite) pressedSprite->setVisible(isPressed);
}

void LongPressButton::closeListener() {
    isPressed = false;
    updateButtonState();
    // The key must be the one given to schedule(). With repeating switched off, no loop was
    // started under it.
    unschedule(kRepeatKey);
}
