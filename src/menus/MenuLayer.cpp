/*
 * Builds the main menu screen and turns its buttons and the back key into panels, host calls and
 * sound changes. Setup lays out the picture, title and play button first, then the bottom bar, and
 * last the keyboard listener. Panels become children of the running scene rather than of this
 * layer, and the back key finds an open one there by its tag. The sound switch mirrors the sound
 * engine's state: it is set when built, set again when the store reloads, and written back on a
 * tap.
 */
#include "menus/MenuLayer.h"

#include <string>

#include "app/QxKeyBackListener.h"
#include "base/Ref.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "data/GameData.h"
#include "io/UserDefault.h"
#include "menus/ChooseLevelLayer.h"
#include "menus/HelpLayer.h"
#include "menus/PlayConfirmLayer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "services/PlatformHandler.h"
#include "services/QxButtonUtils.h"
#include "services/QxSoundEngine.h"
#include "services/QxTextManager.h"
#include "ui/Menu.h"
#include "ui/MenuItemSprite.h"
#include "ui/MenuItemToggle.h"

namespace {
constexpr char kButtonSound[] = "sounds/effect_button.wav";
constexpr eng::Color4B kWhite{255, 255, 255, 255};
constexpr eng::Color4B kButtonOutline{0, 112, 79, 255};
constexpr eng::Vec2 kCircleCaptionPos{0.5f, 0.08f};

std::string text(const char* key) { return QxTextManager::getInstance()->getStringByName(key); }

// One circle button of the bottom bar, in the house style.
eng::MenuItemSprite* makeCircleButton(const char* iconFrame, const char* textKey) {
    return QxButtonUtils::createIconFlashBtnWithLabel(
        "btn_circle_green.png", "btn_circle_flash.png", iconFrame, text(textKey), 30, kWhite, 2,
        kButtonOutline, kCircleCaptionPos);
}

void playButtonSound() { QxSoundEngine::getInstance()->playEffect(kButtonSound); }

// Adds panel over the menu in the running scene; a panel that could not be made is dropped.
void openPanel(eng::Node* panel) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // Both checks matter: a create function may return nullptr, and there may be no running scene
    // to take the panel.
    if (panel && scene) scene->addChild(panel);
}

// The first child of the running scene that carries the back-key panel tag, or nullptr.
eng::Node* findBackKeyPanel() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    // Looks at direct children and no deeper, which is enough because panels are added straight to
    // the scene. If several carry the tag, the first in the child list wins.
    for (eng::Node* child : scene->getChildren()) {
        if (child->getTag() == KEY_BACK_PANEL_TAG) return child;
    }
    return nullptr;
}
}  // namespace

MenuLayer* MenuLayer::create() { return eng::createAutoreleased(new MenuLayer()); }

bool MenuLayer::init() {
    if (!eng::Layer::init()) return false;
    addTopMenu();
    addBottomMenu();
    auto* keyboard = eng::EventListenerKeyboard::create();
    keyboard->onKeyReleased = [this](eng::KeyCode code, eng::Event* event) {
        onKeyReleased(code, event);
    };
    // Registered for this node, so the listener's place in the event order follows the layer's
    // place in the scene.
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keyboard, this);
    return true;
}

void MenuLayer::addTopMenu() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Sprite* background = eng::Sprite::create("imgs/bgs/menu_bg.png");
    background->setPosition({win.width * 0.5f, win.height * 0.5f});
    addChild(background);

    // The title follows the device language (both pictures carry the same latin title).
    std::string titleFrame = QxTextManager::getInstance()->getLocalImg("menu_title.png");
    eng::Sprite* title = eng::Sprite::createWithSpriteFrameName(titleFrame);
    title->setPosition({win.width * 0.5f, win.height * 0.85f});
    title->setName("title");
    addChild(title);

    eng::Menu* topMenu = eng::Menu::create();
    // With the menu at the origin, the play button below can be placed in the same window
    // fractions as the title.
    topMenu->setPosition({0, 0});
    topMenu->setName("topMenu");
    addChild(topMenu);

    eng::MenuItemSprite* play = QxButtonUtils::createFlashBtnWithLabel(
        "btn_play_nor.png", "btn_play_dow.png", text("btn_play_str"), 98, kWhite, 6, kButtonOutline,
        {0.5f, 0.5f});
    play->setPosition({win.width * 0.5f, win.height * 0.54f});
    play->setCallback([this](eng::Ref* sender) { onPlay(sender); });
    play->setName("playButton");
    topMenu->addChild(play);
}

void MenuLayer::addBottomMenu() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Sprite* bar = eng::Sprite::createWithSpriteFrameName("bottom_menu_bg.png");
    bar->setAnchorPoint({0.5f, 0});
    bar->setPosition({win.width * 0.5f, 0});
    bar->setName("bottomBar");
    addChild(bar);

    eng::Menu* bottomMenu = eng::Menu::create();
    bottomMenu->setPosition({0, 0});
    bottomMenu->setName("bottomMenu");
    // The menu is a child of the bar, so its final position is reckoned from the bar's size, not
    // the window's.
    bar->addChild(bottomMenu);

    // The host is asked once, here: a change on its side shows in the next menu.
    const bool showMoreGame = PlatformHandler::isShowMoreGame();
    const bool showLeaderBoard = PlatformHandler::isShowLeaderBoard();
    const bool showRate = PlatformHandler::isShowRate();

    // One row per optional button. The member pointer lets a single loop wire each button to its
    // own handler; a row with shown false makes no item and leaves no gap.
    struct CircleButton {
        bool shown;
        const char* icon;
        const char* textKey;
        const char* name;
        void (MenuLayer::*handler)(eng::Ref*);
    };
    const CircleButton buttons[] = {
        {true, "icon_help.png", "btn_help_str", "helpButton", &MenuLayer::onHelp},
        {showMoreGame, "icon_more_game.png", "btn_more_game_str", "moreGameButton",
         &MenuLayer::onMoreGame},
        {showLeaderBoard, "icon_rank.png", "btn_rank_str", "leaderboardButton",
         &MenuLayer::onLeaderboard},
        {showRate, "icon_rate.png", "btn_rate_str", "rateButton", &MenuLayer::onRate},
    };
    int circleCount = 0;
    for (const CircleButton& button : buttons) {
        if (!button.shown) continue;
        eng::MenuItemSprite* item = makeCircleButton(button.icon, button.textKey);
        // Copied out of the table because the callback outlives this function, while the table is
        // a local that ends with it.
        auto handler = button.handler;
        item->setCallback([this, handler](eng::Ref* sender) { (this->*handler)(sender); });
        item->setName(button.name);
        bottomMenu->addChild(item);
        ++circleCount;
    }

    eng::MenuItemSprite* soundOn = makeCircleButton("icon_sound_on.png", "btn_sound_on_str");
    eng::MenuItemSprite* soundOff = makeCircleButton("icon_sound_off.png", "btn_sound_off_str");
    // The order of the two items fixes the meaning of the index: 0 is sound on, 1 is sound off.
    // The initial state, the reload callback and onSound all rely on it.
    eng::MenuItemToggle* sound = eng::MenuItemToggle::createWithCallback(
        [this](eng::Ref* sender) { onSound(sender); }, soundOn, soundOff);
    sound->setName("soundButton");
    bottomMenu->addChild(sound);
    sound->setSelectedIndex(QxSoundEngine::getInstance()->isSoundEnable() ? 0 : 1);
    soundToggle = sound;
    // The sound setting may differ after the store is reloaded, so the switch is set again from
    // the engine. The callback holds a bare pointer to this layer, so the id is kept for the
    // destructor to unregister it.
    storeListener = eng::UserDefault::addReloadListener([this] {
        soundToggle->setSelectedIndex(QxSoundEngine::getInstance()->isSoundEnable() ? 0 : 1);
    });

    // More buttons, tighter row: 29 points apart for one besides the switch, 8 for four.
    bottomMenu->alignItemsHorizontallyWithPadding(static_cast<float>(36 - 7 * circleCount));
    const eng::Size barSize = bar->getContentSize();
    bottomMenu->setPosition({barSize.width * 0.5f, barSize.height * 0.9f});
}

MenuLayer::~MenuLayer() {
    // Without this a later reload would call into a destroyed layer. The test covers a layer whose
    // init stopped before the bottom bar was built, so that nothing was registered.
    if (storeListener) eng::UserDefault::removeReloadListener(storeListener);
}

void MenuLayer::onPlay(eng::Ref*) {
    playButtonSound();
    // The choice rests on the stored board: one settled cell is enough to ask whether to go on,
    // while an empty board leads straight to the mode choice.
    if (GameData::getInstance()->isHasLevelData()) {
        openPanel(PlayConfirmLayer::create());
    } else {
        openPanel(ChooseLevelLayer::create());
    }
}

void MenuLayer::onHelp(eng::Ref*) {
    playButtonSound();
    // The help layer adds itself to the running scene in showView, so it does not go through
    // openPanel.
    if (HelpLayer* help = HelpLayer::create()) help->showView(HELP_SHOW_MENU);
}

void MenuLayer::onMoreGame(eng::Ref*) {
    playButtonSound();
    PlatformHandler::showMoreGame();
}

void MenuLayer::onLeaderboard(eng::Ref*) {
    playButtonSound();
    PlatformHandler::showLeaderBoard();
}

void MenuLayer::onRate(eng::Ref*) {
    playButtonSound();
    PlatformHandler::gotoRate();
}

void MenuLayer::onSound(eng::Ref* sender) {
    // Played before the switch: cut at once when sound goes off, silent when it comes on.
    playButtonSound();
    auto* toggle = dynamic_cast<eng::MenuItemToggle*>(sender);
    if (!toggle) return;
    // The index read here is taken as the state after the tap: going from on to off it is 1, so
    // the engine gets false.
    QxSoundEngine::getInstance()->setSoundEnable(toggle->getSelectedIndex() == 0);
}

void MenuLayer::onKeyReleased(eng::KeyCode keyCode, eng::Event*) {
    if (keyCode != eng::KeyCode::KEY_BACK) return;
    // An open panel is served before the exit path, so one press closes the panel and a further
    // press is needed to leave the game.
    if (eng::Node* panel = findBackKeyPanel()) {
        // A tagged node that is not a panel takes the key too, and nothing happens.
        if (auto* listener = dynamic_cast<QxKeyBackListener*>(panel)) listener->keyBackHandler();
        return;
    }
    // Saved before the exit view is asked for, so the data is already written however the player
    // answers.
    GameData::getInstance()->saveData();
    PlatformHandler::showExitView();
}
