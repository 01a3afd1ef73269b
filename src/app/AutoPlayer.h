#pragma once
// AutoPlayer: the built-in player behind --autoplay. Once a frame it looks at the
// running scene and answers with the taps a player would make there: through the
// menu into a game, past the first-game help, onto the four control buttons while
// a piece falls, and OK on the game-over panel. It only ever produces input
// events, so a recording of its play replays like a person's.

#include <array>
#include <deque>
#include <string>

#include "backend/Backend.h"
#include "board/GameBoard.h"
#include "data/GameData.h"

class BaseBlockGroup;
class GameLayer;
namespace eng {
class Node;
}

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

    // mode: the mode to choose from the menu; GAME_MODE_NONE keeps GameData's current mode
    // (classic on the first run).
    explicit AutoPlayer(GAME_MODE mode = GAME_MODE_NONE);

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

    // Frames a button must have been on screen before it is tapped (panels grow in first).
    static constexpr int kSettleFrames = 30;
    // About two seconds on the game-over panel before OK.
    static constexpr int kGameOverFrames = 120;
    // Frames between two moves while a piece falls.
    static constexpr int kMoveGap = 2;
    // Drop presses a skill piece gets before it is left to fall.
    static constexpr int kSkillPresses = 3;

private:
    enum class Step { TURN, MOVE, DROP, SKILL, WAIT };

    void planFrame();
    bool tapWhenSettled(const std::string& name, eng::Node* node, int frames);
    void tap(eng::Node* node);
    void play(GameLayer* layer);
    void startPiece(GameBoard* board, BaseBlockGroup* piece);
    void actOnPiece(GameLayer* layer, GameBoard* board, BaseBlockGroup* piece);
    void replan(GameBoard* board, BaseBlockGroup* piece);
    GAME_MODE modeToChoose() const;

    GAME_MODE mode_;
    std::deque<eng::backend::InputEvent> queue_;
    unsigned long lastFrame_ = ~0UL;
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
};
