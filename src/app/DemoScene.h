#pragma once
// A showcase of the engine while the game's screens are being built: glossy
// blocks, a falling piece, and a greeting in every script the game speaks.

#include "scene/Scene.h"

namespace cubetumble {

class DemoScene : public eng::Scene {
public:
    static DemoScene* create();
    bool init() override;

private:
    DemoScene() = default;
    void addBackground();
    void addBlockRow();
    void addFallingPiece();
    void addGreeting();
};

}  // namespace cubetumble
