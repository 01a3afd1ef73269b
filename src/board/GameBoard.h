#pragma once
// GameBoard: the playing field, ten columns by 23 rows (row 0 at the bottom,
// row 22 where pieces enter and where a settled cell ends the game), as a node
// of the game screen. Its grid (BoardGrid) keeps the settled cells and answers
// the collision and row questions; the board shows the cells, the falling piece,
// the drop shadow and the short-lived effects, runs the game's clock and state
// machine and applies the player's moves. All of it runs on the main thread.

#include <cstdint>
#include <map>
#include <utility>

#include "base/Types.h"
#include "board/BoardGrid.h"
#include "scene/Node.h"

class BaseBlock;
class BaseBlockGroup;
class GameBoardListener;

// Where a game stands; held in a 32-bit int.
enum GAME_STATE : std::int32_t {
    GAME_STATE_NONE = 0,         // no game started yet: the tick does nothing
    GAME_STATE_PLAYING = 1,      // pieces fall and moves are accepted
    GAME_STATE_OVER = 2,         // the game-over panel is up: the tick does nothing
    GAME_STATE_PAUSE = 3,        // nothing moves and no timer runs
    GAME_STATE_OVER_ACTION = 4,  // the game-over fill runs: the tick only times the wait
};

class GameBoard : public eng::Node {
public:
    static constexpr int COLUMNS = BoardGrid::COLUMNS;
    static constexpr int ROWS = BoardGrid::ROWS;
    static constexpr int TOP_ROW = BoardGrid::TOP_ROW;
    static constexpr int CELL_SIZE = 42;
    static constexpr float ORIGIN_X = 46;
    static constexpr float ORIGIN_Y = 86;
    static constexpr int SHADOW_TAG = 65281;
    static constexpr int SHADOW_OPACITY = 60;
    static constexpr int EFFECT_Z_ORDER = 4;
    // Seconds between two calls of gameLoop while the board is on stage.
    static constexpr float TICK_INTERVAL = 0.05f;

    // A board with its pictures; an interrupted game's cells, or three rubble rows in the
    // rising-rows mode. Autoreleased, or nullptr.
    static GameBoard* create();
    // Clears the store, releasing every settled cell once.
    ~GameBoard() override;
    // Starts gameLoop every TICK_INTERVAL seconds.
    void onEnter() override;
    // Stops gameLoop.
    void onExit() override;
    bool init() override;
    virtual GAME_STATE getGameState() const;
    // Who hears of the next piece and of the game's end (not owned, may be null; the game
    // screen sets itself while it holds the board).
    void setListener(GameBoardListener* boardListener) { listener = boardListener; }

    // --- cell store and primitives ---------------------------------------------
    // y * 10 + x; the key does not check bounds (column 10 of row y is column 0 of row y + 1).
    static int getBlockKeyByGrid(int x, int y);
    // Lower-left corner of cell (x, y) in board points: (x * 42 + 46, y * 42 + 86).
    static eng::Vec2 getBlockPosition(int x, int y);
    // Places block (not null) at its grid position, stores it (one reference) and makes it a
    // child at z-order 0. A block already stored under that key is replaced and taken off.
    void addABlock(BaseBlock* block);
    // Erases block's entry at its grid position and removes its node with clean-up.
    void removeABlock(BaseBlock* block);
    // Moves a stored block (not null) to (x, y): grid position, node and store key.
    void moveBlockToGrid(BaseBlock* block, int x, int y);
    // The settled cell at (x, y), or nullptr; cells above row 22 count too.
    BaseBlock* getBlockAtGrid(int x, int y) const;
    // The settled cells by key (read-only).
    const std::map<int, BaseBlock*>& getBoardBlocks() const { return boardGrid.getCells(); }

    // --- row queries -------------------------------------------------------------
    bool isRowFull(int row) const;
    bool isRowEmpty(int row) const;
    // Lowest row from row to 22 holding a cell; -1 if none (at once for rows above 22).
    int findTopNoEmptyRow(int row) const;
    // Whether a cell stands in row 22.
    bool isGameOver() const;

    // --- collision and placement (group may be null; x, y its lower-left box cell) --
    // Whether group's cells at (x, y) meet settled cells; a pass-through piece meets
    // nothing while its column has an empty cell from row 0 up to y. No bounds tested.
    bool isOverlapWithBoardBlocks(BaseBlockGroup* group, int x, int y) const;
    // Inside the walls and floor (no ceiling) and not overlapping.
    bool isCanMoveToGrid(BaseBlockGroup* group, int x, int y) const;
    // No cell of group at (x, y) on a settled cell (no pass-through rule, no bounds).
    bool isCanHoldBlock(BaseBlockGroup* group, int x, int y) const;
    // Whether group at (x, y) would fall further: false on row 0 or when a cell is supported.
    bool isWillDrop(BaseBlockGroup* group, int x, int y) const;
    // (column, row) where group comes to rest straight below it, scanning down from its row,
    // or up from row 0 with passThrough; (-1, -1) when no row qualifies or group is null.
    eng::Vec2 getDropPosition(BaseBlockGroup* group, bool passThrough) const;
    // The inclusive free run of columns around x on rows y to y + height - 1.
    std::pair<float, float> getXRange(int height, int x, int y) const;
    // Whether group may turn where it stands: a free run one column wider than the turned piece.
    bool isCanTransform(BaseBlockGroup* group) const;

    // --- clock and states ------------------------------------------------------
    // The only way the state changes; a repeated state is ignored. OVER_ACTION starts the
    // fill, OVER tells the listener (the game-over panel), PLAYING zeroes fallTime.
    void setGameState(GAME_STATE state);
    // New bag, first piece in, PLAYING.
    void startGame();
    // Saves the board into GameData, then PAUSE. A game that has ended is not paused.
    void pauseGame();
    // PLAYING again, from PAUSE only.
    void resumeGame();
    // A touch began (true) or moved away or ended (false); either restarts the hold count.
    void setIsPress(bool press);
    // A key held for fast fall: the piece falls fast from the next tick, without the
    // touch's wait. Ended as a touch's hold is, by setIsPress(false).
    void startFastFall();
    // Fall and rising-row intervals from GameData's level.
    void updateBoardData();
    // The tick; dt in seconds since the previous call.
    void gameLoop(float dt);
    // Fills the field in a spiral from the bottom-left corner, 0.01 s per cell.
    void runGameOverAction();

    // --- player moves (PLAYING with a falling piece only) ----------------------
    void moveCurrentBlockToLeft();
    void moveCurrentBlockToRight();
    // Turns the piece a quarter turn if it has room, keeping it near its column.
    void transformCurrentBlock();
    // Drops and locks the piece, or fires its skill.
    void moveCurrentBlockDown();
    // Puts the falling piece at (x, y) without any test; nothing without a piece.
    void moveCurrentBlockToGrid(int x, int y);
    // Rebuilds the faint copy of the falling piece where it would come to rest.
    void updateShadow();

    // --- locking and rows ------------------------------------------------------
    // Settles the falling piece, clears rows, shifts (shifting mode), compacts, then ends the
    // game or brings in the next piece.
    void addCurrentBlocksToBoard();
    // Clears every full row with particles, light and sound; reports the count to GameData.
    void cleanUpFullRows();
    // Packs the non-empty rows of the field down over the empty ones.
    void updateBlocksInBoard();
    // Moves every cell of fromRow into the same column of toRow (expected empty).
    void moveRow(int fromRow, int toRow);
    // The preview piece (or, with none, a new one) enters; a new piece goes to the preview
    // (the listener is told).
    void readyNextBlockGroup();
    // piece (may be null) becomes the falling piece at the top of the board.
    void addANewBlockGroup(BaseBlockGroup* piece);

    // --- skills, rising rows, shifting, saving ---------------------------------
    // Adds or removes one settled cell below a skill piece; the piece stays.
    void releaseSkill();
    // Lifts every settled cell one row and fills row 0 with rubble (2 to 4 holes).
    void addARandomRowAtBottom();
    // Turns every row one column to the left, the leftmost cell coming back on the right.
    void translateToLeftOneLine();
    // Copies rows 0 to 22 into GameData's levelBoardData and stores the level data.
    void saveCurrentGameBoard();
    // Rebuilds the settled cells from levelBoardData (colour indexes 0 to 6 only).
    void loadLastGameData();
    // Empties the board for a new game (three rubble rows in the rising-rows mode).
    void resetGameBoard();

    // --- read-only views of the state ------------------------------------------
    BaseBlockGroup* getCurrentBlockGroup() const { return currentBlockGroup; }
    BaseBlockGroup* getNextBlockGroup() const { return nextBlockGroup; }
    float getFallTime() const { return fallTime; }
    float getFallInterval() const { return fallInterval; }
    float getRiseInterval() const { return riseInterval; }
    float getRiseTime() const { return riseTime; }
    bool getIsPress() const { return isPress; }
    float getPressTime() const { return pressTime; }
    bool getIsFastDrop() const { return isFastDrop; }

protected:
    GameBoard() = default;

private:
    // Takes the picture of a cell the store let go of off the board and releases the cell.
    void dropCell(BaseBlock* block);
    // Puts the pictures of the cells a row operation moved where the grid put them.
    void placeCells(const BoardGrid::Change& change);
    void addPictures();
    BaseBlock* makeBlock(int colorIndex, int x, int y);
    bool acceptsMoves() const;
    void shiftCurrentBlock(int dx);
    bool fallStepIsDue(float dt);
    bool fallOneStep();
    void riseOneRow();
    int findTurnColumn(int x0, int y0, int w, int h);
    void clearRow(int row, float effectX);
    void reportClearedRows(int count);
    void fillCellAfter(int x, int y, float delay);
    bool isShiftingMode() const;
    bool isRisingMode() const;

    GAME_STATE gameState = GAME_STATE_NONE;
    BaseBlockGroup* currentBlockGroup = nullptr;  // a child at z-order 1 while it falls
    // Shown in the game screen's preview; the board also holds a reference, so the piece
    // outlives a preview that goes first.
    BaseBlockGroup* nextBlockGroup = nullptr;
    BoardGrid boardGrid;  // the settled cells and the rules on them
    float fallTime = 0;
    float fallInterval = 1.0f;
    float riseInterval = 15.0f;
    float riseTime = 0;
    bool isPress = false;
    float pressTime = 0;
    bool isFastDrop = false;
    GameBoardListener* listener = nullptr;
};
