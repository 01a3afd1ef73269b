#pragma once
// MenuLayer: the main menu — background, title, the play button and a bottom
// bar of circle buttons (help, the host's services, the sound switch). It opens
// the continue prompt or the mode choice over itself and handles the back key
// for the whole menu scene.

#include "core/KeyCode.h"
#include "scene/Layer.h"

namespace eng {
class Event;
class MenuItemToggle;
class Ref;
}  // namespace eng

class MenuLayer : public eng::Layer {
public:
    // Autoreleased, or nullptr when the base layer cannot be made.
    static MenuLayer* create();
    // Builds the whole menu; asks the host once which service buttons to show.
    bool init() override;

    // Menu callbacks; sender is the pressed item. Each plays the button sound first.
    // Opens the continue prompt over the running scene when a game was interrupted,
    // else the mode choice.
    void onPlay(eng::Ref* sender);
    // Opens the help pages over the running scene.
    void onHelp(eng::Ref* sender);
    void onMoreGame(eng::Ref* sender);
    void onLeaderboard(eng::Ref* sender);
    void onRate(eng::Ref* sender);
    // sender is the sound toggle, already switched: item 0 turns sound on, 1 off.
    void onSound(eng::Ref* sender);

    // The back key goes to the open panel if there is one; on the bare menu it saves
    // the game data and asks the host for its exit dialog. Other keys are ignored.
    void onKeyReleased(eng::KeyCode keyCode, eng::Event* event);

    ~MenuLayer() override;

protected:
    MenuLayer() = default;

private:
    void addTopMenu();
    void addBottomMenu();

    // The sound switch shows the sound as another window or tab last set it too.
    eng::MenuItemToggle* soundToggle = nullptr;
    int storeListener = 0;
};
