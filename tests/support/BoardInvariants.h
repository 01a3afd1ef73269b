#pragma once
// BoardInvariants: the rules a board keeps while it is played, checked step by
// step (a frame, or one input event). Between two steps the score grows by 10 a
// piece plus the rows cleared at the level they were cleared at, the level
// follows the rows, and a lock adds the piece's cells less ten a cleared row.
// After every lock the cell store and the scene graph agree cell for cell.
// Used by the whole-game tests and the soak; failures are plain text.

#include <string>
#include <vector>

#include "board/GameBoard.h"

namespace testsupport {

class BoardInvariants {
public:
    // Where the store and the scene graph of board (not null) disagree: every stored cell a
    // child of the board at its own cell under its own key, no cell drawn that the store does
    // not know, no full row left. Empty when all hold.
    static std::vector<std::string> storeFailures(const GameBoard* board);

    // Reads board (not null) and GameData as they stand now: the next after() compares with it.
    void before(const GameBoard* board);
    // After one step on the same board: checks it against before(). True when a piece locked
    // (or the lock that ends the game began its fill). A new game or the end of one (counters
    // going back) resets the comparison without a check.
    bool after(const GameBoard* board);

    int locks() const { return locks_; }
    // Every failure so far, each with the lock it followed.
    const std::vector<std::string>& failures() const { return failures_; }

private:
    struct Counters {
        int pieces = 0, rows = 0, level = 0, score = 0, cells = 0;
        int settling = 0;  // cells the falling piece leaves when it locks
        float riseTime = 0;
        GAME_STATE state = GAME_STATE_NONE;
    };
    static Counters read(const GameBoard* board);
    void fail(const std::string& what);

    Counters before_;
    int locks_ = 0;
    std::vector<std::string> failures_;
};

}  // namespace testsupport
