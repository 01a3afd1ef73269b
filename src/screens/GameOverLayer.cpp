#include "screens/GameOverLayer.h"

#include "data/GameData.h"

GameOverLayer* GameOverLayer::create() { return eng::createAutoreleased(new GameOverLayer()); }

bool GameOverLayer::init() {
    if (!Layer::init()) return false;
    setTag(PANEL_TAG);
    return true;
}

void GameOverLayer::onEnter() {
    Layer::onEnter();
    GameData::getInstance()->gameOverHandler();
}
