/*
 * Lets the game's single instances go one by one, beginning with the game screen, because its
 * board works with game data, sound and the piece factory while it exists.
 */
#include "app/GameServices.h"

#include "data/GameData.h"
#include "pieces/BlockGroupFactory.h"
#include "screens/GameLayer.h"
#include "services/QxAnimationManager.h"
#include "services/QxSoundEngine.h"
#include "services/QxTextManager.h"
#include "services/QxTextureManager.h"

void releaseGameServices() {
    GameLayer::releaseInstance();
    GameLayer::setSeedOverride(std::nullopt);
    GameData::releaseInstance();
    QxSoundEngine::releaseInstance();
    QxTextManager::releaseInstance();
    QxTextureManager::releaseInstance();
    QxAnimationManager::releaseInstance();
    BlockGroupFactory::releaseInstance();
}
