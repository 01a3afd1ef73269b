#pragma once
// GameLayer: the game screen. It owns the board, shows the piece that comes
// next, starts, pauses and restarts the game, and hears GameData's changes so
// the board's speed follows the level. One at a time, through getInstance().

#include "base/Types.h"
#include "board/GameBoard.h"
#include "data/QxDataChangeListener.h"
#include "scene/Layer.h"

class BaseBlockGroup;

class GameLayer : public eng::Layer, public QxDataChangeListener {
public:
    // The game screen, made with create() on first use; the instance holds one reference.
    static GameLayer* getInstance();
    // Drops the instance's reference; the layer lives on while the scene graph holds it.
    static void releaseInstance();
    // Autoreleased, or nullptr.
    static GameLayer* create();

    // Tells GameData the game screen is gone.
    ~GameLayer() override;
    // Registers with GameData (which at once calls datachangeHandler).
    void onEnter() override;
    // Unregisters from GameData.
    void onExit() override;
    bool init() override;
    // GameData's counters changed: the board's speed follows the level.
    void datachangeHandler() override;

    // Refreshes the speed, starts the board's game and clears the paused flag.
    void startGame();
    // Pauses (and so saves) the board once; nothing while already paused.
    void pauseGame();
    // Resumes the board if this layer paused it.
    void resumeGame();
    // A new game in the same mode: level data reset, board emptied, then startGame.
    void restartGame();
    // The board's speed follows GameData's level (the counters' labels come later).
    void updateGameInfo();
    // Rebuilds the board's drop shadow, after the shadow setting changed.
    void updateBlockShadow();
    // The board's state; GAME_STATE_NONE without a board.
    GAME_STATE getCurrentGameState() const;

    // Shows piece (not null, without a parent) as the next one: scaled to 0.8, centred on
    // nextBlockPosition, added as a child. The layer keeps no pointer to it.
    void setNextBlockGroup(BaseBlockGroup* piece);

    // The board (held with one reference), or nullptr.
    GameBoard* getGameBoard() const { return gameBoard; }
    // Attaches board: a board without a parent becomes a child whose top edge meets the
    // top of the window.
    void setGameBoard(GameBoard* board);
    // Centre of the next-piece preview, in the layer's points.
    const eng::Vec2& getNextBlockPosition() const { return nextBlockPosition; }
    void setNextBlockPosition(const eng::Vec2& position) { nextBlockPosition = position; }

protected:
    GameLayer();

private:
    GameBoard* gameBoard = nullptr;
    eng::Vec2 nextBlockPosition;
    bool isPaused = false;
};
