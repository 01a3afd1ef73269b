#pragma once
// MenuKeys: the buttons of every menu and panel worked by keyboard or pad. Arrows,
// the D-pad and the left stick move a focus from button to button, Tab goes through
// them in reading order, Enter, Space and the pad's A press the focused one, and the
// pad's B is the back key (as Escape is); up and down with no button that way scroll a
// page of text. The focus is a ring drawn round the button: the first key on a screen
// shows it on the screen's first button (a screen that a key opened shows it at once),
// and a touch or a move of the mouse hides it again. The screen is the panel in front (a node of
// the running scene with the back-key panel tag), else the menu; on the game screen with no panel
// open the keys are the game's (KeyboardControls).
//
// Every scene of the game carries one (QxBaseScene adds it); its listeners come before
// the screens' own, and take only the keys they use.

#include <vector>

#include "core/KeyCode.h"
#include "scene/Node.h"

namespace eng {
class Event;
class EventListenerKeyboard;
class EventListenerPointer;
class EventListenerTouchOneByOne;
class Sprite;
}  // namespace eng

class MenuKeys : public eng::Node {
public:
    // What a key does to a menu.
    enum class Use { NONE, UP, DOWN, LEFT, RIGHT, NEXT, PRESS, BACK };

    static MenuKeys* create();
    static Use useOf(eng::KeyCode code);

    ~MenuKeys() override;
    void onEnter() override;
    void onExit() override;
    // While keys are in use: a focused button that went out of sight on its screen (a
    // panel turned to its other face) hands the focus to the first button in sight.
    void update(float dt) override;

    // A key went down: acted on (and kept from the screens) when it is one of a menu's.
    void onKeyPressed(eng::KeyCode code, eng::Event* event);
    // A key went up: a screen that came up since the focus was last put shows it on its
    // first button, while keys are in use.
    void onKeyReleased();
    // The node whose buttons the keys work now, or nullptr (the game screen's own keys).
    eng::Node* currentScreen() const;
    // The button the focus is on, while it shows; nullptr when hidden or when that
    // button has left the screen.
    eng::Node* getFocused() const;
    // Hides the focus (a touch or the mouse took over).
    void hideFocus();
    // A fresh start of the game: no key has been used yet (keys in use outlive a scene).
    static void forgetKeys();
    // The buttons of screen in the order the focus takes them: reading order, a panel's
    // close button last. The first is where the focus starts.
    static std::vector<eng::Node*> controlsOf(const eng::Node* screen);

protected:
    MenuKeys() = default;

private:
    // Puts the focus on control (shown), or nowhere.
    void focusOn(eng::Node* control);
    // Whether the focus shows on a button of screen; when it did not, it is put on the
    // screen's first button and shown, and false comes back (the key only showed it).
    bool focusShownOn(eng::Node* screen);
    void noteFocusScreen(eng::Node* screen);
    bool isFocusScreen(const eng::Node* screen) const;
    // While keys are in use: the screen in front, if it is not the one the focus was put
    // on, gets the focus on its first button (in this frame's update).
    void lookForANewScreen();
    void press(eng::Node* screen);
    // The pad's B: the back key, pressed and let go, as each screen hears it.
    static void sendBackKey();

    eng::EventListenerKeyboard* keyListener = nullptr;
    eng::EventListenerTouchOneByOne* touchListener = nullptr;
    eng::EventListenerPointer* pointerListener = nullptr;
    eng::Node* focused = nullptr;      // retained
    eng::Node* focusScreen = nullptr;  // the screen the focus was put on; compared only
    unsigned focusScreenArrival = 0;   // its order of arrival, as that was noted
    eng::Sprite* ring = nullptr;       // retained; a child of the focused button
    bool shown = false;
    // A key was used since the last touch or mouse move, on this screen or one before.
    static bool keysInUse;
};
