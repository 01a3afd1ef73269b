#pragma once
// PlayConfirmLayer: the modal prompt shown by play when a game was interrupted:
// continue it, or start a new one (which discards it and opens the mode
// choice). It dims the menu, grows out of the centre, swallows every touch
// while open and takes the back key.

#include "app/QxKeyBackListener.h"
#include "scene/Layer.h"

namespace eng {
class Event;
class Ref;
class Touch;
}  // namespace eng

class PlayConfirmLayer : public eng::Layer, public QxKeyBackListener {
public:
    // Autoreleased, or nullptr. The caller adds it to the running scene.
    static PlayConfirmLayer* create();

    // Gives back the panel image.
    ~PlayConfirmLayer() override;
    // Builds the panel, starts its growth and tags the layer as the back-key panel.
    bool init() override;
    // Registers the swallowing touch listener.
    void onEnter() override;

    // Menu callbacks; each plays the button sound first.
    // Closes the prompt.
    void onClose(eng::Ref* sender);
    // Replaces the running scene with a game scene that resumes the stored game in its
    // stored mode (the swap happens at the next frame).
    void onContiune(eng::Ref* sender);
    // Discards the interrupted game in memory, opens the mode choice and closes the prompt.
    void onNewGame(eng::Ref* sender);
    // Claims every touch, so none reaches the menu below; a tap outside does nothing.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    // Closes the prompt without sound.
    void keyBackHandler() override;

protected:
    // Takes the hold on the panel image.
    PlayConfirmLayer();

private:
    void buildMenu(eng::Node* panel);
};
