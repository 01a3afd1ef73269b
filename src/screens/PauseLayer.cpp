/*
 * Builds a dimmed panel with two faces over the game and turns its buttons and switches into calls
 * on the game screen, the stored settings and the sound engine. init() lays out both faces up
 * front, so the flip in onSettings() animates sprites that already exist. A tapped switch goes out
 * through its onSelect handler to GameData or QxSoundEngine; values reloaded from the store come
 * back through showStoredSwitches(). Both directions rely on one row order, shared by
 * switchValues(), the rows in addSwitches() and the switches array. The game screen is looked up
 * afresh for each use, since it may be gone.
 */
#include "screens/PauseLayer.h"

#include <array>
#include <cstddef>
#include <string>

#include "actions/DelayTime.h"
#include "actions/Hide.h"
#include "actions/OrbitCamera.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Show.h"
#include "actions/Spawn.h"
#include "app/MenuScene.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "io/UserDefault.h"
#include "scene/Label.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"
#include "screens/GameLayer.h"
#include "screens/PanelTouches.h"
#include "services/PlatformHandler.h"
#include "services/QxButtonUtils.h"
#include "services/QxLabelUtils.h"
#include "services/QxSoundEngine.h"
#include "services/QxTextManager.h"
#include "services/QxTextureManager.h"
#include "ui/Menu.h"
#include "ui/MenuItemSprite.h"

namespace {

// Both faces are made from this image. The constructor's hold and the destructor's release use the
// same constant, so the two stay paired.
constexpr char kPanelImage[] = "imgs/bgs/common_panel.png";
constexpr char kBoardImage[] = "imgs/bgs/common_board.png";
constexpr char kButtonSound[] = "sounds/effect_button.wav";

// The alpha of 140 out of 255 covers the game at about 55%, so it still shows through.
constexpr eng::Color4B kDim{0, 0, 0, 140};
constexpr eng::Color4B kTitleColor{254, 235, 237, 255};
constexpr eng::Color4B kTitleOutline{117, 56, 32, 255};
constexpr eng::Color4B kButtonColor{254, 245, 237, 255};
constexpr eng::Color4B kButtonOutline{65, 131, 29, 255};
constexpr eng::Color4B kSwitchColor{251, 255, 152, 255};
constexpr eng::Color4B kSwitchOutline{73, 34, 22, 255};

constexpr float kPopUpSeconds = 0.3f;
// Length of the whole turn; onSettings() swaps the faces at half of it, so changing this value
// moves the swap along with it.
constexpr float kFlipSeconds = 0.5f;

// The face's buttons from the top down; the centre's height is a fraction of the board's.
struct PauseButton {
    const char* textKey;
    const char* name;
    float heightFraction;
    // A pointer to member holds no layer, which lets the table be a shared constant;
    // addPauseButtons() binds it to its own layer.
    void (PauseLayer::*action)(eng::Ref*);
};
constexpr PauseButton kPauseButtons[] = {
    {"pause_continue_str", "continueButton", 0.8f, &PauseLayer::onResume},
    {"pause_settings_str", "settingsButton", 0.6f, &PauseLayer::onSettings},
    {"pause_restart_str", "restartButton", 0.4f, &PauseLayer::onRestart},
    {"pause_exit_str", "exitButton", 0.2f, &PauseLayer::onExitGame},
};

// Called while the faces are being built, so the captions keep the wording that the text manager
// gave at that moment.
std::string text(const char* key) { return QxTextManager::getInstance()->getStringByName(key); }

void playClick() { QxSoundEngine::getInstance()->playEffect(kButtonSound); }

// The game screen below the panel; nullptr once the player has left it.
GameLayer* gameScreen() { return GameLayer::getInstance(); }

// The panel title in the house style, centred near the top of panel.
void addTitle(eng::Node* panel, const char* textKey) {
    const eng::Size size = panel->getContentSize();
    eng::Label* title = QxLabelUtils::createLabelWithSizeColorAndOutline(
        text(textKey), 68, kTitleColor, 4, kTitleOutline);
    // Without a label the panel simply goes untitled; the rest of it is still built.
    if (!title) return;
    title->setPosition(size.width * 0.5f, size.height * 0.93f);
    panel->addChild(title);
}

// The inner board of panel; never null (a missing image gives an empty sprite).
eng::Sprite* addInnerBoard(eng::Node* panel) {
    const eng::Size size = panel->getContentSize();
    eng::Sprite* board = eng::Sprite::create(kBoardImage);
    if (!board) board = eng::Sprite::create();
    board->setPosition(size.width * 0.5f, size.height * 0.45f);
    panel->addChild(board);
    return board;
}

// A missing image gives an empty sprite instead of null, so init() and setupSettingView() use the
// result unchecked.
eng::Sprite* makePanel(const char* name) {
    eng::Sprite* panel = eng::Sprite::create(kPanelImage);
    if (!panel) panel = eng::Sprite::create();
    panel->setName(name);
    return panel;
}

// The switches' values as they are now, in their rows' order: gesture, shadow, sound.
std::array<bool, 3> switchValues() {
    const GameData* data = GameData::getInstance();
    return {data->getIsUseGuesture(), data->getIsUsePredict(),
            QxSoundEngine::getInstance()->isSoundEnable()};
}

// Selected -> true, unselected -> false; any other event leaves value as it is.
bool applyEvent(eng::CheckBox::EventType type, bool& value) {
    // The result tells the handler whether value was set by the event and has to be written back.
    switch (type) {
        case eng::CheckBox::EventType::SELECTED: value = true; return true;
        case eng::CheckBox::EventType::UNSELECTED: value = false; return true;
    }
    return false;
}

}  // namespace

PauseLayer* PauseLayer::create() { return eng::createAutoreleased(new PauseLayer()); }

// Runs ahead of init(), so both images are held before the first sprite is made from them.
PauseLayer::PauseLayer() {
    QxTextureManager::getInstance()->addTextureByImgFile(kPanelImage);
    QxTextureManager::getInstance()->addTextureByImgFile(kBoardImage);
}

PauseLayer::~PauseLayer() {
    // The callback captures this layer, so it must be gone before the layer is. Zero means none
    // was registered, as when init() stopped early.
    if (storeListener) eng::UserDefault::removeReloadListener(storeListener);
    QxTextureManager::getInstance()->removeTextureByImgFile(kPanelImage);
    QxTextureManager::getInstance()->removeTextureByImgFile(kBoardImage);
}

bool PauseLayer::init() {
    if (!eng::Layer::init()) return false;
    PlatformHandler::showInterstitial();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Added before the two faces, so it is drawn beneath them.
    addChild(eng::LayerColor::create(kDim));

    pauseView = makePanel("pauseView");
    pauseView->setPosition(win.width * 0.5f, win.height * 0.5f);
    addChild(pauseView);
    addTitle(pauseView, "pause_title");
    addPauseButtons(addInnerBoard(pauseView));

    // Comes after pauseView has been placed, because the settings face copies its position; both
    // then turn about the same spot.
    setupSettingView();
    // Looked at in the next frame, once every reader of the store (the game's data, the
    // sound engine) has taken the new values.
    storeListener = eng::UserDefault::addReloadListener(
        [this] { scheduleOnce([this](float) { showStoredSwitches(); }, 0, "showStoredSwitches"); });
    setTag(KEY_BACK_PANEL_TAG);
    return true;
}

void PauseLayer::addPauseButtons(eng::Node* board) {
    const eng::Size size = board->getContentSize();
    // With the menu at the board's origin, the button positions below can be given in the board's
    // own coordinates.
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    menu->setName("pauseMenu");
    board->addChild(menu);
    // On a board 500 points high the button centres lie at 400, 300, 200 and 100. Each height
    // comes from its own row, so a button that could not be made leaves a gap and does not shift
    // the others.
    for (const PauseButton& row : kPauseButtons) {
        // A caption wider than 84% of the button (8% kept clear on each side) is scaled down by
        // the helper, so long translations still fit.
        eng::MenuItemSprite* button = QxButtonUtils::createFlashBtnWithLabel(
            "btn_long_nor.png", "btn_long_flash.png", text(row.textKey), 48, kButtonColor, 4,
            kButtonOutline, {0.5f, 0.5f});
        if (!button) continue;
        button->setName(row.name);
        button->setCallback(
            [this, action = row.action](eng::Ref* sender) { (this->*action)(sender); });
        button->setPosition(size.width * 0.5f, size.height * row.heightFraction);
        menu->addChild(button);
    }
}

void PauseLayer::setupSettingView() {
    settingView = makePanel("settingView");
    addChild(settingView);
    settingView->setPosition(pauseView ? pauseView->getPosition() : eng::Vec2());
    // Stays hidden until the Show action half way through the flip in onSettings().
    settingView->runAction(eng::Hide::create());
    // Mirrored so that the half turn of the flip leaves it reading the right way round.
    settingView->setScaleX(-1);
    addTitle(settingView, "settings_title");

    const eng::Size size = settingView->getContentSize();
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    settingView->addChild(menu);
    eng::MenuItemSprite* close =
        eng::MenuItemSprite::create(eng::Sprite::createWithSpriteFrameName("btn_close_nor.png"),
                                    eng::Sprite::createWithSpriteFrameName("btn_close_dow.png"));
    if (close) {
        close->setName("closeButton");
        close->setTag(PANEL_CLOSE_BUTTON_TAG);
        // Closing the settings continues the game instead of turning back to the pause face.
        close->setCallback([this](eng::Ref* sender) { onResume(sender); });
        close->setPosition(size.width * 0.96f, size.height * 0.98f);
        menu->addChild(close);
    }
    addSwitches(addInnerBoard(settingView));
}

void PauseLayer::addSwitches(eng::Node* board) {
    using Listener = void (PauseLayer::*)(eng::Ref*, eng::CheckBox::EventType);
    const struct {
        const char* textKey;
        const char* name;
        Listener listener;
    } rows[] = {
        {"settings_gesture_str", "gestureSwitch", &PauseLayer::onSelectGesture},
        {"settings_shadow_str", "shadowSwitch", &PauseLayer::onSelectShadow},
        {"settings_sound_str", "soundSwitch", &PauseLayer::onSelectSound},
    };
    const std::array<bool, 3> values = switchValues();
    const eng::Size size = board->getContentSize();
    // Rows are a quarter of the board's height apart. On a board 400 points high the step is 100,
    // which puts the check boxes at 320, 220 and 120 and each divider 52 points below its box.
    const float step = size.height * 0.25f;
    for (int i = 0; i < 3; ++i) {
        const float down = step * static_cast<float>(i);
        eng::Label* caption = QxLabelUtils::createLabelWithSizeColorAndOutline(
            text(rows[i].textKey), 48, kSwitchColor, 2, kSwitchOutline);
        if (caption) {
            // Anchored at the left edge, so captions of different lengths start on one line.
            caption->setAnchorPoint({0, 0.5f});
            caption->setPosition(size.width * 0.13f, size.height * 0.77f - down);
            board->addChild(caption);
        }
        eng::CheckBox* box = eng::CheckBox::create("checkbox_nor.png", "checkbox_dow.png");
        if (box) {
            box->setName(rows[i].name);
            // Set before the listener is attached, so showing the starting value cannot run the
            // handler with its click and its save.
            box->setSelected(values[i]);
            box->setPosition(size.width * 0.8f, size.height * 0.8f - down);
            box->addEventListener([this, listener = rows[i].listener](
                                      eng::Ref* sender, eng::CheckBox::EventType type) {
                (this->*listener)(sender, type);
            });
            board->addChild(box);
            // An entry stays null when its box could not be made; showStoredSwitches() checks for
            // that.
            switches[i] = box;
        }
        if (eng::Sprite* divider = eng::Sprite::createWithSpriteFrameName("split_line.png")) {
            divider->setPosition(size.width * 0.5f, size.height * 0.67f - down);
            board->addChild(divider);
        }
    }
}

void PauseLayer::showStoredSwitches() {
    const std::array<bool, 3> values = switchValues();
    // Index 1 is the shadow row; a change to the row order must be carried over to here.
    eng::CheckBox* shadow = switches[1];
    // Compared before the loop below overwrites the box's old state; afterwards the two would
    // match and the board's shadow would not be updated.
    const bool shadowChanged = shadow && shadow->isSelected() != values[1];
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (switches[i]) switches[i]->setSelected(values[i]);
    }
    if (!shadowChanged) return;
    if (GameLayer* game = gameScreen()) game->updateBlockShadow();
}

void PauseLayer::onEnter() {
    eng::Layer::onEnter();
    listenToPanelTouches(this, [this](eng::Touch* touch, eng::Event* event) {
        return onTouchBeganHandler(touch, event);
    });
    if (!pauseView) return;
    // Starts from nothing and grows to full size; onSettings() cuts this short when it is tapped
    // during the growth.
    pauseView->setScale(0);
    pauseView->runAction(eng::ScaleTo::create(kPopUpSeconds, 1));
}

bool PauseLayer::onTouchBeganHandler(eng::Touch*, eng::Event*) { return true; }

// Works the same from either face. The null sender is fine because onResume() does not use it.
void PauseLayer::keyBackHandler() { onResume(nullptr); }

void PauseLayer::onResume(eng::Ref*) {
    playClick();
    if (GameLayer* game = gameScreen()) game->resumeGame();
    removeFromParent();  // may destroy this layer: nothing may follow
}

void PauseLayer::onRestart(eng::Ref*) {
    playClick();
    if (GameLayer* game = gameScreen()) game->restartGame();
    removeFromParent();  // may destroy this layer: nothing may follow
}

void PauseLayer::onExitGame(eng::Ref*) {
    playClick();
    // The panel is not removed here: it belongs to the running scene, which is being replaced.
    MenuScene::replaceGameScene();
}

void PauseLayer::onSettings(eng::Ref*) {
    playClick();
    // Checked after the click, so a second tap is still heard but cannot start another turn.
    if (!settingView || !pauseView || isTurned) return;
    isTurned = true;
    // The turn scales each face from the scale it starts at: both start from their rest
    // pose, not from a pop-up's part-way scale, so that they end at full width.
    pauseView->stopAllActions();
    pauseView->setScale(1);
    // setScale() sets both axes, so the mirroring has to be put back after it.
    settingView->setScale(1);
    settingView->setScaleX(-1);
    // After 0.25 s of the 0.5 s each face has turned 90 of its 180 degrees and stands edge-on,
    // which hides the swap from one to the other.
    const float half = kFlipSeconds * 0.5f;
    settingView->runAction(
        eng::Spawn::create(eng::Sequence::create(eng::DelayTime::create(half), eng::Show::create()),
                           eng::OrbitCamera::create(kFlipSeconds, 1, 0, 0, -180, 0, 0)));
    pauseView->runAction(
        eng::Spawn::create(eng::Sequence::create(eng::DelayTime::create(half), eng::Hide::create()),
                           eng::OrbitCamera::create(kFlipSeconds, 1, 0, 0, 180, 0, 0)));
}

void PauseLayer::onSelectGesture(eng::Ref*, eng::CheckBox::EventType type) {
    playClick();
    GameData* data = GameData::getInstance();
    bool value = data->getIsUseGuesture();
    if (applyEvent(type, value)) data->setIsUseGuesture(value);
    // Saves even when the event changed nothing.
    data->saveData();
}

void PauseLayer::onSelectShadow(eng::Ref*, eng::CheckBox::EventType type) {
    playClick();
    GameData* data = GameData::getInstance();
    bool value = data->getIsUsePredict();
    if (applyEvent(type, value)) data->setIsUsePredict(value);
    data->saveData();
    // Comes last because the call passes no value: the new setting has to be in GameData by then.
    if (GameLayer* game = gameScreen()) game->updateBlockShadow();
}

void PauseLayer::onSelectSound(eng::Ref*, eng::CheckBox::EventType type) {
    // Requested before the switch changes, so this click still falls under the old sound setting.
    playClick();
    bool value = QxSoundEngine::getInstance()->isSoundEnable();
    if (applyEvent(type, value)) QxSoundEngine::getInstance()->setSoundEnable(value);
}
