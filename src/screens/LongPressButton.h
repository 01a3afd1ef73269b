#pragma once
// LongPressButton: an on-screen control that acts the moment a finger goes down
// on it and, while the finger stays, again after half a second and then every
// tenth of a second. It shows one picture while idle and another while held.
// The press lasts until the finger lifts, wherever it has slid to.

#include <functional>

#include "base/Types.h"
#include "scene/Node.h"

namespace eng {
class Event;
class EventListenerTouchOneByOne;
class Sprite;
class Touch;
}  // namespace eng

class LongPressButton : public eng::Node {
public:
    // The action; it is passed the button itself.
    using Callback = std::function<void(eng::Ref*)>;

    // Seconds from the press to the first repeat, and between repeats.
    static constexpr float FIRST_REPEAT_DELAY = 0.5f;
    static constexpr float REPEAT_INTERVAL = 0.1f;

    // Retains both sprites and copies callback. Autoreleased, or nullptr when a sprite is null.
    static LongPressButton* create(eng::Sprite* normal, eng::Sprite* pressed,
                                   const Callback& callback);

    // Releases both sprites.
    ~LongPressButton() override;
    // Starts taking touches (once, however often the button enters the stage).
    void onEnter() override;
    // Takes the normal sprite's size and shows it; the touch area is the whole button.
    bool init() override;
    // Whether holding the button repeats its action; set it before the button is pressed.
    virtual bool getIsLongPressActive() const;
    virtual void setIsLongPressActive(bool isLongPressActive);

    // A touch inside the button presses it: the action runs at once, repeats are
    // scheduled when repeating is on, and the touch is claimed. Others are not claimed.
    bool onTouchBeganHandler(eng::Touch* touch, eng::Event* event);
    // Either ends the press: normal picture, no more repeats.
    void onTouchEndedHandler(eng::Touch* touch, eng::Event* event);
    void onTouchCancelledHandler(eng::Touch* touch, eng::Event* event);
    // The scheduled repeat; dt is ignored.
    void longPressLoop(float dt);
    // Runs the action once with the button.
    void onButtonPressed();
    // Shows the picture that matches the press.
    void updateButtonState();
    // Ends a press as lifting the finger does.
    void closeListener();

    bool getIsPressed() const { return isPressed; }
    // The area that takes touches, in the button's own points.
    const eng::Rect& getTouchRect() const { return touchRect; }

protected:
    LongPressButton(eng::Sprite* normal, eng::Sprite* pressed, const Callback& callback);

private:
    bool isLongPressActive = true;
    eng::Sprite* normalSprite = nullptr;
    eng::Sprite* pressedSprite = nullptr;
    eng::Rect touchRect;
    bool isPressed = false;
    Callback callback;
    // Kept so that entering the stage again does not register a second one.
    eng::EventListenerTouchOneByOne* touchListener = nullptr;
};
