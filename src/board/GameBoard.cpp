/*
 * Runs a game on the playing field: a timed tick lowers the falling piece, locks it into the grid
 * when it can go no further, clears and packs rows and brings the next piece. The grid decides
 * where cells may stand, and this code keeps their pictures, children of the board, in step with
 * it. The game state gates the work: pieces fall and player moves count only while playing, and
 * the end passes through the game-over fill before the listener hears of it. The falling piece
 * lives as a child of the board, while the next one is held by a reference of its own.
 */
#include "board/GameBoard.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/MoveBy.h"
#include "actions/Sequence.h"
#include "board/GameBoardListener.h"
#include "board/RowClearEffect.h"
#include "board/RubbleRow.h"
#include "board/SpiralWalk.h"
#include "data/GameData.h"
#include "pieces/BaseBlock.h"
#include "pieces/BaseBlockGroup.h"
#include "pieces/BlockGroupFactory.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "services/QxSoundEngine.h"

namespace {

constexpr char kLoopKey[] = "gameLoop";
constexpr char kGridImage[] = "imgs/bgs/game_grid.png";
constexpr char kFrameImage[] = "imgs/bgs/game_board_bg.png";
constexpr char kMoveSound[] = "sounds/effect_move.wav";
constexpr char kDownSound[] = "sounds/effect_down.mp3";
constexpr char kClearSound[] = "sounds/effect_clear.mp3";
constexpr char kFailSound[] = "sounds/effect_fail.mp3";
constexpr char kBreakParticles[] = "block_break.plist";

constexpr int kGridZOrder = 0;
constexpr int kCellZOrder = 0;
constexpr int kPieceZOrder = 1;
constexpr int kFrameZOrder = 2;
constexpr int kRubbleRowsAtStart = 3;
constexpr int kMaxRowsPerReport = 4;

constexpr float kFastFallInterval = 0.03f;
constexpr float kHoldBeforeFastFall = 0.1f;
constexpr float kGameOverWait = 2.0f;
constexpr float kFillStep = 0.01f;
constexpr float kLevelSpeedFactor = 0.9652f;
constexpr double kShortestFallInterval = 0.03;
constexpr float kRiseIntervals[] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5};
constexpr int kLevelsPerRiseStep = 9;
constexpr float kShortestRiseInterval = 5;
constexpr float kShakeDepth = 10;
constexpr float kShakeSeconds = 0.02f;

void playEffect(const char* path) { QxSoundEngine::getInstance()->playEffect(path); }

GAME_MODE currentMode() { return GameData::getInstance()->getGameMode(); }

}  // namespace

GameBoard* GameBoard::create() { return eng::createAutoreleased(new GameBoard()); }

// Only the next piece needs a release here; the falling one is held by the board as its child.
GameBoard::~GameBoard() {
    boardGrid.clear();
    eng::releaseAndNull(nextBlockGroup);
}

// The tick exists only between onEnter and onExit, so a board off stage stands still.
void GameBoard::onEnter() {
    Node::onEnter();
    schedule([this](float dt) { gameLoop(dt); }, TICK_INTERVAL, kLoopKey);
}

void GameBoard::onExit() {
    unschedule(kLoopKey);
    Node::onExit();
}

bool GameBoard::init() {
    if (!Node::init()) return false;
    addPictures();
    GameData* data = GameData::getInstance();
    // A stored board comes before the starting rubble, so a resumed rising game gets no extra
    // rows.
    if (data->isHasLevelData()) {
        loadLastGameData();
    } else if (data->getGameMode() == GAME_MODE_GROW) {
        for (int i = 0; i < kRubbleRowsAtStart; ++i) addARandomRowAtBottom();
    }
    return true;
}

void GameBoard::addPictures() {
    eng::Sprite* grid = eng::Sprite::create(kGridImage);
    eng::Sprite* frame = eng::Sprite::create(kFrameImage);
    for (eng::Sprite* picture : {grid, frame}) {
        if (!picture) continue;
        picture->setAnchorPoint(eng::Vec2(0, 0));
        picture->setPosition(0, 0);
    }
    if (grid) {
        addChild(grid, kGridZOrder);
        // The board takes its size from the grid picture, and cleanUpFullRows centres its light by
        // that size.
        setContentSize(grid->getContentSize());
    }
    if (frame) addChild(frame, kFrameZOrder);
}

GAME_STATE GameBoard::getGameState() const { return gameState; }

// --- cell store and primitives ---------------------------------------------------

int GameBoard::getBlockKeyByGrid(int x, int y) { return BoardGrid::getBlockKeyByGrid(x, y); }

eng::Vec2 GameBoard::getBlockPosition(int x, int y) {
    return eng::Vec2(static_cast<float>(x * CELL_SIZE) + ORIGIN_X,
                     static_cast<float>(y * CELL_SIZE) + ORIGIN_Y);
}

BaseBlock* GameBoard::getBlockAtGrid(int x, int y) const { return boardGrid.getBlockAtGrid(x, y); }

// Call it only with a reference that the grid has handed over, as from takeRow or a displaced
// cell; the release comes last because it may destroy the block.
void GameBoard::dropCell(BaseBlock* block) {
    // A cell put out of the store must not stay on the board as a picture nobody tracks.
    if (block->getParent() == this) removeChild(block, true);
    block->release();
}

// Uses up the references of the displaced cells, so a Change may be placed only once.
void GameBoard::placeCells(const BoardGrid::Change& change) {
    for (BaseBlock* block : change.moved) {
        block->setPosition(getBlockPosition(block->getXNum(), block->getYNum()));
    }
    for (BaseBlock* block : change.displaced) dropCell(block);
}

// Accepts null, so the result of makeBlock can be passed straight in. The block must already carry
// its grid position, since both the picture and the entry in the grid follow from it.
void GameBoard::addABlock(BaseBlock* block) {
    if (!block) return;
    block->setPosition(getBlockPosition(block->getXNum(), block->getYNum()));
    if (BaseBlock* replaced = boardGrid.put(block); replaced) dropCell(replaced);
    if (!block->getParent()) addChild(block, kCellZOrder);
}

void GameBoard::removeABlock(BaseBlock* block) {
    if (!block) return;
    if (block->getParent() == this) removeChild(block, true);  // the store still holds it
    boardGrid.erase(block);
}

void GameBoard::moveBlockToGrid(BaseBlock* block, int x, int y) {
    if (!block) return;
    BaseBlock* replaced = boardGrid.move(block, x, y);
    block->setPosition(getBlockPosition(x, y));
    if (replaced) dropCell(replaced);
}

BaseBlock* GameBoard::makeBlock(int colorIndex, int x, int y) {
    BaseBlock* block = BaseBlock::create();
    if (!block) return nullptr;
    block->setColorIndex(colorIndex);
    block->setXNum(x);
    block->setYNum(y);
    return block;
}

// --- row queries, collision and placement: the grid's ---------------------------------

bool GameBoard::isRowFull(int row) const { return boardGrid.isRowFull(row); }

bool GameBoard::isRowEmpty(int row) const { return boardGrid.isRowEmpty(row); }

int GameBoard::findTopNoEmptyRow(int row) const { return boardGrid.findTopNoEmptyRow(row); }

bool GameBoard::isGameOver() const { return boardGrid.isGameOver(); }

bool GameBoard::isOverlapWithBoardBlocks(BaseBlockGroup* group, int x, int y) const {
    return boardGrid.isOverlapWithBoardBlocks(group, x, y);
}

bool GameBoard::isCanMoveToGrid(BaseBlockGroup* group, int x, int y) const {
    return boardGrid.isCanMoveToGrid(group, x, y);
}

bool GameBoard::isCanHoldBlock(BaseBlockGroup* group, int x, int y) const {
    return boardGrid.isCanHoldBlock(group, x, y);
}

bool GameBoard::isWillDrop(BaseBlockGroup* group, int x, int y) const {
    return boardGrid.isWillDrop(group, x, y);
}

eng::Vec2 GameBoard::getDropPosition(BaseBlockGroup* group, bool passThrough) const {
    return boardGrid.getDropPosition(group, passThrough);
}

std::pair<float, float> GameBoard::getXRange(int height, int x, int y) const {
    return boardGrid.getXRange(height, x, y);
}

bool GameBoard::isCanTransform(BaseBlockGroup* group) const {
    return boardGrid.isCanTransform(group);
}

// --- clock and states ----------------------------------------------------------------

void GameBoard::setGameState(GAME_STATE state) {
    // Setting the same state again must not replay the game-over fill or call the listener twice.
    if (state == gameState) return;
    gameState = state;
    switch (state) {
        case GAME_STATE_OVER_ACTION: runGameOverAction(); break;
        case GAME_STATE_OVER:
            if (listener) listener->gameOverHandler();
            break;
        // After a start or a resume the piece waits a full interval before it falls.
        case GAME_STATE_PLAYING: fallTime = 0; break;
        default: break;
    }
}

// The factory is reset before the first piece is drawn, and the piece is in place before the state
// lets the tick and the player at it.
void GameBoard::startGame() {
    BlockGroupFactory::getInstance()->resetFactoryCache();
    readyNextBlockGroup();
    setGameState(GAME_STATE_PLAYING);
}

void GameBoard::pauseGame() {
    // A finished game is neither saved as an interrupted one nor resumable into a board
    // without a piece.
    if (gameState == GAME_STATE_OVER || gameState == GAME_STATE_OVER_ACTION) return;
    saveCurrentGameBoard();
    setGameState(GAME_STATE_PAUSE);
}

void GameBoard::resumeGame() {
    if (gameState != GAME_STATE_PAUSE) return;
    setGameState(GAME_STATE_PLAYING);
}

// A press and a release both restart the hold count and end a fast fall. startFastFall therefore
// sets its flag after this call.
void GameBoard::setIsPress(bool press) {
    pressTime = 0;
    isPress = press;
    isFastDrop = false;
}

void GameBoard::startFastFall() {
    setIsPress(true);
    isFastDrop = true;
    // The first fast step is due at once: a short tap still moves the piece.
    fallTime = std::max(fallTime, kFastFallInterval);
}

void GameBoard::updateBoardData() {
    const int level = GameData::getInstance()->getPlayerLevel();
    // Each level shortens the step by the same factor: about 0.97 seconds a row at level 1, 0.70
    // at level 10, and close to the 0.03 floor near level 99.
    const double interval = std::pow(static_cast<double>(kLevelSpeedFactor), level);
    fallInterval = static_cast<float>(std::max(interval, kShortestFallInterval));
    constexpr int steps = static_cast<int>(std::size(kRiseIntervals));
    // The division drops the remainder, so levels 1 to 9 use the first entry, 15 seconds, level 10
    // moves on to 14, and levels 91 to 99 use the last, 5.
    const int step = (level - 1) / kLevelsPerRiseStep;
    // Levels outside 1 to 99 only come from an odd store; keep them inside the table.
    riseInterval =
        level - 1 < 99 ? kRiseIntervals[std::clamp(step, 0, steps - 1)] : kShortestRiseInterval;
}

void GameBoard::gameLoop(float dt) {
    if (gameState == GAME_STATE_OVER_ACTION) {
        // No piece falls in this state, so the fall clock serves to time the wait before the game
        // is declared over.
        fallTime += dt;
        if (fallTime > kGameOverWait) setGameState(GAME_STATE_OVER);
        return;
    }
    if (gameState != GAME_STATE_PLAYING) return;
    bool landed = false;
    // fallStepIsDue also advances the fall clock, so that clock stands still while there is no
    // piece.
    if (currentBlockGroup && fallStepIsDue(dt)) landed = fallOneStep();
    // A lock that has just ended the game raises no row into the game-over fill.
    if (gameState == GAME_STATE_PLAYING && isRisingMode()) {
        riseTime += dt;
        if (riseTime >= riseInterval) {
            riseOneRow();
            // riseOneRow has already redrawn the shadow.
            return;
        }
    }
    if (landed) updateShadow();
}

// Advances the clocks as well as testing them, so it may be called only once a tick. A held press
// turns into a fast fall after more than 0.1 seconds; until then the level's own interval applies.
bool GameBoard::fallStepIsDue(float dt) {
    fallTime += dt;
    if (isFastDrop) return fallTime >= kFastFallInterval;
    if (isPress) {
        pressTime += dt;
        if (pressTime > kHoldBeforeFastFall) isFastDrop = true;  // from the next tick on
    }
    return fallTime >= fallInterval;
}

bool GameBoard::fallOneStep() {
    // The clock goes back to zero instead of keeping what is left over, so a long tick still moves
    // the piece by one row only.
    fallTime = 0;
    const int x = currentBlockGroup->getXNum(), y = currentBlockGroup->getYNum();
    if (isCanMoveToGrid(currentBlockGroup, x, y - 1)) {
        moveCurrentBlockToGrid(x, y - 1);
        return false;
    }
    playEffect(kDownSound);
    // The piece is tested against the row below before it locks, so it gets a whole interval
    // resting on the stack in which it can still be moved.
    addCurrentBlocksToBoard();
    return true;
}

void GameBoard::riseOneRow() {
    addARandomRowAtBottom();
    if (currentBlockGroup) {
        const int x = currentBlockGroup->getXNum(), y = currentBlockGroup->getYNum();
        // The settled cells rose by one row, so lifting the piece by one clears an overlap the
        // rise has caused.
        if (isOverlapWithBoardBlocks(currentBlockGroup, x, y)) moveCurrentBlockToGrid(x, y + 1);
    }
    riseTime = 0;
    // A rise can push cells into row 22 without any piece locking, so the end of the game is
    // tested here too.
    if (isGameOver() && gameState != GAME_STATE_OVER_ACTION) {
        setGameState(GAME_STATE_OVER_ACTION);
    }
    updateShadow();
}

void GameBoard::runGameOverAction() {
    playEffect(kFailSound);
    float delay = 0;
    bool first = true;
    // The delays are all handed out at once, 0, 0.01, 0.02 seconds and so on along the walk; from
    // then on the actions carry the fill, not the tick.
    for (const GridCell& cell : spiralWalk(COLUMNS, ROWS)) {
        if (!first) delay += kFillStep;
        first = false;
        fillCellAfter(cell.x, cell.y, delay);
    }
}

// A settled cell is recoloured when its turn comes. An empty place gets its block at once, but
// hidden, and the delayed action only shows it.
void GameBoard::fillCellAfter(int x, int y, float delay) {
    if (BaseBlock* block = getBlockAtGrid(x, y)) {
        block->runAction(
            eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([block] {
                                      block->setColorIndex(0);
                                      block->showSpark();
                                  })));
        return;
    }
    BaseBlock* block = makeBlock(0, x, y);
    if (!block) return;
    addABlock(block);
    block->setVisible(false);
    block->runAction(
        eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([block] {
                                  block->setVisible(true);
                                  block->showSpark();
                              })));
}

// --- player moves ----------------------------------------------------------------------

bool GameBoard::acceptsMoves() const {
    return gameState == GAME_STATE_PLAYING && currentBlockGroup != nullptr;
}

void GameBoard::moveCurrentBlockToLeft() { shiftCurrentBlock(-1); }

void GameBoard::moveCurrentBlockToRight() { shiftCurrentBlock(1); }

void GameBoard::shiftCurrentBlock(int dx) {
    if (!acceptsMoves()) return;
    // The sound comes before the test, so a blocked move is heard as well.
    playEffect(kMoveSound);
    const int x = currentBlockGroup->getXNum() + dx, y = currentBlockGroup->getYNum();
    if (!isCanMoveToGrid(currentBlockGroup, x, y)) return;
    moveCurrentBlockToGrid(x, y);
    updateShadow();
}

void GameBoard::transformCurrentBlock() {
    if (!acceptsMoves()) return;
    playEffect(kMoveSound);
    BaseBlockGroup* piece = currentBlockGroup;
    if (!piece->getIsCanTransform()) return;
    const int x0 = piece->getXNum(), y0 = piece->getYNum();
    const int w = piece->getXBlockCount(), h = piece->getYBlockCount();
    auto [left, right] = getXRange(w, x0, y0);
    // The same room rule as isCanTransform, applied before anything is turned.
    if (static_cast<float>(h) > right - left) return;
    // The turn has to come before the search for a column, because the search tests the piece's
    // cells as they now lie.
    piece->transform();
    const int column = findTurnColumn(x0, y0, w, h);
    if (column < 0) {
        // The free run was measured around the column, not on the turned cells: with no
        // legal place, turn back (four turns are the identity) and stay put.
        for (int i = 0; i < 3; ++i) piece->transform();
        return;
    }
    moveCurrentBlockToGrid(column, y0);
    updateShadow();
}

// w and h are the sizes before the turn. The centred column is tried first, then those to its
// right, then those to its left. A piece at column 4, 4 wide and 1 high, tries 5, 6, 7 and then 4;
// one 1 wide and 4 high tries 3, 4, 2 and then 1.
int GameBoard::findTurnColumn(int x0, int y0, int w, int h) {
    BaseBlockGroup* piece = currentBlockGroup;
    const int centred = x0 + (w - h) / 2;
    if (isCanMoveToGrid(piece, centred, y0)) return centred;
    // The two ends line the turned box up with the left and the right side of the old one, so the
    // piece never jumps clear of where it stood.
    const int lo = std::min(x0, x0 + w - h), hi = std::max(x0, x0 + w - h);
    for (int column = centred + 1; column <= hi; ++column) {
        if (isCanMoveToGrid(piece, column, y0)) return column;
    }
    for (int column = centred - 1; column >= lo; --column) {
        if (isCanMoveToGrid(piece, column, y0)) return column;
    }
    return -1;
}

void GameBoard::moveCurrentBlockDown() {
    if (!acceptsMoves()) return;
    playEffect(kDownSound);
    BaseBlockGroup* piece = currentBlockGroup;
    // A piece with a skill is not dropped: the key uses the skill, and the piece goes on falling.
    if (piece->getSkillType() != SKILL_NONE) {
        releaseSkill();
        return;
    }
    // The dip and its reverse cancel out, ten units down and ten up, so the board ends where it
    // began.
    eng::MoveBy* dip = eng::MoveBy::create(kShakeSeconds, eng::Vec2(0, -kShakeDepth));
    runAction(eng::Sequence::create(dip, dip->reverse()));
    const eng::Vec2 rest = getDropPosition(piece, piece->getIsCanPassThrough());
    if (rest.x < 0) return;  // no resting row: a piece standing legally always has one
    moveCurrentBlockToGrid(static_cast<int>(rest.x), static_cast<int>(rest.y));
    addCurrentBlocksToBoard();
}

// Tests nothing: a caller that needs a free place asks isCanMoveToGrid or getDropPosition first.
void GameBoard::moveCurrentBlockToGrid(int x, int y) {
    if (!currentBlockGroup) return;
    currentBlockGroup->setXNum(x);
    currentBlockGroup->setYNum(y);
    currentBlockGroup->setPosition(getBlockPosition(x, y));
}

// Builds the shadow anew each time, because the piece may have turned or changed since the last
// one. The old shadow goes before the early returns, so a call with no piece or with prediction
// off simply clears it.
void GameBoard::updateShadow() {
    removeChildByTag(SHADOW_TAG, true);
    if (!GameData::getInstance()->getIsUsePredict() || !currentBlockGroup) return;
    const eng::Vec2 rest =
        getDropPosition(currentBlockGroup, currentBlockGroup->getIsCanPassThrough());
    if (rest.x < 0) return;
    BaseBlockGroup* shadow = currentBlockGroup->copySelf();
    if (!shadow) return;
    const int x = static_cast<int>(rest.x), y = static_cast<int>(rest.y);
    shadow->setXNum(x);
    shadow->setYNum(y);
    shadow->setPosition(getBlockPosition(x, y));
    shadow->setBlockOpacity(SHADOW_OPACITY);
    // It shares the cells' layer, below the falling piece, and is never stored in the grid, so it
    // does not count in collisions.
    addChild(shadow, kCellZOrder, SHADOW_TAG);
}

// --- locking and rows ------------------------------------------------------------------

void GameBoard::addCurrentBlocksToBoard() {
    BaseBlockGroup* piece = currentBlockGroup;
    if (!piece) return;
    const int x = piece->getXNum(), y = piece->getYNum();
    // A piece that may not be added leaves no cells behind, but the rest of the turn runs as
    // usual.
    if (piece->getIsCanAddToBoard()) {
        for (BaseBlock* cell : piece->getBlockList()) {
            BaseBlock* copy = cell->copySelf();
            if (!copy) continue;
            // The cells of a piece count from its lower-left box corner: for a piece at column 4,
            // row 7, its cell (1, 0) settles at (5, 7).
            copy->setXNum(x + cell->getXNum());
            copy->setYNum(y + cell->getYNum());
            addABlock(copy);
            copy->showSpark();
        }
    }
    // The member is cleared first, since leaving the parent may destroy the piece.
    currentBlockGroup = nullptr;
    piece->removeFromParent();
    removeChildByTag(SHADOW_TAG, true);
    // A held key does not carry its fast fall over to the next piece.
    isPress = false;
    pressTime = 0;
    isFastDrop = false;
    fallTime = 0;
    cleanUpFullRows();
    if (isShiftingMode()) translateToLeftOneLine();
    updateBlocksInBoard();
    updateShadow();
    // Tested after clearing and packing, so a piece that reached the top but completed rows on the
    // way can keep the game going.
    if (isGameOver()) {
        if (gameState != GAME_STATE_OVER_ACTION) setGameState(GAME_STATE_OVER_ACTION);
        return;
    }
    readyNextBlockGroup();
}

// Only empties the full rows; nothing moves down until updateBlocksInBoard, so the row numbers
// hold throughout the loop. Rows 2 and 4 completed by one piece are therefore reported together as
// two.
void GameBoard::cleanUpFullRows() {
    const float effectX =
        static_cast<float>(static_cast<int>(getContentSize().width) / 2) + ORIGIN_X;
    int count = 0;
    for (int row = 0; row <= TOP_ROW; ++row) {
        if (!isRowFull(row)) continue;
        clearRow(row, effectX);
        ++count;
    }
    if (count == 0) return;
    playEffect(kClearSound);
    reportClearedRows(count);
}

void GameBoard::clearRow(int row, float effectX) {
    for (BaseBlock* block : boardGrid.takeRow(row)) {
        if (eng::ParticleSystem* burst = eng::ParticleSystem::create(kBreakParticles)) {
            // The position is read before dropCell, which may destroy the block.
            burst->setPosition(block->getPosition());
            burst->setAutoRemoveOnFinish(true);
            addChild(burst, EFFECT_Z_ORDER);
        }
        dropCell(block);
    }
    if (RowClearEffect* light = RowClearEffect::create()) {
        light->setPosition(effectX, static_cast<float>(row * CELL_SIZE) + ORIGIN_Y + CELL_SIZE / 2);
        addChild(light, EFFECT_Z_ORDER);
    }
}

void GameBoard::reportClearedRows(int count) {
    // Play clears at most four rows at once. More can only come from an odd saved board
    // holding full rows; they are reported in fours rather than left unscored.
    while (count > 0) {
        // Six rows, for example, give one report of four and one of two.
        const int rows = std::min(count, kMaxRowsPerReport);
        GameData::getInstance()->cleanUpRowsHandler(rows);
        count -= rows;
    }
}

void GameBoard::updateBlocksInBoard() { placeCells(boardGrid.packRowsDown()); }

void GameBoard::moveRow(int fromRow, int toRow) {
    for (int column = 0; column < COLUMNS; ++column) {
        if (BaseBlock* block = getBlockAtGrid(column, fromRow))
            moveBlockToGrid(block, column, toRow);
    }
}

// Moves the queue on by one: the waiting piece starts to fall and a new one is drawn to wait. With
// none waiting, both are drawn here.
void GameBoard::readyNextBlockGroup() {
    BlockGroupFactory* factory = BlockGroupFactory::getInstance();
    if (nextBlockGroup) {
        BaseBlockGroup* shown = nextBlockGroup;
        nextBlockGroup = nullptr;
        // What falls is a copy. The waiting piece may still hang in the preview, so it is taken
        // off there and released, and only after the copy has been made.
        addANewBlockGroup(shown->copySelf());
        shown->removeFromParent();
        shown->release();
    } else {
        addANewBlockGroup(factory->createBlockGroup());
    }
    BaseBlockGroup* next = factory->createBlockGroup();
    // The reference keeps the waiting piece alive until its turn, with or without a preview to
    // hold it.
    eng::assignRetained(nextBlockGroup, next);
    // The preview is on this board's own game screen (none for a board on its own).
    if (next && listener) listener->nextBlockGroupHandler(next);
}

void GameBoard::addANewBlockGroup(BaseBlockGroup* piece) {
    if (!piece) return;
    // Only one piece falls at a time; a start over a running game must not leave a ghost.
    if (currentBlockGroup) {
        currentBlockGroup->removeFromParent();
        currentBlockGroup = nullptr;
    }
    GameData::getInstance()->addABlockGroupHandler();
    currentBlockGroup = piece;
    addChild(piece, kPieceZOrder);
    const int width = piece->getXBlockCount();
    // Puts the piece near the middle with its lowest row in row 22, the rest standing above the
    // field. Widths 3 and 4 both start at column 3, widths 1 and 2 at column 4.
    moveCurrentBlockToGrid(5 - (width + 1) / 2, TOP_ROW);
    updateShadow();
}

// --- skills, rising rows, shifting, saving -----------------------------------------------

void GameBoard::releaseSkill() {
    BaseBlockGroup* piece = currentBlockGroup;
    if (!piece) return;
    const SKILL_TYPE skill = piece->getSkillType();
    const int x = piece->getXNum(), y = piece->getYNum();
    int landing = -1;
    // Looks for the first resting row straight below, whether or not the piece may pass through
    // cells.
    for (int r = y; r >= 0; --r) {
        if (isCanHoldBlock(piece, x, r) && !isWillDrop(piece, x, r)) {
            landing = r;
            break;
        }
    }
    // Adds one cell on top of what lies below. With the column filled up to row 4 and the piece at
    // row 10, the new cell goes to row 5, and the next use finds row 6. A piece already resting
    // adds none, as the cell would land in its own place.
    if (landing >= 0 && skill == SKILL_PLUS && y > landing) {
        addABlock(makeBlock(piece->getColorIndex(), x, landing));
    } else if (landing >= 1 && skill == SKILL_REDUCE) {
        removeABlock(getBlockAtGrid(x, landing - 1));
    }
    // An added cell may complete a row and a removed one may leave a row empty, so clearing and
    // packing follow as they do after a lock.
    cleanUpFullRows();
    updateBlocksInBoard();
    updateShadow();
}

void GameBoard::addARandomRowAtBottom() {
    // The lift must come first: it empties row 0, where the new cells would otherwise replace the
    // old ones.
    placeCells(boardGrid.raiseRows());
    const RubbleRow rubble = drawRubbleRow();
    for (int column = 0; column < COLUMNS; ++column) {
        const int color = rubble[static_cast<std::size_t>(column)];
        // A negative colour stands for a gap in the row.
        if (color >= 0) addABlock(makeBlock(color, column, 0));
    }
}

void GameBoard::translateToLeftOneLine() {
    const BoardGrid::Change change = boardGrid.shiftRowsLeft();
    placeCells(change);
    // A cell that goes round arrives as a new picture, its sparkle left behind; the top
    // row's first.
    for (BaseBlock* block : change.wrapped) {
        // The copy is made before the removal, which may destroy the original.
        BaseBlock* arrival = block->copySelf();
        removeABlock(block);
        if (arrival) addABlock(arrival);
    }
    updateShadow();
}

// Writes the settled cells of rows 0 to 22, with -1 for an empty place. The falling piece and
// cells above the field are not part of it.
void GameBoard::saveCurrentGameBoard() {
    GameData* data = GameData::getInstance();
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            BaseBlock* block = getBlockAtGrid(column, row);
            data->levelBoardData[row][column] = block ? block->getColorIndex() : -1;
        }
    }
    data->saveCurrentLeveData();
}

void GameBoard::loadLastGameData() {
    GameData* data = GameData::getInstance();
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            const int color = data->levelBoardData[row][column];
            // Leaves out the -1 of an empty place, and likewise a stored colour outside the known
            // range.
            if (color >= 0 && color <= GameData::MAX_COLOR) {
                addABlock(makeBlock(color, column, row));
            }
        }
    }
}

void GameBoard::resetGameBoard() {
    std::vector<BaseBlock*> cells;
    for (auto& [key, block] : boardGrid.getCells()) {
        if (block) cells.push_back(block);
    }
    // The pictures must go before the grid is cleared: clear only gives back the grid's
    // references, and the cells would stay on the board as its children.
    for (BaseBlock* block : cells) {
        if (block->getParent() == this) removeChild(block, true);  // the store still holds it
    }
    boardGrid.clear();
    if (currentBlockGroup) {
        currentBlockGroup->removeFromParent();
        currentBlockGroup = nullptr;
    }
    removeChildByTag(SHADOW_TAG, true);
    // A rising game starts over with the same number of rubble rows that init gives it.
    if (isRisingMode()) {
        for (int i = 0; i < kRubbleRowsAtStart; ++i) addARandomRowAtBottom();
    }
}

bool GameBoard::isShiftingMode() const { return currentMode() == GAME_MODE_MOVE; }

bool GameBoard::isRisingMode() const { return currentMode() == GAME_MODE_GROW; }
