/*
 * Takes a snapshot of the board and the level counters and compares it with the one from the step
 * before, turning each broken rule into a line of text. after() keeps its new snapshot as the next
 * baseline, so one before() can be followed by a run of after() calls. Score and level are checked
 * on steps in play, while the cell sum and the walk over the stored blocks wait for a lock that
 * leaves the game playing.
 */
#include "BoardInvariants.h"

#include <algorithm>
#include <set>

#include "data/GameData.h"
#include "pieces/BaseBlock.h"
#include "pieces/BaseBlockGroup.h"

namespace testsupport {

namespace {
// Indexed by cleared rows minus one and multiplied by the level before the step: three rows at
// level 2 add 2 * 300 = 600.
constexpr int kRowClearPoints[] = {40, 100, 300, 1200};

int cellsLeftBy(BaseBlockGroup* piece) {
    if (!piece || !piece->getIsCanAddToBoard()) return 0;
    return static_cast<int>(piece->getBlockList().size());
}

std::string cellName(int key) { return "cell " + std::to_string(key); }
}  // namespace

std::vector<std::string> BoardInvariants::storeFailures(const GameBoard* board) {
    std::vector<std::string> failures;
    std::set<const BaseBlock*> seen;
    for (const auto& [key, block] : board->getBoardBlocks()) {
        // The checks below read through the block, so a null entry is reported and skipped.
        if (!block) {
            failures.push_back(cellName(key) + ": stored as null");
            continue;
        }
        if (!seen.insert(block).second) failures.push_back(cellName(key) + ": under two keys");
        const int x = block->getXNum(), y = block->getYNum();
        if (key != GameBoard::getBlockKeyByGrid(x, y) || x < 0 || x >= GameBoard::COLUMNS ||
            y < 0) {
            failures.push_back(cellName(key) + ": knows itself as (" + std::to_string(x) + ", " +
                               std::to_string(y) + ")");
        }
        if (block->getParent() != board) failures.push_back(cellName(key) + ": not on the board");
        if (block->getPosition() != GameBoard::getBlockPosition(x, y)) {
            failures.push_back(cellName(key) + ": drawn away from its cell");
        }
    }
    // When the stored blocks are distinct and all have the board as parent, equal counts leave no
    // room for a drawn block the store lacks.
    const auto drawn =
        std::count_if(board->getChildren().begin(), board->getChildren().end(),
                      [](eng::Node* child) { return dynamic_cast<BaseBlock*>(child); });
    if (static_cast<std::size_t>(drawn) != board->getBoardBlocks().size()) {
        failures.push_back(std::to_string(drawn) + " cells drawn, " +
                           std::to_string(board->getBoardBlocks().size()) + " stored");
    }
    for (int row = 0; row <= GameBoard::TOP_ROW; ++row) {
        if (board->isRowFull(row))
            failures.push_back("a full row was left: " + std::to_string(row));
    }
    return failures;
}

BoardInvariants::Counters BoardInvariants::read(const GameBoard* board) {
    GameData* data = GameData::getInstance();
    Counters counters;
    counters.pieces = data->getLevelTetrisCount();
    counters.rows = data->getLevelRemoveRowCount();
    counters.level = data->getPlayerLevel();
    counters.score = data->getLevelScore();
    counters.cells = static_cast<int>(board->getBoardBlocks().size());
    counters.settling = cellsLeftBy(board->getCurrentBlockGroup());
    counters.riseTime = board->getRiseTime();
    counters.state = board->getGameState();
    return counters;
}

void BoardInvariants::before(const GameBoard* board) { before_ = read(board); }

void BoardInvariants::fail(const std::string& what) {
    failures_.push_back("after lock " + std::to_string(locks_) + ": " + what);
}

bool BoardInvariants::after(const GameBoard* board) {
    const Counters was = before_;
    const Counters now = read(board);
    // Replaced before any return, so a step that goes unchecked still becomes the baseline for the
    // next one.
    before_ = now;
    // Only a game in play follows the rules; the fill, the panel and a new game do not.
    const bool inPlay = was.state == GAME_STATE_PLAYING || was.state == GAME_STATE_PAUSE;
    if (!inPlay || now.state == GAME_STATE_OVER || now.pieces < was.pieces) return false;
    // The piece count alone would miss the lock that ends the game, which shows as play turning
    // into GAME_STATE_OVER_ACTION.
    const bool locked = now.pieces != was.pieces ||
                        (now.state == GAME_STATE_OVER_ACTION && was.state == GAME_STATE_PLAYING);
    if (locked) ++locks_;
    const int cleared = now.rows - was.rows;
    // Leaving here also keeps the index cleared - 1 below within the four entries of the points
    // table.
    if (cleared < 0 || cleared > 4) {
        fail(std::to_string(cleared) + " rows cleared at once");
        return locked;
    }
    // One piece that clears two rows at level 3 must add 10 + 3 * 100 = 310.
    int expected = was.score + 10 * (now.pieces - was.pieces);
    if (cleared > 0) expected += was.level * kRowClearPoints[cleared - 1];
    if (now.score != expected) {
        fail("score " + std::to_string(now.score) + ", want " + std::to_string(expected));
    }
    // Rows 0 to 9 give level 1 and 27 rows give level 3, up to MAX_LEVEL.
    if (now.level != std::min(now.rows / 10 + 1, GameData::MAX_LEVEL)) {
        fail("level " + std::to_string(now.level) + " after " + std::to_string(now.rows) + " rows");
    }
    if (!locked || now.state != GAME_STATE_PLAYING) return locked;
    // A rise time lower than before is taken as a rise of the board, and the cell sum is then
    // skipped. Otherwise 57 cells, a piece of 4 and one cleared row must leave 51.
    const bool rose = now.riseTime < was.riseTime;
    if (!rose && now.cells != was.cells + was.settling - 10 * cleared) {
        fail("cells lost or made by the lock: " + std::to_string(was.cells) + " + " +
             std::to_string(was.settling) + " - " + std::to_string(10 * cleared) +
             " != " + std::to_string(now.cells));
    }
    for (const std::string& failure : storeFailures(board)) fail(failure);
    return locked;
}

}  // namespace testsupport
