/*
 * Lays out a dimmed window with a panel of mode buttons and turns a tap into a new game or a
 * closed panel. init() computes panelRect once, in window coordinates, and onTouchEnded() later
 * tests against it. The buttons share one handler: each carries its mode as its tag, and
 * onChoose() reads the choice back from the sender. Constructor and destructor pair the holds on
 * the two images, so these last as long as the layer.
 */
#include "menus/ChooseLevelLayer.h"

#include <string>

#include "actions/ScaleTo.h"
#include "app/GameScene.h"
#include "base/Ref.h"
#include "core/Director.h"
#include "core/Touch.h"
#include "data/GameData.h"
#include "scene/Label.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"
#include "screens/PanelTouches.h"
#include "services/QxButtonUtils.h"
#include "services/QxLabelUtils.h"
#include "services/QxSoundEngine.h"
#include "services/QxTextManager.h"
#include "services/QxTextureManager.h"
#include "ui/Menu.h"
#include "ui/MenuItemLabel.h"

namespace {
constexpr char kBoardImage[] = "imgs/bgs/common_board.png";
constexpr char kPanelImage[] = "imgs/bgs/common_panel.png";
constexpr char kButtonSound[] = "sounds/effect_button.wav";
constexpr eng::Color4B kDim{0, 0, 0, 140};
constexpr eng::Color4B kWhite{255, 255, 255, 255};
constexpr eng::Color4B kTitleOutline{126, 60, 35, 255};
constexpr eng::Color4B kModeColor{253, 255, 164, 255};
constexpr eng::Color4B kModeOutline{79, 37, 24, 255};
constexpr float kGrowSeconds = 0.3f;

// The mode buttons from the top down; each button's tag is its mode.
constexpr struct {
    GAME_MODE mode;
    const char* textKey;
} kModes[] = {
    {GAME_MODE_CLASSIC, "mode_classic"},
    {GAME_MODE_GROW, "mode_grow"},
    {GAME_MODE_MOVE, "mode_move"},
    {GAME_MODE_EXPEND, "mode_expend"},
};

std::string text(const char* key) { return QxTextManager::getInstance()->getStringByName(key); }
}  // namespace

ChooseLevelLayer* ChooseLevelLayer::create() {
    return eng::createAutoreleased(new ChooseLevelLayer());
}

ChooseLevelLayer::ChooseLevelLayer() {
    // Taken in the constructor because init() already makes sprites from both files.
    QxTextureManager::getInstance()->addTextureByImgFile(kBoardImage);
    QxTextureManager::getInstance()->addTextureByImgFile(kPanelImage);
}

ChooseLevelLayer::~ChooseLevelLayer() {
    QxTextureManager::getInstance()->removeTextureByImgFile(kBoardImage);
    QxTextureManager::getInstance()->removeTextureByImgFile(kPanelImage);
}

bool ChooseLevelLayer::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    addChild(eng::LayerColor::create(kDim));

    eng::Sprite* panel = eng::Sprite::create(kPanelImage);
    panel->setPosition({win.width * 0.5f, win.height * 0.5f});
    panel->setName("modePanel");
    addChild(panel);
    const eng::Size ps = panel->getContentSize();
    // The panel is centred, so its corner is the window centre less half its size: a 500 by 600
    // panel in a 640 by 960 window starts at (70, 180). This is the full-grown rectangle, so a tap
    // during the growth is judged by the final size.
    panelRect = eng::Rect(win.width * 0.5f - ps.width * 0.5f, win.height * 0.5f - ps.height * 0.5f,
                          ps.width, ps.height);

    eng::Label* title = QxLabelUtils::createLabelWithSizeColorAndOutline(
        text("mode_choose_title"), 68, kWhite, 4, kTitleOutline);
    title->setPosition({ps.width * 0.5f, ps.height * 0.93f});
    panel->addChild(title);
    buildBoard(panel);

    // The title and the board are children of the panel and grow with it; the dim layer is a
    // sibling and covers the window at once.
    panel->setScale(0);
    panel->runAction(eng::ScaleTo::create(kGrowSeconds, 1));
    setTag(KEY_BACK_PANEL_TAG);
    return true;
}

void ChooseLevelLayer::buildBoard(eng::Node* panel) {
    const eng::Size ps = panel->getContentSize();
    eng::Sprite* board = eng::Sprite::create(kBoardImage);
    board->setPosition({ps.width * 0.5f, ps.height * 0.45f});
    panel->addChild(board);
    const eng::Size bs = board->getContentSize();

    eng::Menu* menu = eng::Menu::create();
    menu->setPosition({0, 0});
    menu->setName("modeMenu");
    board->addChild(menu);
    for (int i = 0; i < GameData::MODE_COUNT; ++i) {
        // With a board 500 high the step is 100: buttons sit at 405, 305, 205 and 105, each
        // divider 30 below its button. MODE_COUNT bounds the loop, so kModes needs a row for each
        // mode.
        const float step = bs.height * 0.2f * static_cast<float>(i);
        eng::MenuItemLabel* button =
            QxButtonUtils::createLabelBtn(text(kModes[i].textKey), 48, kModeColor, 2, kModeOutline);
        button->setTag(kModes[i].mode);
        button->setCallback([this](eng::Ref* sender) { onChoose(sender); });
        button->setPosition({bs.width * 0.5f, bs.height * 0.81f - step});
        menu->addChild(button);

        eng::Sprite* divider = eng::Sprite::createWithSpriteFrameName("split_line.png");
        divider->setPosition({bs.width * 0.5f, bs.height * 0.75f - step});
        board->addChild(divider);
    }
}

void ChooseLevelLayer::onEnter() {
    eng::Layer::onEnter();
    // The base onEnter() comes first; registration belongs to entering, so a layer that enters
    // again registers again.
    listenToPanelTouches(
        this, [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); },
        [this](eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); });
}

void ChooseLevelLayer::onChoose(eng::Ref* sender) {
    QxSoundEngine::getInstance()->playEffect(kButtonSound);
    auto* button = dynamic_cast<eng::Node*>(sender);
    // The cast gives null for a null sender as well as for one that is no node.
    if (!button) return;
    const int mode = button->getTag();
    // Keeps GAME_MODE_NONE (-1) and other stray tags from being cast to a mode; the button sound
    // has already played by then.
    if (mode < GAME_MODE_CLASSIC || mode > GAME_MODE_EXPEND) return;
    // Set before the scene is created, so whatever reads the mode during its construction gets the
    // new choice. If creation returns null, the mode stays changed and the panel stays open.
    GameData::getInstance()->setGameMode(static_cast<GAME_MODE>(mode));
    if (GameScene* game = GameScene::create()) {
        eng::Director::getInstance()->replaceScene(game);
    }
}

bool ChooseLevelLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void ChooseLevelLayer::onTouchEnded(eng::Touch* touch, eng::Event*) {
    // Just the end point counts: a drag from the panel out to the dimmed area closes it, a drag
    // the other way does not.
    if (panelRect.containsPoint(touch->getLocation())) return;
    QxSoundEngine::getInstance()->playEffect(kButtonSound);
    removeFromParent();  // may destroy this layer: nothing may follow
}

void ChooseLevelLayer::keyBackHandler() { removeFromParent(); }
