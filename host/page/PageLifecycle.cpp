#include "page/PageLifecycle.h"

#include "board/GameBoard.h"
#include "core/Director.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"

namespace cubetumble {

namespace {
GameLayer* runningGameLayer(eng::Scene* scene) {
    for (eng::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<GameLayer*>(child)) return layer;
    }
    return nullptr;
}
}  // namespace

void keepGameBeforePageHides() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    GameLayer* layer = scene ? runningGameLayer(scene) : nullptr;
    GameBoard* board = layer ? layer->getGameBoard() : nullptr;
    if (!board || board->getGameState() != GAME_STATE_PLAYING || layer->getIsPaused()) return;
    layer->onPause(nullptr);
}

}  // namespace cubetumble
