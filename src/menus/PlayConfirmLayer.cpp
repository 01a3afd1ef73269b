/*
 * Puts a panel with a close button and two long answers over the menu, and each press either leads
 * on to another screen or takes the prompt away. The constructor and destructor bracket the hold
 * on the panel image, init builds the panel with its menu, and onEnter starts swallowing touches.
 * The button callbacks and the back key then decide how the prompt ends.
 */
#include "menus/PlayConfirmLayer.h"

#include "app/GameScene.h"
#include "base/Ref.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "menus/ChooseLevelLayer.h"
#include "menus/ConfirmPanel.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "screens/PanelTouches.h"
#include "services/QxTextManager.h"
#include "services/QxTextureManager.h"
#include "ui/Menu.h"
#include "ui/MenuItemSprite.h"

namespace {
eng::MenuItemSprite* makeLongButton(const char* textKey) {
    return ConfirmPanel::makeAnswer(QxTextManager::getInstance()->getStringByName(textKey));
}
}  // namespace

PlayConfirmLayer* PlayConfirmLayer::create() {
    return eng::createAutoreleased(new PlayConfirmLayer());
}

// The hold is taken here and not in init, so the destructor's release has its match even when init
// fails.
PlayConfirmLayer::PlayConfirmLayer() {
    QxTextureManager::getInstance()->addTextureByImgFile(ConfirmPanel::kImage);
}

PlayConfirmLayer::~PlayConfirmLayer() {
    QxTextureManager::getInstance()->removeTextureByImgFile(ConfirmPanel::kImage);
}

bool PlayConfirmLayer::init() {
    if (!eng::Layer::init()) return false;
    buildMenu(ConfirmPanel::addTo(*this, "confirmPanel"));
    // Key handling finds an open panel by this tag among the running scene's children, so the
    // layer has to be added to the scene itself.
    setTag(KEY_BACK_PANEL_TAG);
    return true;
}

void PlayConfirmLayer::buildMenu(eng::Node* panel) {
    const eng::Size ps = panel->getContentSize();
    eng::Menu* menu = eng::Menu::create();
    // With the menu at the panel's origin, item positions are plain fractions of the panel: on one
    // of 600 by 400 the close button sits at (570, 380).
    menu->setPosition({0, 0});
    menu->setName("confirmMenu");
    panel->addChild(menu);

    eng::MenuItemSprite* close =
        eng::MenuItemSprite::create(eng::Sprite::createWithSpriteFrameName("btn_close_nor.png"),
                                    eng::Sprite::createWithSpriteFrameName("btn_close_dow.png"));
    close->setCallback([this](eng::Ref* sender) { onClose(sender); });
    close->setPosition({ps.width * 0.95f, ps.height * 0.95f});
    close->setName("closeButton");
    close->setTag(PANEL_CLOSE_BUTTON_TAG);
    menu->addChild(close);

    eng::MenuItemSprite* resume = makeLongButton("btn_continue_str");
    resume->setCallback([this](eng::Ref* sender) { onContiune(sender); });
    resume->setPosition({ps.width * 0.5f, ps.height * 0.7f});
    resume->setName("continueButton");
    menu->addChild(resume);

    eng::MenuItemSprite* newGame = makeLongButton("btn_restart_str");
    newGame->setCallback([this](eng::Ref* sender) { onNewGame(sender); });
    newGame->setPosition({ps.width * 0.5f, ps.height * 0.3f});
    newGame->setName("newGameButton");
    menu->addChild(newGame);
}

void PlayConfirmLayer::onEnter() {
    eng::Layer::onEnter();
    listenToPanelTouches(
        this, [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); });
}

void PlayConfirmLayer::onClose(eng::Ref*) {
    ConfirmPanel::playButtonSound();
    removeFromParent();  // may destroy this layer: nothing may follow
}

void PlayConfirmLayer::onContiune(eng::Ref*) {
    ConfirmPanel::playButtonSound();
    // If no game scene can be made, nothing is replaced and the prompt stays open.
    if (GameScene* game = GameScene::create()) {
        eng::Director::getInstance()->replaceScene(game);
    }
}

void PlayConfirmLayer::onNewGame(eng::Ref*) {
    ConfirmPanel::playButtonSound();
    GameData::getInstance()->resetLevelData();
    // The mode choice goes onto the scene, not onto this layer, so it stays when the prompt
    // leaves.
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    ChooseLevelLayer* choose = ChooseLevelLayer::create();
    if (scene && choose) scene->addChild(choose);
    removeFromParent();  // may destroy this layer: nothing may follow
}

bool PlayConfirmLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void PlayConfirmLayer::keyBackHandler() { removeFromParent(); }
