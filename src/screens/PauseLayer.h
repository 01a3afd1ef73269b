#pragma once
// PauseLayer: the panel over the paused game. Its face offers continue,
// settings, restart and leave; flipped over like a card it shows the three
// switches (gesture control, drop shadow, sound). It dims the game, swallows
// every touch and takes the back key while it is open.

#include "app/QxKeyBackListener.h"
#include "scene/Layer.h"
#include "ui/CheckBox.h"

namespace eng {
class Event;
class Ref;
class Sprite;
class Touch;
}  // namespace eng

class PauseLayer : public eng::Layer, public QxKeyBackListener {
public:
    // Autoreleased, or nullptr. The game screen adds it to the running scene and pauses.
    static PauseLayer* create();

    // Gives back the panel and board images.
    ~PauseLayer() override;
    // Registers the swallowing touch listener and pops the pause view up (0.3 s).
    void onEnter() override;
    // Asks for an interstitial, builds both views, tags the layer as the back-key panel.
    bool init() override;
    // The back key while the panel is open: as the continue button.
    void keyBackHandler() override;

    // Button sound, the game resumes, the panel leaves its parent (and may be destroyed).
    void onResume(eng::Ref* sender);
    // Button sound, then the card flip: half way the pause view hides, the settings show.
    // The flip runs once, from the pause face at full size (a pop-up still growing is
    // finished at once); later taps only click.
    void onSettings(eng::Ref* sender);
    // Button sound, a new game in the same mode, the panel leaves its parent.
    void onRestart(eng::Ref* sender);
    // Button sound, a new menu scene replaces the running one (next frame), the game screen
    // is released. The paused game stays saved for the menu to offer.
    void onExitGame(eng::Ref* sender);

    // The switches' listeners: button sound, then the new value is stored at once.
    void onSelectGesture(eng::Ref* sender, eng::CheckBox::EventType type);
    // Also redraws (or removes) the board's drop shadow straight away.
    void onSelectShadow(eng::Ref* sender, eng::CheckBox::EventType type);
    // The sound engine stores its switch itself.
    void onSelectSound(eng::Ref* sender, eng::CheckBox::EventType type);

    // Builds the hidden, mirrored settings view; called once by init().
    void setupSettingView();
    // The switches show the values as they are now, and the board's drop shadow follows
    // its switch: after another window or tab saved the settings and this one read them.
    void showStoredSwitches();
    // Claims every touch, so none reaches the game below.
    bool onTouchBeganHandler(eng::Touch* touch, eng::Event* event);

    // Both views are children of the layer; null before init().
    eng::Sprite* getPauseView() const { return pauseView; }
    eng::Sprite* getSettingView() const { return settingView; }

protected:
    // Takes the holds on the panel and board images.
    PauseLayer();

private:
    void addPauseButtons(eng::Node* board);
    void addSwitches(eng::Node* board);

    eng::Sprite* pauseView = nullptr;
    eng::Sprite* settingView = nullptr;
    // The turn to the settings face has begun; there is no way back.
    bool isTurned = false;
    // The switches in their rows' order (gesture, shadow, sound); children of the settings.
    eng::CheckBox* switches[3] = {};
    int storeListener = 0;
};
