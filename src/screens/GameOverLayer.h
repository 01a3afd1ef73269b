#pragma once
// GameOverLayer: the panel that ends a game. The board adds it to the running
// scene when the game-over fill has played. It shows the score and the best
// record of the mode, starts a new game (OK, or the back key) or goes home, and
// offers the host's services; entering the stage closes the game in GameData.
// It dims the game and swallows every touch while it is up.

#include "app/QxKeyBackListener.h"
#include "scene/Layer.h"

namespace eng {
class Event;
class Node;
class Ref;
class Touch;
}  // namespace eng

class GameOverLayer : public eng::Layer, public QxKeyBackListener {
public:
    // Gap between neighbouring service buttons for a row of count buttons (1 to 4).
    static constexpr float serviceGap(int count) { return 15.0f * static_cast<float>(4 - count); }

    // Autoreleased, or nullptr. The board adds it to the running scene.
    static GameOverLayer* create();

    // Gives back the hold on the panel image.
    ~GameOverLayer() override;
    // Builds the panel from GameData's score and best records, asks for an interstitial,
    // tags the layer and starts the 0.3 s growth of the panel.
    bool init() override;
    // Calls GameData::gameOverHandler() and registers the swallowing touch listener.
    void onEnter() override;
    // As onOK.
    void keyBackHandler() override;

    // Button sound, a new game in the same mode, the layer leaves its parent (and may go).
    void onOK(eng::Ref* sender);
    // Button sound, a new menu scene replaces the running one, the game screen is released.
    void onHomePage(eng::Ref* sender);
    // Button sound, then the host's service; the layer stays.
    void onMoreGame(eng::Ref* sender);
    void onLeaderboard(eng::Ref* sender);
    void onRate(eng::Ref* sender);
    // Claims every touch, so none reaches the game below.
    bool onTouchBeganHandler(eng::Touch* touch, eng::Event* event);

protected:
    // Takes the hold on the panel image.
    GameOverLayer();

private:
    void addScore(eng::Node* panel, int score);
    void addBestRecord(eng::Node* panel, int score);
    void addOkButton(eng::Node* panel);
    void addServiceButtons(eng::Node* panel);
};
