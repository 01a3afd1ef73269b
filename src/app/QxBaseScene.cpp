/*
 * Starts a scene's background track when it comes on stage, stops it when it leaves, and gives it
 * one node that works its buttons by key. The track must be named through setBgm before onEnter,
 * as setBgm only notes it.
 */
#include "app/QxBaseScene.h"

#include "app/MenuKeys.h"
#include "services/QxSoundEngine.h"

namespace {
// onEnter looks the node up by this name, so a scene entered again does not get a second.
constexpr char kMenuKeysName[] = "menuKeys";
}  // namespace

QxBaseScene::~QxBaseScene() = default;

void QxBaseScene::onEnter() {
    eng::Scene::onEnter();
    // Every screen's buttons answer keys and pads too.
    if (!getChildByName(kMenuKeysName)) {
        if (MenuKeys* keys = MenuKeys::create()) {
            keys->setName(kMenuKeysName);
            addChild(keys);
        }
    }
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
