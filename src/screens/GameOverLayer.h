#pragma once
// GameOverLayer: the panel that ends a game. The board adds it to the running
// scene when the game-over fill has played; entering the stage closes the game
// in GameData (best score, cleared level data, save).

#include "scene/Layer.h"

class GameOverLayer : public eng::Layer {
public:
    // The back-key panel tag every pop-up panel carries.
    static constexpr int PANEL_TAG = 16716340;

    // Autoreleased, or nullptr.
    static GameOverLayer* create();
    // Tags the layer as the open panel.
    bool init() override;
    // Calls GameData::gameOverHandler() once the layer is on stage.
    void onEnter() override;

protected:
    GameOverLayer() = default;
};
