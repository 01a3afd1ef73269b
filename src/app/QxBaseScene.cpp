#include "app/QxBaseScene.h"

#include "services/QxSoundEngine.h"

QxBaseScene::~QxBaseScene() = default;

void QxBaseScene::onEnter() {
    eng::Scene::onEnter();
    QxSoundEngine* sound = QxSoundEngine::getInstance();
    sound->setSceneBgm(backgroundTrack, loop);
    sound->playBgm(backgroundTrack, loop);
}

void QxBaseScene::onExit() {
    QxSoundEngine* sound = QxSoundEngine::getInstance();
    sound->stopBgm(backgroundTrack);
    sound->setSceneBgm("", true);
    eng::Scene::onExit();
}

std::string QxBaseScene::getBgm() const { return backgroundTrack; }

bool QxBaseScene::isBgmLoop() const { return loop; }

void QxBaseScene::setBgm(const std::string& path, bool repeat) {
    backgroundTrack = path;
    loop = repeat;
}
