#pragma once
// GameBoardListener: the board's screen (the game screen), which hears of the
// piece that comes next and of the end of the game. The board knows nothing else
// of it.

class BaseBlockGroup;

class GameBoardListener {
public:
    // A new piece was dealt to come next (not null, without a parent): the preview shows it.
    virtual void nextBlockGroupHandler(BaseBlockGroup* next) = 0;
    // The game-over fill has run its course and the board is in GAME_STATE_OVER: the
    // game-over panel comes up.
    virtual void gameOverHandler() = 0;

protected:
    // Listeners are never deleted through this interface, hence no virtual destructor.
    ~GameBoardListener() = default;
};
