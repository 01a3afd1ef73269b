#include "menus/PlayConfirmLayer.h"

#include "actions/ScaleTo.h"
#include "app/GameScene.h"
#include "base/Ref.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "menus/ChooseLevelLayer.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "screens/PanelTouches.h"
#include "services/QxButtonUtils.h"
#include "services/QxSoundEngine.h"
#include "services/QxTextManager.h"
#include "services/QxTextureManager.h"
#include "ui/Menu.h"
#include "ui/MenuItemSprite.h"

namespace {
constexpr char kPanelImage[] = "imgs/bgs/play_confirm_bg.png";
constexpr char kButtonSound[] = "sounds/effect_button.wav";
constexpr eng::Color4B kDim{0, 0, 0, 140};
constexpr eng::Color4B kCaptionColor{254, 245, 236, 255};
constexpr eng::Color4B kCaptionOutline{62, 128, 26, 255};
constexpr float kGrowSeconds = 0.3f;

eng::MenuItemSprite* makeLongButton(const char* textKey) {
    return QxButtonUtils::createFlashBtnWithLabel(
        "btn_long_nor.png", "btn_long_flash.png",
        QxTextManager::getInstance()->getStringByName(textKey), 46, kCaptionColor, 2,
        kCaptionOutline, {0.5f, 0.5f});
}

void playButtonSound() { QxSoundEngine::getInstance()->playEffect(kButtonSound); }
}  // namespace

PlayConfirmLayer* PlayConfirmLayer::create() {
    return eng::createAutoreleased(new PlayConfirmLayer());
}

PlayConfirmLayer::PlayConfirmLayer() {
    QxTextureManager::getInstance()->addTextureByImgFile(kPanelImage);
}

PlayConfirmLayer::~PlayConfirmLayer() {
    QxTextureManager::getInstance()->removeTextureByImgFile(kPanelImage);
}

bool PlayConfirmLayer::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    addChild(eng::LayerColor::create(kDim));

    eng::Sprite* panel = eng::Sprite::create(kPanelImage);
    panel->setPosition({win.width * 0.5f, win.height * 0.5f});
    panel->setName("confirmPanel");
    addChild(panel);
    buildMenu(panel);

    panel->setScale(0);
    panel->runAction(eng::ScaleTo::create(kGrowSeconds, 1));
    setTag(KEY_BACK_PANEL_TAG);
    return true;
}

void PlayConfirmLayer::buildMenu(eng::Node* panel) {
    const eng::Size ps = panel->getContentSize();
    eng::Menu* menu = eng::Menu::create();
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
    playButtonSound();
    removeFromParent();  // may destroy this layer: nothing may follow
}

void PlayConfirmLayer::onContiune(eng::Ref*) {
    playButtonSound();
    if (GameScene* game = GameScene::create()) {
        eng::Director::getInstance()->replaceScene(game);
    }
}

void PlayConfirmLayer::onNewGame(eng::Ref*) {
    playButtonSound();
    GameData::getInstance()->resetLevelData();
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    ChooseLevelLayer* choose = ChooseLevelLayer::create();
    if (scene && choose) scene->addChild(choose);
    removeFromParent();  // may destroy this layer: nothing may follow
}

bool PlayConfirmLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void PlayConfirmLayer::keyBackHandler() { removeFromParent(); }
