/*
 * Brings the game up and down around the engine's Director. Launching puts the platform host in
 * place, then the view, then the menu scene, and a failed view or menu makes the launch report
 * false. Going to the background and coming back stop and restart the frame loop and the audio as
 * a pair. Termination looks through GameLayer and GameBoard for a game in play and pauses it,
 * while the destructor ends the audio engine.
 */
#include "app/AppDelegate.h"

#include "app/DesktopPlatformHost.h"
#include "app/MenuKeys.h"
#include "app/MenuScene.h"
#include "audio/AudioEngine.h"
#include "board/GameBoard.h"
#include "core/Director.h"
#include "core/View.h"
#include "data/GameData.h"
#include "platform/HostCalls.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"
#include "services/PlatformHandler.h"

namespace {
constexpr char kWindowTitle[] = "Cubetumble";

// Whether some host (an embedding application, a test's stand-in) already answers
// the bridge; the desktop host must not replace it.
bool hostIsRegistered(const char* classPath) {
    eng::HostMethodInfo info;
    // One method stands for the whole host: if showExitView is found, none of the desktop's
    // methods are registered.
    if (!eng::HostCalls::getStaticMethodInfo(info, classPath, "showExitView", "()V")) return false;
    eng::HostCalls::releaseLocalRef(info);
    return true;
}
}  // namespace

AppDelegate::~AppDelegate() { eng::AudioEngine::end(); }

eng::SurfaceAttributes AppDelegate::surfaceAttributes() const {
    eng::SurfaceAttributes attributes;
    attributes.redBits = 8;
    attributes.greenBits = 8;
    attributes.blueBits = 8;
    attributes.alphaBits = 8;
    attributes.depthBits = 24;
    attributes.stencilBits = 8;
    attributes.multisamples = 0;
    return attributes;
}

bool AppDelegate::applicationDidFinishLaunching() {
    registerDesktopHost();
    eng::Director* director = eng::Director::getInstance();
    if (!director->getView()) {
        eng::View* view = eng::View::create(kWindowTitle);
        if (!view) return false;
        director->setView(view);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    director->getView()->setDesignResolutionSize(kDesignSize.width, kDesignSize.height,
                                                 eng::ResolutionPolicy::SHOW_ALL);
    // The flag is static and outlives the scenes, so a second launch in one process could
    // otherwise open the menu with a focus ring.
    MenuKeys::forgetKeys();
    MenuScene* menu = MenuScene::create();
    if (!menu) return false;
    director->runWithScene(menu);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::AudioEngine::pauseAll();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::AudioEngine::resumeAll();
}

void AppDelegate::applicationWillTerminate() {
    if (!GameData::getInstance()->getIsInGame()) return;
    GameLayer* layer = GameLayer::onStage();
    GameBoard* board = layer ? layer->getGameBoard() : nullptr;
    // A board implies a layer, so layer needs no check of its own; in any other state nothing is
    // paused.
    if (board && board->getGameState() == GAME_STATE_PLAYING) layer->pauseGame();
}

void AppDelegate::registerDesktopHost() {
    const char* classPath = PlatformHandler::hostClassPath();
    if (!hostIsRegistered(classPath)) DesktopPlatformHost::registerWith(classPath);
}
