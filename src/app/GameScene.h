#pragma once
// GameScene: the scene of a game. It plays the game music, holds the game
// atlas and the three game images while it exists, and shows the one
// GameLayer. On entering it starts the game, after the help at the first game.

#include "app/QxBaseScene.h"

class GameScene : public QxBaseScene {
public:
    // Autoreleased, or nullptr when the scene cannot be made.
    static GameScene* create();

    // Gives back the game images and atlas.
    ~GameScene() override;
    // Adds a new GameLayer::createInstance(); false when it cannot be made.
    bool init() override;
    // Music first; then the help (first game only, the game starts when it closes) or the game.
    void onEnter() override;

protected:
    // Takes the holds on the game atlas and images.
    GameScene();

private:
    void showFirstGameHelp();
};
