/*
 * Builds the end-of-game panel once in init() and afterwards only reacts to its buttons, the back
 * key and touches. init() reads the level score first and hands the same number to the score and
 * best-record helpers; the helpers hang their nodes below the panel sprite at fractions of the
 * parent's size, so all of it grows with the panel when its scale is animated. onEnter() runs
 * later, on reaching the stage, and tells GameData that the game is over. OK and the back key
 * share one restart-and-remove path, home swaps the scene, and the service buttons leave the panel
 * up.
 */
#include "screens/GameOverLayer.h"

#include <algorithm>
#include <string>

#include "actions/ScaleTo.h"
#include "app/MenuScene.h"
#include "core/Director.h"
#include "data/GameData.h"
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

constexpr char kPanelImage[] = "imgs/bgs/common_panel.png";
constexpr char kButtonSound[] = "sounds/effect_button.wav";

// Black at alpha 140 of 255, so a little under half of the game's brightness still shows through.
constexpr eng::Color4B kDim{0, 0, 0, 140};
constexpr eng::Color4B kTitleColor{254, 235, 237, 255};
constexpr eng::Color4B kTitleOutline{117, 56, 32, 255};
constexpr eng::Color4B kScoreColor{137, 255, 231, 255};
constexpr eng::Color4B kScoreOutline{3, 102, 144, 255};
constexpr eng::Color4B kCaptionColor{254, 205, 165, 255};
constexpr eng::Color4B kCaptionOutline{117, 56, 32, 255};
constexpr eng::Color4B kBestColor{255, 244, 171, 255};
constexpr eng::Color4B kOkColor{254, 245, 236, 255};
constexpr eng::Color4B kOkOutline{62, 128, 26, 255};
constexpr eng::Color4B kServiceColor{255, 255, 255, 255};
constexpr eng::Color4B kServiceOutline{0, 112, 79, 255};

constexpr float kGrowSeconds = 0.3f;

std::string text(const char* key) { return QxTextManager::getInstance()->getStringByName(key); }

void playClick() { QxSoundEngine::getInstance()->playEffect(kButtonSound); }

// label at (x, y) of parent's size, when the factory made one.
void place(eng::Node* parent, eng::Node* label, float x, float y) {
    // Callers pass factory results straight in, and a null one is simply left out. On a parent of
    // 600 by 800 points the fractions 0.5 and 0.93 give the position (300, 744).
    if (!label) return;
    const eng::Size size = parent->getContentSize();
    label->setPosition(size.width * x, size.height * y);
    parent->addChild(label);
}

}  // namespace

GameOverLayer* GameOverLayer::create() { return eng::createAutoreleased(new GameOverLayer()); }

GameOverLayer::GameOverLayer() {
    // Taken in the constructor rather than in init(), so that the destructor's removal is matched
    // by one add whatever init() returns.
    QxTextureManager::getInstance()->addTextureByImgFile(kPanelImage);
}

GameOverLayer::~GameOverLayer() {
    QxTextureManager::getInstance()->removeTextureByImgFile(kPanelImage);
}

bool GameOverLayer::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const int score = GameData::getInstance()->getLevelScore();

    // Added before the panel, so that the dimming lies behind it and not over it.
    addChild(eng::LayerColor::create(kDim));
    eng::Sprite* panel = eng::Sprite::create(kPanelImage);
    // An image that cannot be loaded gives an empty sprite instead, because every step below needs
    // a panel to hang its nodes on.
    if (!panel) panel = eng::Sprite::create();
    panel->setName("gameOverPanel");
    panel->setPosition(win.width * 0.5f, win.height * 0.5f);
    addChild(panel);

    place(panel,
          QxLabelUtils::createLabelWithSizeColorAndOutline(text("game_over_title"), 68, kTitleColor,
                                                           4, kTitleOutline),
          0.5f, 0.93f);
    addScore(panel, score);
    addBestRecord(panel, score);
    addOkButton(panel);
    addServiceButtons(panel);

    // KeyboardControls looks for this tag among the running scene's children and takes no new game
    // keys while it finds one.
    setTag(KEY_BACK_PANEL_TAG);
    PlatformHandler::showInterstitial();
    // The growth needs a start at 0 to run up to 1. The dim layer is a sibling of the panel, not a
    // child, so it covers the screen at full size from the start.
    panel->setScale(0);
    panel->runAction(eng::ScaleTo::create(kGrowSeconds, 1));
    return true;
}

void GameOverLayer::addScore(eng::Node* panel, int score) {
    eng::Sprite* frame = eng::Sprite::createWithSpriteFrameName("score_border.png");
    // The frame must not be null: it is the parent of the score label below, and place() reads the
    // parent's size.
    if (!frame) frame = eng::Sprite::create();
    place(panel, frame, 0.5f, 0.73f);
    eng::Label* label = QxLabelUtils::createLabelWithSizeColorAndOutline(
        std::to_string(score), 56, kScoreColor, 4, kScoreOutline);
    // The name is set behind its own null check, since place() tests the label only afterwards.
    if (label) label->setName("scoreLabel");
    place(frame, label, 0.5f, 0.5f);
}

void GameOverLayer::addBestRecord(eng::Node* panel, int score) {
    eng::Label* caption = QxLabelUtils::createLabelWithSizeColorAndOutline(
        text("best_record"), 56, kCaptionColor, 2, kCaptionOutline);
    // Anchored at the left edge, so the caption starts at a fifth of the panel's width and a
    // longer text grows to the right only.
    if (caption) caption->setAnchorPoint({0, 0.5f});
    place(panel, caption, 0.2f, 0.55f);

    // A mode outside the table (a tampered store) has no best of its own: the score stands.
    GameData* data = GameData::getInstance();
    const int mode = data->getGameMode();
    const bool known = mode >= 0 && mode < GameData::MODE_COUNT;
    // This runs in init(), before onEnter() calls gameOverHandler(), so the stored record is
    // compared with the new score here instead of being relied on to include it. A score of 1200
    // against a stored 900 shows 1200, and a score of 900 against a stored 1200 shows 1200 too.
    // The range test comes first because mode indexes the array directly.
    const int best = known ? std::max(score, data->bestRecords[mode]) : score;
    eng::Label* value =
        QxLabelUtils::createLabelWithFontSizeAndColor(std::to_string(best), 42, kBestColor);
    if (value) {
        value->setName("bestRecordLabel");
        value->setAnchorPoint({0.5f, 0.5f});
    }
    place(panel, value, 0.5f, 0.45f);
}

void GameOverLayer::addOkButton(eng::Node* panel) {
    eng::Menu* menu = eng::Menu::create();
    menu->setName("okMenu");
    menu->setPosition(0, 0);
    panel->addChild(menu);
    eng::MenuItemSprite* ok = QxButtonUtils::createFlashBtnWithLabel(
        "btn_long_nor.png", "btn_long_flash.png", text("btn_ok_str"), 46, kOkColor, 2, kOkOutline,
        {0.5f, 0.5f});
    // Without the button the menu stays empty, but the back key still reaches onOK().
    if (!ok) return;
    ok->setName("okButton");
    ok->setCallback([this](eng::Ref* sender) { onOK(sender); });
    // The menu sits at the panel's origin, so the button is placed in panel fractions.
    const eng::Size size = panel->getContentSize();
    ok->setPosition(size.width * 0.5f, size.height * 0.3f);
    menu->addChild(ok);
}

void GameOverLayer::addServiceButtons(eng::Node* panel) {
    eng::Menu* menu = eng::Menu::create();
    menu->setName("serviceMenu");
    // Unlike the OK menu, this one is itself moved to the middle of the row: its items get no
    // positions of their own and are spread by the alignment call at the end.
    place(panel, menu, 0.5f, 0.1f);

    const bool showMoreGame = PlatformHandler::isShowMoreGame();
    const bool showLeaderBoard = PlatformHandler::isShowLeaderBoard();
    const bool showRate = PlatformHandler::isShowRate();
    using Handler = void (GameOverLayer::*)(eng::Ref*);
    // One row per button, in the order they join the menu. Home is shown on every host, the other
    // three only if the platform offers the service.
    const struct {
        bool shown;
        const char* icon;
        const char* textKey;
        const char* name;
        Handler handler;
    } buttons[] = {
        {true, "icon_home.png", "btn_home_page_str", "homeButton", &GameOverLayer::onHomePage},
        {showMoreGame, "icon_more_game.png", "btn_more_game_str", "moreGameButton",
         &GameOverLayer::onMoreGame},
        {showLeaderBoard, "icon_rank.png", "btn_rank_str", "rankButton",
         &GameOverLayer::onLeaderboard},
        {showRate, "icon_rate.png", "btn_rate_str", "rateButton", &GameOverLayer::onRate},
    };
    // Counts the buttons really added, not the rows marked as shown, since the factory may return
    // null. The gap closes as the row fills: serviceGap() gives 45 for one button, 30 for two, 15
    // for three and 0 for four.
    int count = 0;
    for (const auto& button : buttons) {
        if (!button.shown) continue;
        eng::MenuItemSprite* item = QxButtonUtils::createIconFlashBtnWithLabel(
            "btn_circle_green.png", "btn_circle_flash.png", button.icon, text(button.textKey), 30,
            kServiceColor, 2, kServiceOutline, {0.5f, 0.08f});
        if (!item) continue;
        item->setName(button.name);
        // The handler is copied into the lambda because the table is a local that is gone by the
        // time a button is tapped.
        item->setCallback(
            [this, handler = button.handler](eng::Ref* sender) { (this->*handler)(sender); });
        menu->addChild(item);
        ++count;
    }
    menu->alignItemsHorizontallyWithPadding(serviceGap(count));
}

void GameOverLayer::onEnter() {
    eng::Layer::onEnter();
    // init() has already read the score and the records at this point, so the labels do not depend
    // on what this call changes.
    GameData::getInstance()->gameOverHandler();
    listenToPanelTouches(this, [this](eng::Touch* touch, eng::Event* event) {
        return onTouchBeganHandler(touch, event);
    });
}

// The position is not looked at, so a touch on the dimmed area outside the panel is claimed as
// well.
bool GameOverLayer::onTouchBeganHandler(eng::Touch*, eng::Event*) { return true; }

// A null sender will do, because onOK() does not use its argument.
void GameOverLayer::keyBackHandler() { onOK(nullptr); }

void GameOverLayer::onOK(eng::Ref*) {
    playClick();
    // Nothing to restart once the player has left for the menu.
    if (GameLayer* game = GameLayer::getInstance()) game->restartGame();
    removeFromParent();  // may destroy this layer: nothing may follow
}

void GameOverLayer::onHomePage(eng::Ref*) {
    playClick();
    // No removeFromParent() here: the layer is part of the scene that is being replaced.
    MenuScene::replaceGameScene();
}

void GameOverLayer::onMoreGame(eng::Ref*) {
    playClick();
    PlatformHandler::showMoreGame();
}

void GameOverLayer::onLeaderboard(eng::Ref*) {
    playClick();
    PlatformHandler::showLeaderBoard();
}

void GameOverLayer::onRate(eng::Ref*) {
    playClick();
    PlatformHandler::gotoRate();
}
