#include "screens/GameLayer.h"

#include "core/Director.h"
#include "data/GameData.h"
#include "pieces/BaseBlockGroup.h"

namespace {

GameLayer* instance = nullptr;

constexpr float kPreviewScale = 0.8f;
// Half a scaled cell: 0.8 * 42 / 2.
constexpr float kHalfPreviewCell = 16.8f;

}  // namespace

GameLayer* GameLayer::getInstance() {
    if (!instance) {
        instance = create();
        if (instance) instance->retain();
    }
    return instance;
}

void GameLayer::releaseInstance() { eng::releaseAndNull(instance); }

GameLayer* GameLayer::create() { return eng::createAutoreleased(new GameLayer()); }

GameLayer::GameLayer() { GameData::getInstance()->setIsInGame(true); }

GameLayer::~GameLayer() {
    eng::releaseAndNull(gameBoard);
    GameData::getInstance()->setIsInGame(false);
}

bool GameLayer::init() {
    if (!Layer::init()) return false;
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    nextBlockPosition = eng::Vec2(window.width * 0.84f, window.height * 0.70f);
    return true;
}

void GameLayer::onEnter() {
    Layer::onEnter();
    GameData::getInstance()->addAListener(this);
}

void GameLayer::onExit() {
    GameData::getInstance()->removeAListener(this);
    Layer::onExit();
}

void GameLayer::datachangeHandler() { updateGameInfo(); }

void GameLayer::startGame() {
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

void GameLayer::restartGame() {
    GameData::getInstance()->resetLevelData();
    if (gameBoard) gameBoard->resetGameBoard();
    updateGameInfo();
    if (gameBoard) gameBoard->startGame();
    isPaused = false;
}

void GameLayer::updateGameInfo() {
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
    piece->setPosition(
        nextBlockPosition.x - kHalfPreviewCell * static_cast<float>(piece->getXBlockCount()),
        nextBlockPosition.y - kHalfPreviewCell * static_cast<float>(piece->getYBlockCount()));
    addChild(piece);
}

void GameLayer::setGameBoard(GameBoard* board) {
    eng::assignRetained(gameBoard, board);
    if (!board || board->getParent()) return;
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    board->setPosition(0, window.height - board->getContentSize().height);
    addChild(board);
}
