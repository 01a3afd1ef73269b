/*
 * Runs the playing screen: it lays out the board, the counters and the controls, and turns
 * buttons, the back key and swipes into calls on the board. init builds everything but does not
 * start play; startGame does. The layer is the board's listener from the moment the board is set,
 * and listens to the game data only between onEnter and onExit. Counters are not kept here but
 * read afresh from the game data at each update. isPaused is shared by the pause, resume, start
 * and restart paths and keeps a pause or resume from reaching the board twice.
 */
#include "screens/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/QxKeyBackListener.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/Touch.h"
#include "data/GameData.h"
#include "pieces/BaseBlockGroup.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "screens/GameOverLayer.h"
#include "screens/KeyboardControls.h"
#include "screens/LongPressButton.h"
#include "screens/PauseLayer.h"
#include "services/PlatformHandler.h"
#include "services/QxLabelUtils.h"
#include "services/QxSoundEngine.h"
#include "services/QxTextManager.h"
#include "ui/Menu.h"
#include "ui/MenuItemSprite.h"

namespace {

// Holds a reference of its own, taken in createInstance and given back in releaseInstance, so the
// layer outlives its removal from a scene.
GameLayer* instance = nullptr;
// Read once, in init, so it must be set before the layer is created. When empty, the clock gives
// the seed.
std::optional<unsigned> seedOverride;

// kHalfPreviewCell is worked out by hand from this scale; change the two together.
constexpr float kPreviewScale = 0.8f;
// Half a scaled cell: 0.8 * 42 / 2.
constexpr float kHalfPreviewCell = 16.8f;

constexpr char kButtonSound[] = "sounds/effect_button.wav";
constexpr eng::Color4B kWhite{255, 255, 255, 255};
constexpr eng::Color4B kTitleOutline{126, 60, 35, 255};
constexpr eng::Color4B kValueColor{255, 247, 197, 255};
constexpr eng::Color4B kCaptionOutline{0, 112, 79, 255};

// One of the four control buttons along the bottom of the screen.
struct ControlButton {
    float centreX;  // fraction of the window width
    const char* iconFrame;
    const char* captionKey;
    const char* name;
    void (GameLayer::*action)(eng::Ref*);
    bool repeats;
};
constexpr float kControlButtonY = 0.08f;  // fraction of the window height
const ControlButton kControlButtons[] = {
    {0.12f, "icon_left.png", "btn_move_left", "leftButton", &GameLayer::onLeft, true},
    {0.375f, "icon_right.png", "btn_move_right", "rightButton", &GameLayer::onRight, true},
    {0.63f, "icon_rotate.png", "btn_transform", "transformButton", &GameLayer::onTransform, true},
    // One drop per press: a repeat would drop the next piece too.
    {0.88f, "icon_down.png", "btn_move_down", "downButton", &GameLayer::onDown, false},
};

std::string text(const char* key) { return QxTextManager::getInstance()->getStringByName(key); }

// Titles keep this share of their panel's width clear of either side.
constexpr float kPanelMargin = 0.08f;

// Puts title across a panel of width panelWidth, centred at centreX where it fits; a
// longer word moves right, to start at the panel's margin, and one too long for the
// panel is made smaller.
void placeTitle(eng::Label* title, float panelWidth, float centreX, float y) {
    QxLabelUtils::fitToWidth(title, panelWidth * (1 - 2 * kPanelMargin));
    // The content size does not include the scale, so the width on screen is their product, taken
    // after the fitting. On a panel 300 wide with centreX 81, a title 200 wide has half 100 and
    // the margin is 24, so its centre moves from 81 to 124 and its left edge starts at 24.
    const float half = title->getContentSize().width * title->getScaleX() / 2;
    title->setPosition(std::max(centreX, panelWidth * kPanelMargin + half), y);
}

eng::Label* makeTitle(const char* key, float fontSize) {
    return QxLabelUtils::createLabelWithSizeColorAndOutline(text(key), fontSize, kWhite, 2,
                                                            kTitleOutline);
}

eng::Label* makeCounter() {
    return QxLabelUtils::createLabelWithFontSizeAndColor("0", 40, kValueColor);
}

void setNumber(eng::Label* label, int value) {
    if (!label) return;
    char buffer[50];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    label->setString(buffer);
}

eng::Size windowSize() { return eng::Director::getInstance()->getVisibleSize(); }

}  // namespace

GameLayer* GameLayer::createInstance() {
    // The old layer goes before the new one is made. If this was its last reference, its
    // destructor clears the in-game flag; done after create(), that would wipe out the flag the
    // new layer had just set.
    releaseInstance();
    instance = create();
    if (instance) instance->retain();
    return instance;
}

GameLayer* GameLayer::getInstance() { return instance; }

// Drops only the reference held here; a scene that still has the layer as a child keeps it alive.
void GameLayer::releaseInstance() { eng::releaseAndNull(instance); }

// Looks at what is really running, whereas getInstance() returns the held layer whether or not it
// is on stage. Only direct children of the scene are searched, and the first match wins.
GameLayer* GameLayer::onStage() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<GameLayer*>(child)) return layer;
    }
    return nullptr;
}

GameLayer* GameLayer::create() { return eng::createAutoreleased(new GameLayer()); }

void GameLayer::setSeedOverride(std::optional<unsigned> seed) { seedOverride = seed; }

// The in-game flag follows the life of the object, not its time on stage: set here and cleared in
// the destructor.
GameLayer::GameLayer() { GameData::getInstance()->setIsInGame(true); }

GameLayer::~GameLayer() {
    eng::releaseAndNull(touchListener);
    eng::releaseAndNull(keyListener);
    // Something else may still hold the board, so its pointer back to this layer is cleared before
    // the reference is dropped.
    if (gameBoard) gameBoard->setListener(nullptr);
    eng::releaseAndNull(gameBoard);
    GameData::getInstance()->setIsInGame(false);
}

// --- layout ------------------------------------------------------------------

bool GameLayer::init() {
    if (!Layer::init()) return false;
    // The piece factory and the rising rows draw from this generator.
    std::srand(seedOverride ? *seedOverride : static_cast<unsigned>(std::time(nullptr)));
    addBackground();
    // The one part whose failure makes init fail.
    if (!addBoard()) return false;
    // Also works out nextBlockPosition, so it has to run before a next piece is shown.
    addScorePanel();
    const eng::Size window = windowSize();
    // What comes back is the number's label, not the panel; updateGameInfo writes into it later.
    levelLabel = addCounterPanel("levelPanel", window.height * 0.43f, "game_level_str");
    levelLabel->setName("levelLabel");
    lineLabel = addCounterPanel("linePanel", window.height * 0.27f, "game_line_str");
    lineLabel->setName("lineLabel");
    addPauseButton();
    addControlButtons();
    addKeyboardControls();
    return true;
}

void GameLayer::addBackground() {
    eng::Sprite* background = eng::Sprite::create("imgs/bgs/game_bg.png");
    background->setAnchorPoint(eng::Vec2(0, 0));
    background->setPosition(0, 0);
    background->setName("background");
    addChild(background);
}

bool GameLayer::addBoard() {
    GameBoard* board = GameBoard::create();
    if (!board) return false;
    board->setName("gameBoard");
    // Takes the reference, sets this layer as listener, and places and adds the board.
    setGameBoard(board);
    return true;
}

void GameLayer::addScorePanel() {
    const eng::Size window = windowSize();
    eng::Sprite* panel = eng::Sprite::createWithSpriteFrameName("score_next_bg.png");
    panel->setPosition(window.width * 0.84f, window.height * 0.70f);
    panel->setName("scorePanel");
    addChild(panel);
    const eng::Size size = panel->getContentSize();

    eng::Label* title = makeTitle("game_score_str", 48);
    placeTitle(title, size.width, size.width * 0.5f, size.height * 0.92f);
    panel->addChild(title);

    eng::Sprite* scoreFrame = eng::Sprite::createWithSpriteFrameName("score_bg.png");
    scoreFrame->setPosition(size.width * 0.5f, size.height * 0.77f);
    panel->addChild(scoreFrame);

    scoreLabel = makeCounter();
    scoreLabel->setPosition(size.width * 0.5f, size.height * 0.77f);
    scoreLabel->setName("scoreLabel");
    panel->addChild(scoreLabel);

    eng::Label* nextTitle = makeTitle("game_next_str", 48);
    placeTitle(nextTitle, size.width, size.width * 0.5f, size.height * 0.6f);
    panel->addChild(nextTitle);

    // Kept in this layer's coordinates, because the preview piece becomes a child of the layer and
    // not of the panel. For a panel at (600, 700) that is 300 high, the point is (600, 640).
    nextBlockPosition = panel->getPosition() + eng::Vec2(0, -0.2f * size.height);
}

eng::Label* GameLayer::addCounterPanel(const char* name, float centreY, const char* titleKey) {
    eng::Sprite* panel = eng::Sprite::createWithSpriteFrameName("level_score.png");
    panel->setPosition(windowSize().width * 0.84f, centreY);
    panel->setName(name);
    addChild(panel);
    const eng::Size size = panel->getContentSize();

    eng::Label* title = makeTitle(titleKey, 36);
    // Titles here are centred left of the middle, at 27% of the width, so a long word is the case
    // where placeTitle shifts it right.
    placeTitle(title, size.width, size.width * 0.27f, size.height * 0.81f);
    panel->addChild(title);

    eng::Label* value = makeCounter();
    value->setPosition(size.width * 0.5f, size.height * 0.4f);
    panel->addChild(value);
    return value;
}

void GameLayer::addPauseButton() {
    const eng::Size window = windowSize();
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    menu->setName("pauseMenu");
    addChild(menu);
    eng::MenuItemSprite* pause =
        eng::MenuItemSprite::create(eng::Sprite::createWithSpriteFrameName("btn_pause_nor.png"),
                                    eng::Sprite::createWithSpriteFrameName("btn_pause_dow.png"),
                                    nullptr, [this](eng::Ref* sender) { onPause(sender); });
    pause->setPosition(window.width * 0.88f, window.height * 0.95f);
    pause->setName("pauseButton");
    menu->addChild(pause);
}

void GameLayer::addControlButtons() {
    const eng::Size window = windowSize();
    for (const ControlButton& row : kControlButtons) {
        auto action = row.action;
        LongPressButton* button =
            LongPressButton::create(eng::Sprite::createWithSpriteFrameName("btn_square_nor.png"),
                                    eng::Sprite::createWithSpriteFrameName("btn_square_dow.png"),
                                    [this, action](eng::Ref* sender) { (this->*action)(sender); });
        // A button that cannot be made is passed over; the others keep their places, since each
        // row has its own centre.
        if (!button) continue;
        button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        button->setPosition(window.width * row.centreX, window.height * kControlButtonY);
        button->setName(row.name);
        addChild(button);
        const eng::Size size = button->getContentSize();

        eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(row.iconFrame);
        icon->setPosition(size.width * 0.5f, size.height * 0.5f);
        button->addChild(icon);

        if (!row.repeats) button->setIsLongPressActive(false);

        eng::Label* caption = QxLabelUtils::createLabelWithSizeColorAndOutline(
            text(row.captionKey), 28, kWhite, 2, kCaptionOutline);
        // A negative height puts the caption below the button's lower edge: 10 under it for a
        // button 100 high.
        caption->setPosition(size.width * 0.5f, size.height * -0.1f);
        button->addChild(caption);
    }
}

void GameLayer::addKeyboardControls() {
    KeyboardControls* keys = KeyboardControls::create(this);
    // Without the keyboard controls the screen still opens, as init does not look at this result.
    if (!keys) return;
    keys->setName("keyboardControls");
    addChild(keys);
}

// --- stage -------------------------------------------------------------------

void GameLayer::onEnter() {
    Layer::onEnter();
    registerInputListeners();
    // Paired with the removal in onExit, so changes made while the layer is off stage do not reach
    // it; startGame and restartGame refresh the numbers themselves.
    GameData::getInstance()->addAListener(this);
    PlatformHandler::loadInterstitial();
}

void GameLayer::onExit() {
    Layer::onExit();
    GameData::getInstance()->removeAListener(this);
}

// Runs at each entry. The listeners are made once, retained and used again, and the isRegistered
// checks keep one that is still registered from being added a second time.
void GameLayer::registerInputListeners() {
    if (!touchListener) {
        touchListener = eng::EventListenerTouchOneByOne::create();
        touchListener->retain();
        touchListener->setSwallowTouches(true);
        touchListener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
            return onTouchBeganHandler(touch, event);
        };
        touchListener->onTouchMoved = [this](eng::Touch* touch, eng::Event* event) {
            onTouchMovedHandler(touch, event);
        };
        touchListener->onTouchEnded = [this](eng::Touch* touch, eng::Event* event) {
            onTouchEndedHandler(touch, event);
        };
        touchListener->onTouchCancelled = [this](eng::Touch* touch, eng::Event* event) {
            onTouchCancelledHandler(touch, event);
        };
    }
    if (!keyListener) {
        keyListener = eng::EventListenerKeyboard::create();
        keyListener->retain();
        // Hooked to the press despite the handler's name, so the back key acts as it goes down.
        keyListener->onKeyPressed = [this](eng::KeyCode code, eng::Event* event) {
            onKeyReleasedHandler(code, event);
        };
    }
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    if (!touchListener->isRegistered()) {
        dispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
    }
    if (!keyListener->isRegistered()) {
        dispatcher->addEventListenerWithSceneGraphPriority(keyListener, this);
    }
}

// --- game --------------------------------------------------------------------

void GameLayer::datachangeHandler() { updateGameInfo(); }

void GameLayer::nextBlockGroupHandler(BaseBlockGroup* next) { setNextBlockGroup(next); }

void GameLayer::gameOverHandler() {
    // The panel is put on the scene beside this layer, not inside it.
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    GameOverLayer* panel = GameOverLayer::create();
    if (scene && panel) scene->addChild(panel);
}

void GameLayer::startGame() {
    // The counters and the board's data are brought up to date before the board starts, so a
    // resumed game shows its stored numbers at once.
    updateGameInfo();
    if (gameBoard) gameBoard->startGame();
    isPaused = false;
}

void GameLayer::pauseGame() {
    if (isPaused) return;
    if (gameBoard) gameBoard->pauseGame();
    isPaused = true;
}

void GameLayer::resumeGame() {
    if (!isPaused) return;
    if (gameBoard) gameBoard->resumeGame();
    isPaused = false;
}

// The data is cleared first, because the counters are then read from it. Clearing isPaused matters
// when the restart comes out of a pause: left true, it would make onPause ignore the button in the
// new game.
void GameLayer::restartGame() {
    GameData::getInstance()->resetLevelData();
    if (gameBoard) gameBoard->resetGameBoard();
    updateGameInfo();
    if (gameBoard) gameBoard->startGame();
    isPaused = false;
}

// Reads each number again instead of taking the change as an argument, so it can be called at any
// time and as often as needed.
void GameLayer::updateGameInfo() {
    GameData* data = GameData::getInstance();
    setNumber(levelLabel, data->getPlayerLevel());
    setNumber(scoreLabel, data->getLevelScore());
    setNumber(lineLabel, data->getLevelRemoveRowCount());
    if (gameBoard) gameBoard->updateBoardData();
}

void GameLayer::updateBlockShadow() {
    if (gameBoard) gameBoard->updateShadow();
}

GAME_STATE GameLayer::getCurrentGameState() const {
    return gameBoard ? gameBoard->getGameState() : GAME_STATE_NONE;
}

void GameLayer::setNextBlockGroup(BaseBlockGroup* piece) {
    if (!piece) return;
    piece->setScale(kPreviewScale);
    // A piece is drawn from its bottom-left corner, so half its scaled box is taken off to centre
    // it. A piece 4 cells wide and 1 high moves 67.2 left and 16.8 down from nextBlockPosition.
    piece->setPosition(
        nextBlockPosition.x - kHalfPreviewCell * static_cast<float>(piece->getXBlockCount()),
        nextBlockPosition.y - kHalfPreviewCell * static_cast<float>(piece->getYBlockCount()));
    addChild(piece);
}

void GameLayer::setGameBoard(GameBoard* board) {
    if (board == gameBoard) return;
    // The old board stops reporting here first, then leaves the layer while our reference still
    // keeps it alive; only assignRetained lets it go. Null is accepted and leaves the layer
    // without a board.
    if (gameBoard) gameBoard->setListener(nullptr);
    if (gameBoard && gameBoard->getParent() == this) removeChild(gameBoard);
    eng::assignRetained(gameBoard, board);
    if (board) board->setListener(this);
    // A board that already has a parent stays there, with its position unchanged.
    if (!board || board->getParent()) return;
    // Lines up the board's top edge with the window's: a board 840 high in a window of 1000 sits
    // at y 160.
    board->setPosition(0, windowSize().height - board->getContentSize().height);
    addChild(board);
}

// --- buttons and keys --------------------------------------------------------

void GameLayer::onPause(eng::Ref*) {
    // Played before the checks, so a press that is then ignored still clicks, as does a back key
    // that ends up here.
    QxSoundEngine::getInstance()->playEffect(kButtonSound);
    if (getCurrentGameState() == GAME_STATE_OVER_ACTION) return;
    if (isPaused) return;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    PauseLayer* panel = scene ? PauseLayer::create() : nullptr;
    // Without a panel there would be no way to resume: keep playing.
    if (!panel) return;
    scene->addChild(panel);
    pauseGame();
}

void GameLayer::onLeft(eng::Ref*) {
    if (gameBoard) gameBoard->moveCurrentBlockToLeft();
}

void GameLayer::onRight(eng::Ref*) {
    if (gameBoard) gameBoard->moveCurrentBlockToRight();
}

void GameLayer::onTransform(eng::Ref*) {
    if (gameBoard) gameBoard->transformCurrentBlock();
}

void GameLayer::onDown(eng::Ref*) {
    if (gameBoard) gameBoard->moveCurrentBlockDown();
}

void GameLayer::onKeyReleasedHandler(eng::KeyCode keyCode, eng::Event*) {
    if (keyCode != eng::KeyCode::KEY_BACK) return;
    if (getCurrentGameState() == GAME_STATE_OVER_ACTION) return;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // An open panel takes the key before the game does; only when the scene has no tagged child
    // does the key mean pause.
    eng::Node* panel = scene ? scene->getChildByTag(KEY_BACK_PANEL_TAG) : nullptr;
    if (panel) {
        // A tagged node that cannot take the key is left alone: no pause under it.
        if (auto* listener = dynamic_cast<QxKeyBackListener*>(panel)) listener->keyBackHandler();
        return;
    }
    // onPause does not use its sender, so null will do.
    onPause(nullptr);
}

// --- touch gestures ----------------------------------------------------------

bool GameLayer::onTouchBeganHandler(eng::Touch* touch, eng::Event*) {
    touchBeganPoint = touch->getLocation();
    touchLastPoint = touchBeganPoint;
    // Stays true until the finger has moved HOLD_SLOP or more along either axis; from then on this
    // touch no longer counts as a press.
    isPressPending = true;
    if (gameBoard) gameBoard->setIsPress(true);
    isGestureCancelled = false;
    // Claiming the touch is what brings its moves and its end to this layer.
    return true;
}

void GameLayer::onTouchMovedHandler(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 location = touch->getLocation();
    const eng::Vec2 offset = location - touchBeganPoint;
    // Measured from where the touch began, so slow drift adds up. The press is taken back once and
    // does not return if the finger comes back.
    if (isPressPending && (std::fabs(offset.x) >= HOLD_SLOP || std::fabs(offset.y) >= HOLD_SLOP)) {
        if (gameBoard) gameBoard->setIsPress(false);
        isPressPending = false;
    }
    if (isGestureCancelled) return;
    // The axis with the larger total offset is taken as the swipe's direction, and only movement
    // along it is checked for turning back.
    if (std::fabs(offset.x) > std::fabs(offset.y)) {
        followSwipe(offset.x, location.x - touchLastPoint.x, location);
    } else {
        followSwipe(offset.y, location.y - touchLastPoint.y, location);
    }
}

// along is the whole way from the start and step the way since the last accepted point, so a
// negative product means the finger is turning back. With along 80 and step -30 the gesture is
// cancelled if HOLD_SLOP is 30 or less. Smaller backward steps are accepted and move
// touchLastPoint along, so they do not add up to a cancel.
void GameLayer::followSwipe(float along, float step, const eng::Vec2& location) {
    if (along * step < 0 && std::fabs(step) >= HOLD_SLOP) {
        isGestureCancelled = true;
        return;
    }
    touchLastPoint = location;
}

void GameLayer::onTouchEndedHandler(eng::Touch* touch, eng::Event*) {
    // Comes before the early returns, so the board's press ends with the touch even when gestures
    // are off or the swipe was cancelled.
    if (gameBoard) gameBoard->setIsPress(false);
    if (!GameData::getInstance()->getIsUseGuesture()) return;
    if (isGestureCancelled) return;
    applySwipe(touch->getLocation());
}

void GameLayer::onTouchCancelledHandler(eng::Touch* touch, eng::Event* event) {
    // A touch the system takes away counts as finished: the press is released, and a swipe already
    // long enough still moves the piece.
    onTouchEndedHandler(touch, event);
}

// One touch gives at most one move, chosen from its start and end points alone. A swipe of exactly
// SWIPE_MIN_DISTANCE counts. One that passes from (100, 300) to (180, 270) has dx 80 and dy -30,
// so it moves the piece right.
void GameLayer::applySwipe(const eng::Vec2& end) {
    if (!gameBoard || touchBeganPoint.distance(end) < SWIPE_MIN_DISTANCE) return;
    const float dx = end.x - touchBeganPoint.x;
    const float dy = end.y - touchBeganPoint.y;
    if (std::fabs(dx) >= std::fabs(dy)) {
        if (dx > 0) gameBoard->moveCurrentBlockToRight();
        if (dx < 0) gameBoard->moveCurrentBlockToLeft();
    } else {
        // y grows upwards, so a negative dy is a downward swipe and drops the piece, while an
        // upward one turns it.
        if (dy < 0) gameBoard->moveCurrentBlockDown();
        if (dy > 0) gameBoard->transformCurrentBlock();
    }
}
