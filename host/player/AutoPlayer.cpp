/*
 * Plays the game through queued touches: once per Director frame it looks over the running scene,
 * decides on at most one tap and queues it, and nextEvent hands the events out one by one. Panels
 * and menus are answered first; play is reached only when none of them claims the frame. For a new
 * piece, startPiece fixes a column and a number of turns, and actOnPiece then works through that
 * plan over many frames, comparing the piece with how it stood before the last tap. Placements are
 * tried on a Grid copied from the settled cells and on a copy of the piece, so the search leaves
 * the board in play alone.
 */
#include "player/AutoPlayer.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "base/RefVector.h"
#include "core/Director.h"
#include "io/UserDefault.h"
#include "pieces/BaseBlock.h"
#include "pieces/BaseBlockGroup.h"
#include "platform/Log.h"
#include "scene/NodeSearch.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"
#include "watch/StateHash.h"

namespace {
using Grid = AutoPlayer::Grid;
using Cells = std::vector<std::pair<int, int>>;  // (x, y) inside the piece's box

constexpr int kColumns = GameBoard::COLUMNS;
constexpr int kRows = GameBoard::ROWS;
constexpr char kLogTag[] = "autoplay";

// What the player can see: hidden buttons and panels are not there for it.
eng::Node* findNamed(eng::Node* root, const std::string& name) {
    return eng::findNamedNode(root, name, eng::HiddenNodes::SKIP);
}

// One report line for a save the player just caused; the kill test reads these.
void reportSave(const char* what, bool saved) {
    if (saved) {
        eng::platformLog(eng::LogLevel::DEBUG, kLogTag, "saved %s %s", what,
                         AutoPlayer::savedStateLine().c_str());
    } else {
        eng::platformLog(eng::LogLevel::DEBUG, kLogTag, "%s not saved", what);
    }
}

// Reads the offsets as they are at the call, so the list must be taken again after each turn of
// the piece.
Cells cellsOf(BaseBlockGroup* piece) {
    Cells cells;
    for (BaseBlock* block : piece->getBlockList()) {
        cells.emplace_back(block->getXNum(), block->getYNum());
    }
    return cells;
}

// What the piece looks like where it stands, to tell whether a turn or a move took.
std::string shapeKey(BaseBlockGroup* piece) {
    // The row is left out: a falling piece changes it by itself, which would hide a refused turn.
    // Cells (0,0) and (1,0) at column 3 give "3:0,0;1,0;".
    std::string key = std::to_string(piece->getXNum()) + ":";
    for (auto [x, y] : cellsOf(piece)) key += std::to_string(x) + "," + std::to_string(y) + ";";
    return key;
}

// The side walls and the floor count as filled, but the space above the top row is empty, so a
// piece may stand partly above the grid. The bounds are tested before the grid is indexed.
bool filled(const Grid& grid, int x, int y) {
    if (x < 0 || x >= kColumns || y < 0) return true;
    return y < kRows && grid[y][x];
}

bool fits(const Grid& grid, const Cells& cells, int x, int y) {
    for (auto [cx, cy] : cells) {
        if (filled(grid, x + cx, y + cy)) return false;
    }
    return true;
}

// Scans from the top, so holes below the highest cell count towards the height: cells at rows 0
// and 4 alone give 5.
int columnHeight(const Grid& grid, int x) {
    for (int y = kRows - 1; y >= 0; --y) {
        if (grid[y][x]) return y + 1;
    }
    return 0;
}

// The El-Tetris weights (landing height, rows cleared, row and column transitions,
// holes, well depth sums) on the grid after the lock, rows already cleared.
double evaluate(const Grid& grid, double landingHeight, int cleared) {
    int rowTransitions = 0, columnTransitions = 0, holes = 0, wells = 0;
    for (int y = 0; y < kRows; ++y) {
        bool previous = true;  // the walls count as filled
        for (int x = 0; x < kColumns; ++x) {
            // With both walls filled, an empty row costs 2 transitions and a full row none.
            if (grid[y][x] != previous) ++rowTransitions;
            previous = grid[y][x];
        }
        if (!previous) ++rowTransitions;
    }
    for (int x = 0; x < kColumns; ++x) {
        bool previous = true;  // the floor counts as filled
        bool covered = false;
        for (int y = 0; y < kRows; ++y) {
            // There is no closing step at the top as there is for rows, so an empty column costs
            // 1, and filled, empty, filled, then empty to the top costs 3.
            if (grid[y][x] != previous) ++columnTransitions;
            previous = grid[y][x];
        }
        // From the top down, every empty cell below the first filled one is a hole, however many
        // cells cover it.
        for (int y = kRows - 1; y >= 0; --y) {
            if (grid[y][x])
                covered = true;
            else if (covered)
                ++holes;
        }
        int depth = 0;
        for (int y = kRows - 1; y >= 0; --y) {
            const bool well = !grid[y][x] && filled(grid, x - 1, y) && filled(grid, x + 1, y);
            if (well) {
                // Adds the running depth, so deep wells weigh more than their cell count: three
                // well cells in a row add 1 + 2 + 3 = 6.
                wells += ++depth;
            } else if (grid[y][x]) {
                // Only the open part of the column above its highest cell counts for wells; gaps
                // further down are already counted as holes.
                break;
            } else {
                depth = 0;
            }
        }
    }
    // Only cleared rows raise the score; every other term lowers it, so a better placement is
    // often just a less negative number.
    return -4.500158825082766 * landingHeight + 3.4181268101392694 * cleared -
           3.2178882868487753 * rowTransitions - 9.348695305445199 * columnTransitions -
           7.899265427351652 * holes - 3.3855972247263626 * wells;
}

// Locks cells at (x, y) on a copy of grid, clears full rows and scores the result.
double scoreDrop(Grid grid, const Cells& cells, int x, int y) {
    int top = 0, bottom = kRows;
    for (auto [cx, cy] : cells) {
        // Cells above the top row are not stored but still raise the landing height below. The
        // column is not checked here: the caller must pass a place that fits accepted.
        if (y + cy < kRows) grid[y + cy][x + cx] = true;
        top = std::max(top, y + cy);
        bottom = std::min(bottom, y + cy);
    }
    int cleared = 0;
    Grid packed{};
    // Rows that are not full slide down over the cleared ones. If row 0 is full, row 1 lands in
    // packed[0], and the rows left over at the top stay empty.
    int to = 0;
    for (int row = 0; row < kRows; ++row) {
        bool full = std::all_of(grid[row].begin(), grid[row].end(), [](bool c) { return c; });
        if (full)
            ++cleared;
        else
            packed[to++] = grid[row];
    }
    // The landing height is taken before rows are cleared: cells resting on rows 0 and 1 give 0.5
    // + 1 = 1.5.
    return evaluate(packed, (top + bottom) / 2.0 + 1, cleared);
}
}  // namespace

AutoPlayer::AutoPlayer(GAME_MODE mode) : AutoPlayer(Settings{mode}) {}

AutoPlayer::AutoPlayer(const Settings& settings) : settings_(settings), random_(settings.seed) {}

bool AutoPlayer::nextEvent(eng::backend::InputEvent& event) {
    const unsigned long frame = eng::Director::getInstance()->getTotalFrames();
    // Plans once per frame number; further calls in the same frame only drain the queue.
    // lastFrame_ starts at the largest value, so the first call plans too.
    if (frame != lastFrame_) {
        lastFrame_ = frame;
        planFrame();
    }
    if (queue_.empty()) return false;
    event = queue_.front();
    queue_.pop_front();
    return true;
}

AutoPlayer::Grid AutoPlayer::readGrid(const GameBoard* board) {
    Grid grid{};
    for (const auto& [key, block] : board->getBoardBlocks()) {
        // A key is row * COLUMNS + column: if there were 10 columns, key 23 would be row 2, column
        // 3. Keys off the grid and null blocks are skipped.
        if (key >= 0 && key < kRows * kColumns && block)
            grid[key / kColumns][key % kColumns] = true;
    }
    return grid;
}

AutoPlayer::Placement AutoPlayer::choosePlacement(const Grid& grid, BaseBlockGroup* piece,
                                                  int fromRow, int maxTurns) {
    Placement best;
    // Any finite score beats this, so the first legal place is taken; if there is none, column
    // stays -1.
    best.score = -std::numeric_limits<double>::infinity();
    BaseBlockGroup* turned = piece->copySelf();
    if (!turned) return best;
    const int turns = piece->getIsCanTransform() ? std::clamp(maxTurns, 0, 3) : 0;
    for (int turn = 0; turn <= turns; ++turn) {
        // Turns add up on the same copy. If a turn changes nothing, its scores only equal the
        // earlier ones and cannot replace them.
        if (turn > 0) turned->transform();
        const Cells cells = cellsOf(turned);
        // Starts left of the wall because a box may have empty columns on its left side; fits
        // rejects the places where a cell itself would cross the wall.
        for (int x = -3; x < kColumns; ++x) {
            if (!fits(grid, cells, x, fromRow)) continue;
            // Falls straight down from fromRow until the next row is blocked, at the latest by the
            // floor. Places reached only by sliding under an overhang are not considered.
            int y = fromRow;
            while (fits(grid, cells, x, y - 1)) --y;
            const double score = scoreDrop(grid, cells, x, y);
            // Strictly greater, so among equal scores the fewest turns win, then the leftmost
            // column.
            if (score > best.score) best = {turn, x, score};
        }
    }
    return best;
}

int AutoPlayer::deepestHoleColumn(const Grid& grid) {
    int bestColumn = -1, bestRow = kRows;
    for (int x = 0; x < kColumns; ++x) {
        const int height = columnHeight(grid, x);
        // Staying below the column's height guarantees that an empty cell found here has a filled
        // one above it.
        for (int y = 0; y < height; ++y) {
            if (!grid[y][x]) {
                // A lower row wins and ties keep the leftmost column: holes at row 3 of column 2
                // and row 1 of column 6 give 6.
                if (y < bestRow) bestRow = y, bestColumn = x;
                break;
            }
        }
    }
    if (bestColumn >= 0) return bestColumn;
    int lowest = 0;
    for (int x = 1; x < kColumns; ++x) {
        if (columnHeight(grid, x) < columnHeight(grid, lowest)) lowest = x;
    }
    return lowest;
}

int AutoPlayer::highestColumn(const Grid& grid) {
    // Ties keep the leftmost column, and an empty grid gives 0.
    int highest = 0;
    for (int x = 1; x < kColumns; ++x) {
        if (columnHeight(grid, x) > columnHeight(grid, highest)) highest = x;
    }
    return highest;
}

std::string AutoPlayer::savedStateLine() {
    GameData* data = GameData::getInstance();
    int cells = 0;
    for (const auto& row : data->levelBoardData) {
        // A negative entry is an empty cell; zero and above is an occupied one.
        for (int cell : row) cells += cell >= 0 ? 1 : 0;
    }
    std::string line = "cells=" + std::to_string(cells);
    if (cells > 0) {
        // Room for 16 hex digits, zero-padded, and the terminator.
        char board[17];
        std::snprintf(board, sizeof board, "%016llx",
                      static_cast<unsigned long long>(savedBoardHash(*data)));
        line += " mode=" + std::to_string(data->getGameMode()) +
                " score=" + std::to_string(data->getLevelScore()) +
                " rows=" + std::to_string(data->getLevelRemoveRowCount()) +
                " pieces=" + std::to_string(data->getLevelTetrisCount()) +
                " level=" + std::to_string(data->getPlayerLevel()) + " board=" + board;
    }
    line += " best=";
    for (int mode = 0; mode < GameData::MODE_COUNT; ++mode) {
        if (mode > 0) line += ',';
        line += std::to_string(data->bestRecords[mode]);
    }
    return line;
}

GAME_MODE AutoPlayer::modeToChoose() const {
    if (settings_.mode != GAME_MODE_NONE) return settings_.mode;
    const GAME_MODE stored = GameData::getInstance()->getGameMode();
    return stored == GAME_MODE_NONE ? GAME_MODE_CLASSIC : stored;
}

namespace {
// What the player looks for on the screen each frame, found in one look over it.
enum Seen {
    OK_BUTTON,
    PAUSE_VIEW,
    ARROW_BUTTON,
    MODE_MENU,
    CONTINUE_BUTTON,
    PLAY_BUTTON,
    CONFIRM_PANEL
};
// The order must match Seen, whose values index the search result.
const std::vector<std::string> kSeenNames = {"okButton",    "pauseView",      "arrowButton",
                                             "modeMenu",    "continueButton", "playButton",
                                             "confirmPanel"};
}  // namespace

void AutoPlayer::planFrame() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    const std::vector<eng::Node*>& seen = seenNodes(scene);
    // Runs before this frame's taps, because it judges the flags left by the previous frame's tap.
    noticePanels(seen);
    // The front-most panel first, as a player would read the screen.
    if (tapWhenSettled("okButton", seen[OK_BUTTON], kGameOverFrames)) return;
    if (resumeFromPause(seen[PAUSE_VIEW])) return;
    if (tapWhenSettled("arrowButton", seen[ARROW_BUTTON], kSettleFrames)) return;
    if (eng::Node* menu = seen[MODE_MENU]) {
        // The menu's children are tagged with the mode value. The frame ends here even if no child
        // has that tag, so nothing behind the menu is tapped.
        eng::Node* choice = menu->getChildByTag(modeToChoose());
        tapWhenSettled("mode", choice, kSettleFrames);
        return;
    }
    if (tapWhenSettled("continueButton", seen[CONTINUE_BUTTON], kSettleFrames)) return;
    if (GameLayer* layer = GameLayer::onStage()) {
        play(layer);
        return;
    }
    // tapWhenSettled also returns true while it is still counting; only a tap made just now leaves
    // the counter at 0, so both conditions together mean that play was really tapped.
    tappedPlay_ =
        tapWhenSettled("playButton", seen[PLAY_BUTTON], kSettleFrames) && settlingFrames_ == 0;
}

const std::vector<eng::Node*>& AutoPlayer::seenNodes(eng::Scene* scene) {
    const unsigned long changes = eng::Node::getTreeChanges();
    // The size test forces the first search, when seen_ is still empty. The kept node pointers are
    // reused only while the scene and the tree change count stay the same.
    if (scene != seenIn_ || changes != seenAt_ || seen_.size() != kSeenNames.size()) {
        seen_ = eng::findNamedNodes(scene, kSeenNames, eng::HiddenNodes::SKIP);
        seenIn_ = scene;
        seenAt_ = changes;
    }
    return seen_;
}

// What the screen answered the tap of the frame before; each panel opens as the tap is
// handled, so one frame later it is there or it is not coming.
void AutoPlayer::noticePanels(const std::vector<eng::Node*>& seen) {
    if (tappedPlay_) {
        if (seen[CONFIRM_PANEL]) {
            eng::platformLog(eng::LogLevel::DEBUG, kLogTag, "play: continue offered");
        } else if (seen[MODE_MENU]) {
            eng::platformLog(eng::LogLevel::DEBUG, kLogTag, "play: no continue offered");
        }
        tappedPlay_ = false;
    }
    // A store with nothing left to write counts as saved.
    const bool clean = !eng::UserDefault::getInstance()->isDirty();
    if (tappedPause_ && seen[PAUSE_VIEW]) reportSave("pause", clean);
    tappedPause_ = false;
    const bool gameOver = seen[OK_BUTTON] != nullptr;
    // Reports only on the frame the panel appears, not on each frame it stays up.
    if (gameOver && !gameOverShown_) reportSave("game over", clean);
    gameOverShown_ = gameOver;
}

bool AutoPlayer::resumeFromPause(eng::Node* panel) {
    if (!panel) return false;
    // Searches inside the panel only, and counts under a name of its own so that frames spent on
    // another continue button are not carried over. The frame is claimed even if the button is not
    // found.
    tapWhenSettled("pauseContinue", findNamed(panel, "continueButton"), kPauseFrames);
    return true;
}

bool AutoPlayer::tapWhenSettled(const std::string& name, eng::Node* node, int frames) {
    if (!node) return false;
    // One counter serves all buttons, so a different name starts it again.
    if (settlingName_ != name) {
        settlingName_ = name;
        settlingFrames_ = 0;
    }
    // With 30 frames the tap goes out on the 30th call in a row; a button that is still there is
    // tapped again 30 calls later. The result tells that the node is present, not that it was
    // tapped.
    if (++settlingFrames_ >= frames) {
        tap(node);
        settlingFrames_ = 0;
    }
    return true;
}

void AutoPlayer::tap(eng::Node* node) {
    if (!node) return;
    const eng::Size size = node->getContentSize();
    const eng::Vec2 point = node->convertToWorldSpace({size.width / 2, size.height / 2});
    using Type = eng::backend::InputEvent::Type;
    // Both halves of the tap are queued together, so a caller that asks until false gets them in
    // the same frame.
    queue_.push_back({Type::TOUCH_BEGAN, 0, point, 0});
    queue_.push_back({Type::TOUCH_ENDED, 0, point, 0});
}

void AutoPlayer::play(GameLayer* layer) {
    // Forgets the last settled button, so a panel that comes up after play is given its full
    // waiting time even if it has the same name.
    settlingName_.clear();
    GameBoard* board = layer->getGameBoard();
    if (!board || board->getGameState() != GAME_STATE_PLAYING) return;
    BaseBlockGroup* piece = board->getCurrentBlockGroup();
    if (!piece) return;
    const int count = GameData::getInstance()->getLevelTetrisCount();
    // The address alone is not enough, since a new piece may be allocated where the old one was;
    // the piece count tells them apart.
    if (piece != piece_ || count != pieceCount_) {
        piece_ = piece;
        pieceCount_ = count;
        startPiece(board, piece);
    }
    // Comes before the move so that a frame holds one tap at most; the piece's plan is kept for
    // after the pause.
    if (pauseIsDue(layer)) return;
    // With a gap of 2, the frame that plans a piece counts down to 1, the next one acts, and then
    // every second frame acts.
    if (--framesToNextMove_ > 0) return;
    framesToNextMove_ = kMoveGap;
    actOnPiece(layer, board, piece);
}

bool AutoPlayer::pauseIsDue(GameLayer* layer) {
    if (settings_.pauseEveryFrames <= 0 || ++framesSincePause_ < settings_.pauseEveryFrames) {
        return false;
    }
    eng::Node* button = findNamed(layer, "pauseButton");
    // The count is not reset here, so the pause is tried again on the next frame.
    if (!button) return false;
    framesSincePause_ = 0;
    tap(button);
    tappedPause_ = true;
    return true;
}

// bound must be above zero; the result runs from 0 to bound - 1, so a raw 10 with bound 4 gives 2.
int AutoPlayer::randomBelow(int bound) {
    // The generator's raw output is the same on every library, unlike its distributions.
    return static_cast<int>(random_() % static_cast<std::uint32_t>(bound));
}

void AutoPlayer::startPiece(GameBoard* board, BaseBlockGroup* piece) {
    const Grid grid = readGrid(board);
    // No real column has this value, so the first move is not mistaken for a blocked one; the
    // empty shape does the same for the first turn.
    lastX_ = -1000;
    lastShape_.clear();
    skillPresses_ = 0;
    framesToNextMove_ = kMoveGap;
    turnsLeft_ = 0;
    if (settings_.style == Style::CARELESS) {
        startCarelessPiece(piece);
    } else if (piece->getSkillType() == SKILL_PLUS) {
        targetColumn_ = deepestHoleColumn(grid);
        step_ = Step::MOVE;
    } else if (piece->getSkillType() == SKILL_REDUCE) {
        targetColumn_ = highestColumn(grid);
        step_ = Step::MOVE;
    } else if (piece->getIsCanPassThrough()) {
        targetColumn_ = deepestHoleColumn(grid);
        step_ = Step::MOVE;
    } else {
        const Placement placement = choosePlacement(grid, piece, piece->getYNum());
        turnsLeft_ = placement.turns;
        targetColumn_ = placement.column < 0 ? piece->getXNum() : placement.column;
        step_ = turnsLeft_ > 0 ? Step::TURN : Step::MOVE;
    }
}

// Any column, any turn: the stack grows ragged and the game ends in a few minutes of play.
// Skill pieces and the dot go to a random column too and are used as usual.
void AutoPlayer::startCarelessPiece(BaseBlockGroup* piece) {
    targetColumn_ = randomBelow(kColumns);
    // Drawn even for a piece that will not turn, so each piece uses two numbers and the sequence
    // does not depend on the kinds of pieces dealt.
    const int turns = randomBelow(4);
    const bool turnable = piece->getIsCanTransform() && piece->getSkillType() == SKILL_NONE;
    turnsLeft_ = turnable ? turns : 0;
    step_ = turnsLeft_ > 0 ? Step::TURN : Step::MOVE;
}

void AutoPlayer::replan(GameBoard* board, BaseBlockGroup* piece) {
    if (settings_.style == Style::CARELESS) {  // refused turn: drop it as it stands
        turnsLeft_ = 0;
        step_ = Step::MOVE;
        return;
    }
    // Allows no turns and searches from the row the piece has reached by now, because the first
    // plan assumed a shape it did not take.
    const Placement placement = choosePlacement(readGrid(board), piece, piece->getYNum(), 0);
    targetColumn_ = placement.column < 0 ? piece->getXNum() : placement.column;
    turnsLeft_ = 0;
    step_ = Step::MOVE;
}

// One tap a frame at most. A step with nothing left to do hands over to the next one in
// the same frame: a refused turn to the move, a move that has arrived to the drop.
void AutoPlayer::actOnPiece(GameLayer* layer, GameBoard* board, BaseBlockGroup* piece) {
    // Each continue follows a change to a later step, so the loop ends in a tap or in WAIT.
    for (;;) {
        switch (step_) {
            case Step::TURN: {
                const std::string shape = shapeKey(piece);
                // The first look has nothing to compare with; later, the same shape as before the
                // last tap means that tap changed nothing.
                if (!lastShape_.empty() && shape == lastShape_) {
                    replan(board, piece);  // the piece refused the turn: play it as it stands
                    continue;
                }
                lastShape_ = shape;
                tap(findNamed(layer, "transformButton"));
                if (--turnsLeft_ <= 0) step_ = Step::MOVE;
                return;
            }
            case Step::MOVE: {
                const int x = piece->getXNum();
                // With target 5 and the piece at 3, it taps right and remembers 3. If the next
                // look finds 4 it taps again; if it still finds 3, the piece is used where it
                // stands.
                if (x == targetColumn_ || x == lastX_) {  // there, or blocked on the way
                    step_ = piece->getSkillType() != SKILL_NONE ? Step::SKILL : Step::DROP;
                    continue;
                }
                lastX_ = x;
                tap(findNamed(layer, x < targetColumn_ ? "rightButton" : "leftButton"));
                return;
            }
            case Step::DROP:
                tap(findNamed(layer, "downButton"));
                // WAIT lasts until play sees a new piece and startPiece sets a new step.
                step_ = Step::WAIT;
                return;
            case Step::SKILL:
                tap(findNamed(layer, "downButton"));
                if (++skillPresses_ >= kSkillPresses) step_ = Step::WAIT;  // then let it fall
                return;
            case Step::WAIT: return;
        }
    }
}
