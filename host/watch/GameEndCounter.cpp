/*
 * Counts a game when a GameOverLayer seen among the scene's direct children is gone at the next
 * look, so a long-shown panel counts once.
 */
#include "watch/GameEndCounter.h"

#include "core/Director.h"
#include "scene/Scene.h"
#include "screens/GameOverLayer.h"

void GameEndCounter::observe(const eng::Scene* scene) {
    bool shown = false;
    if (scene) {
        for (eng::Node* child : scene->getChildren()) {
            if (dynamic_cast<GameOverLayer*>(child)) shown = true;
        }
    }
    if (panelShown_ && !shown) ++gamesEnded_;
    panelShown_ = shown;
}

void GameEndCounter::observeRunningScene() {
    observe(eng::Director::getInstance()->getRunningScene());
}
