#pragma once
// AutoPlayer: the built-in player behind --autoplay. Once a frame it looks at the
// running scene and answers with the taps a player would make there: through the
// menu into a game, past the first-game help, onto the four control buttons while
// a piece falls, and OK on the game-over panel. It only ever produces input
// events, so a recording of its play replays like a person's.
//
// The best style places each piece by the El-Tetris weights; the careless style
// drops it at a column and turn from its own seeded generator (never rand(),
// which deals the pieces), so its games end soon and the same seed plays the same
// game. Either can tap pause every so often and resume a second later.
//
// What it sees is logged at DEBUG under the tag "autoplay" (--verbose shows it):
//   play: continue offered | play: no continue offered   (after it tapped play)
//   saved pause <state> | pause not saved                 (after a pause it tapped)
//   saved game over <state> | game over not saved         (the game-over panel is up)
// "saved" lines come only after the store's flush succeeded; <state> is savedStateLine().

#include <array>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "backend/Backend.h"
#include "board/GameBoard.h"
#include "data/GameData.h"

class BaseBlockGroup;
class GameLayer;
namespace eng {
class Node;
class Scene;
}  // namespace eng

class AutoPlayer {
public:
    // The settled cells as the player sees them: [row][column], row 0 at the bottom.
    using Grid = std::array<std::array<bool, GameBoard::COLUMNS>, GameBoard::ROWS>;
    // Where a piece should go: quarter turns from how it stands now, its box's left column.
    struct Placement {
        int turns = 0;
        int column = -1;  // -1: no legal place
        double score = 0;
    };

    enum class Style { BEST, CARELESS };
    struct Settings {
        // The mode to choose from the menu; GAME_MODE_NONE keeps GameData's current mode
        // (classic on the first run).
        GAME_MODE mode = GAME_MODE_NONE;
        Style style = Style::BEST;
        // Seeds the careless player's own generator.
        unsigned seed = kDefaultSeed;
        // Frames of play between two taps on pause; 0 never pauses.
        int pauseEveryFrames = 0;
    };

    static constexpr unsigned kDefaultSeed = 20240601;

    explicit AutoPlayer(GAME_MODE mode = GAME_MODE_NONE);
    explicit AutoPlayer(const Settings& settings);

    // The next event for the frame about to run; false when there is nothing more this
    // frame. Call it before each frame until it says false. Needs a Director.
    bool nextEvent(eng::backend::InputEvent& event);

    // The settled cells of board (not null).
    static Grid readGrid(const GameBoard* board);
    // The best place for piece (not null) on grid by the El-Tetris weights, trying every
    // turn the piece accepts and every column, each dropped straight down from fromRow.
    static Placement choosePlacement(const Grid& grid, BaseBlockGroup* piece, int fromRow,
                                     int maxTurns = 3);
    // The column whose lowest empty cell (with a cell above it) is deepest; else the
    // lowest column. For the pass-through dot and the cell-adding skill.
    static int deepestHoleColumn(const Grid& grid);
    // The column standing highest; for the cell-removing skill.
    static int highestColumn(const Grid& grid);
    // GameData's saved fields in one line, read the same way from memory after a save and
    // from a store loaded afresh: "cells=N mode=M score=S rows=R pieces=P level=L
    // board=HASH best=B0,B1,B2,B3"; without cells only "cells=0 best=...".
    static std::string savedStateLine();

    // Frames a button must have been on screen before it is tapped (panels grow in first).
    static constexpr int kSettleFrames = 30;
    // About two seconds on the game-over panel before OK.
    static constexpr int kGameOverFrames = 120;
    // Frames between two moves while a piece falls.
    static constexpr int kMoveGap = 2;
    // Drop presses a skill piece gets before it is left to fall.
    static constexpr int kSkillPresses = 3;
    // About a second on the pause panel before continue.
    static constexpr int kPauseFrames = 60;

private:
    // What the player does next with the falling piece (actOnPiece reads it).
    enum class Step {
        TURN,   // tap turn until the planned turns are made (or the piece refuses one)
        MOVE,   // tap left or right until the planned column (or a wall of cells)
        DROP,   // tap drop once
        SKILL,  // tap drop kSkillPresses times (a skill piece acts at each)
        WAIT,   // nothing until the next piece
    };

    void planFrame();
    // The nodes of kSeenNames in scene (null where absent), searched again only when a
    // tree of nodes has changed since the last search.
    const std::vector<eng::Node*>& seenNodes(eng::Scene* scene);
    // seen: the nodes of kSeenNames on the screen (null where absent).
    void noticePanels(const std::vector<eng::Node*>& seen);
    // False when the pause panel is not shown (panel null).
    bool resumeFromPause(eng::Node* panel);
    bool pauseIsDue(GameLayer* layer);
    bool tapWhenSettled(const std::string& name, eng::Node* node, int frames);
    void tap(eng::Node* node);
    void play(GameLayer* layer);
    void startPiece(GameBoard* board, BaseBlockGroup* piece);
    void startCarelessPiece(BaseBlockGroup* piece);
    int randomBelow(int bound);
    void actOnPiece(GameLayer* layer, GameBoard* board, BaseBlockGroup* piece);
    void replan(GameBoard* board, BaseBlockGroup* piece);
    GAME_MODE modeToChoose() const;

    Settings settings_;
    std::mt19937 random_;
    std::deque<eng::backend::InputEvent> queue_;
    unsigned long lastFrame_ = ~0UL;
    // The last search of seenNodes: its scene, the tree changes then, what it found.
    const eng::Scene* seenIn_ = nullptr;
    unsigned long seenAt_ = 0;
    std::vector<eng::Node*> seen_;
    std::string settlingName_;
    int settlingFrames_ = 0;
    // The piece being played: its address and the piece count it entered at.
    const BaseBlockGroup* piece_ = nullptr;
    int pieceCount_ = -1;
    Step step_ = Step::WAIT;
    int turnsLeft_ = 0;
    int targetColumn_ = 0;
    int skillPresses_ = 0;
    int lastX_ = -1000;
    std::string lastShape_;
    int framesToNextMove_ = 0;
    // Frames of play since the last pause.
    int framesSincePause_ = 0;
    // What the last tap asked for, to report what the screen answered.
    bool tappedPlay_ = false;
    bool tappedPause_ = false;
    // The game-over panel seen last frame, so each one is reported once.
    bool gameOverShown_ = false;
};
