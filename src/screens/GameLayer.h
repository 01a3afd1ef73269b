#pragma once
// GameLayer: the game screen. It owns the board and draws around it the
// background, the score panel with the next-piece preview, the level and rows
// panels, the pause button and the four control buttons. It hears GameData's
// changes to keep the counters and the board's speed up to date, turns touches
// into holds and swipes, and takes the back key. One per game scene, reached
// through getInstance().

#include <optional>

#include "base/Types.h"
#include "board/GameBoard.h"
#include "board/GameBoardListener.h"
#include "core/KeyCode.h"
#include "data/QxDataChangeListener.h"
#include "scene/Layer.h"

namespace eng {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
class Ref;
class Touch;
}  // namespace eng

class BaseBlockGroup;

class GameLayer : public eng::Layer, public QxDataChangeListener, public GameBoardListener {
public:
    // A touch that moves this far (points, along either axis) is no longer a hold, and a
    // single move this far back against a swipe voids it.
    static constexpr float HOLD_SLOP = 15.0f;
    // The shortest swipe that moves the piece, in points from where the touch began.
    static constexpr float SWIPE_MIN_DISTANCE = 30.0f;

    // Makes the game screen of a new game scene (GameScene is the one caller) with
    // create(), dropping any earlier instance; the instance holds one reference.
    // nullptr when it cannot be made.
    static GameLayer* createInstance();
    // The game screen made by the game scene, or nullptr once it was released (the
    // player left for the menu) or before any was made. Never makes one: a screen
    // nobody shows must not come to life here.
    static GameLayer* getInstance();
    // Drops the instance's reference; the layer lives on while the scene graph holds it.
    static void releaseInstance();
    // The game screen shown by the running scene, or nullptr. Never makes one, unlike
    // getInstance(), which would build a new screen while the menu replaces a game.
    static GameLayer* onStage();
    // Autoreleased, or nullptr.
    static GameLayer* create();
    // The seed every later game screen gives the C library's generator instead of the clock
    // (a reproducible run); std::nullopt goes back to the clock.
    static void setSeedOverride(std::optional<unsigned> seed);

    // Tells GameData the game screen is gone.
    ~GameLayer() override;
    // Registers the touch and key listeners (once) and the GameData listener, which shows
    // the stored counters at once; asks the host to load an interstitial.
    void onEnter() override;
    // Unregisters from GameData.
    void onExit() override;
    // Seeds the generator and lays out the whole screen with its board; false when the
    // layer or the board cannot be made.
    bool init() override;
    // GameData's counters changed: updateGameInfo().
    void datachangeHandler() override;
    // The board dealt its next piece: setNextBlockGroup(next).
    void nextBlockGroupHandler(BaseBlockGroup* next) override;
    // The board's game is over: the game-over panel over the running scene.
    void gameOverHandler() override;

    // Counters and speed up to date, the board's game started, not paused.
    void startGame();
    // Pauses (and so saves) the board once; nothing while already paused.
    void pauseGame();
    // Resumes the board if this layer paused it; nothing otherwise.
    void resumeGame();
    // A new game in the same mode: level data reset, board emptied, then started.
    void restartGame();
    // Level, score and rows from GameData into the labels; the board's speed follows.
    void updateGameInfo();
    // Rebuilds the board's drop shadow, after the shadow setting changed.
    void updateBlockShadow();
    // The board's state; GAME_STATE_NONE without a board.
    GAME_STATE getCurrentGameState() const;

    // Shows piece (not null, without a parent) as the next one: scaled to 0.8, centred on
    // nextBlockPosition, added as a child. The layer keeps no pointer to it.
    void setNextBlockGroup(BaseBlockGroup* piece);

    // --- controls; sender is ignored ------------------------------------------
    // The pause button and the back key: a click, then the pause panel over the running
    // scene and the board paused, unless already paused or the game-over fill runs.
    void onPause(eng::Ref* sender);
    // The control buttons: the board's move, turn and drop (the board plays the sounds).
    void onLeft(eng::Ref* sender);
    void onRight(eng::Ref* sender);
    void onTransform(eng::Ref* sender);
    void onDown(eng::Ref* sender);

    // A touch on the bare screen starts a hold (fast fall after 0.1 s); always claimed.
    bool onTouchBeganHandler(eng::Touch* touch, eng::Event* event);
    // Moving HOLD_SLOP ends the hold; a big step back voids the swipe.
    void onTouchMovedHandler(eng::Touch* touch, eng::Event* event);
    // Ends the hold; with gesture control on, a swipe of SWIPE_MIN_DISTANCE or more makes
    // one move: right or left (diagonals count as sideways), down drops, up turns.
    void onTouchEndedHandler(eng::Touch* touch, eng::Event* event);
    void onTouchCancelledHandler(eng::Touch* touch, eng::Event* event);
    // Runs when a key goes down. The back key goes to the open panel if there is one, else
    // pauses; it is ignored during the game-over fill. Other keys are ignored.
    void onKeyReleasedHandler(eng::KeyCode keyCode, eng::Event* event);

    // --- views for the board and the tests ------------------------------------
    // The board (held with one reference), or nullptr.
    GameBoard* getGameBoard() const { return gameBoard; }
    // Replaces the board: the old one leaves the layer and is no longer heard; a board
    // without a parent becomes a child whose top edge meets the top of the window. nullptr
    // leaves no board.
    void setGameBoard(GameBoard* board);
    // Centre of the next-piece preview, in the layer's points.
    const eng::Vec2& getNextBlockPosition() const { return nextBlockPosition; }
    void setNextBlockPosition(const eng::Vec2& position) { nextBlockPosition = position; }
    eng::Label* getLevelLabel() const { return levelLabel; }
    eng::Label* getScoreLabel() const { return scoreLabel; }
    eng::Label* getLineLabel() const { return lineLabel; }
    bool getIsPaused() const { return isPaused; }

protected:
    GameLayer();

private:
    void addBackground();
    bool addBoard();
    void addScorePanel();
    eng::Label* addCounterPanel(const char* name, float centreY, const char* titleKey);
    void addPauseButton();
    void addControlButtons();
    // The desktop's keys and pad buttons, as a child that lives and leaves with the screen.
    void addKeyboardControls();
    void registerInputListeners();
    // The swipe's step along one axis: voids it on a big step back, else moves touchLastPoint.
    void followSwipe(float along, float step, const eng::Vec2& location);
    void applySwipe(const eng::Vec2& end);

    GameBoard* gameBoard = nullptr;
    eng::Vec2 nextBlockPosition;
    eng::Label* levelLabel = nullptr;
    eng::Label* scoreLabel = nullptr;
    eng::Label* lineLabel = nullptr;
    bool isPaused = false;
    eng::Vec2 touchBeganPoint;
    eng::Vec2 touchLastPoint;
    bool isPressPending = false;
    bool isGestureCancelled = false;
    // Kept so that entering the stage again does not register them twice.
    eng::EventListenerTouchOneByOne* touchListener = nullptr;
    eng::EventListenerKeyboard* keyListener = nullptr;
};
