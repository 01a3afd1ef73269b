/*
 * Pauses the game on stage through the layer's own pause handler, only while its board is in play
 * and not already paused.
 */
#include "page/PageLifecycle.h"

#include "board/GameBoard.h"
#include "core/Director.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"

namespace cubetumble {

void keepGameBeforePageHides() {
    GameLayer* layer = GameLayer::onStage();
    GameBoard* board = layer ? layer->getGameBoard() : nullptr;
    if (!board || board->getGameState() != GAME_STATE_PLAYING || layer->getIsPaused()) return;
    layer->onPause(nullptr);
}

}  // namespace cubetumble
