#pragma once
// ChooseLevelLayer: the modal panel that picks one of the four game modes and
// starts a new game in it. It dims the menu, grows out of the centre, swallows
// every touch while open and takes the back key. A tap that ends outside the
// panel closes it.

#include "app/QxKeyBackListener.h"
#include "base/Types.h"
#include "scene/Layer.h"

namespace eng {
class Event;
class Ref;
class Touch;
}  // namespace eng

class ChooseLevelLayer : public eng::Layer, public QxKeyBackListener {
public:
    // Autoreleased, or nullptr. The caller adds it to the running scene.
    static ChooseLevelLayer* create();

    // Gives back the panel images.
    ~ChooseLevelLayer() override;
    // Builds the panel, starts its growth and tags the layer as the back-key panel.
    bool init() override;
    // Registers the swallowing touch listener.
    void onEnter() override;

    // sender is a mode button, tagged with its GAME_MODE: sets the mode and replaces the
    // running scene with a new game scene (the swap happens at the next frame).
    void onChoose(eng::Ref* sender);
    // Claims every touch, so none reaches the menu below.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    // Outside the panel: button sound, and the layer leaves its parent. Inside: nothing.
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    // Closes the panel without sound.
    void keyBackHandler() override;

    // The panel picture's rectangle in window coordinates.
    virtual const eng::Rect& getPanelRect() const { return panelRect; }
    virtual void setPanelRect(const eng::Rect& rect) { panelRect = rect; }

protected:
    // Takes the holds on the panel images.
    ChooseLevelLayer();

private:
    void buildBoard(eng::Node* panel);

    eng::Rect panelRect;
};
