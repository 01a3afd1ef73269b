#pragma once
// BoardGrid: the settled cells of the playing field and the rules that read or
// move them, apart from any picture: ten columns, rows counted up from 0 (cells
// may stand above the field's 23 rows: a tall piece locked at the top reaches
// there), the store of cells with one reference each, the collision and room
// queries every move rests on, and the row operations (clearing, packing down,
// rising, shifting). It is no scene node and has no single instance: GameBoard
// owns one and keeps the cells' pictures where the grid puts them.

#include <map>
#include <utility>
#include <vector>

#include "base/Types.h"

class BaseBlock;
class BaseBlockGroup;

class BoardGrid {
public:
    static constexpr int COLUMNS = 10;
    static constexpr int ROWS = 23;
    static constexpr int TOP_ROW = ROWS - 1;

    // What a row operation did: the cells it gave a new grid position (their pictures
    // must follow), the cells it turned round from the left edge to the right (shifting
    // only, also among moved), and the cells it pushed out of the store by storing
    // another in their place (each with the store's reference handed to the caller;
    // none in play, where a cell only ever goes to an empty place).
    struct Change {
        std::vector<BaseBlock*> moved;
        std::vector<BaseBlock*> wrapped;
        std::vector<BaseBlock*> displaced;
    };

    BoardGrid() = default;
    // Releases every cell.
    ~BoardGrid();
    BoardGrid(const BoardGrid&) = delete;
    BoardGrid& operator=(const BoardGrid&) = delete;

    // y * 10 + x; the key does not check bounds (column 10 of row y is column 0 of row y + 1).
    static int getBlockKeyByGrid(int x, int y);

    // --- cells ------------------------------------------------------------------
    // The cell at (x, y), or nullptr.
    BaseBlock* getBlockAtGrid(int x, int y) const;
    bool isOccupied(int x, int y) const;
    // The cells by key (read-only).
    const std::map<int, BaseBlock*>& getCells() const { return cells; }
    // Stores block (not null) at its own grid position and retains it. Returns the cell it
    // replaced there, the store's reference now the caller's, or nullptr.
    [[nodiscard]] BaseBlock* put(BaseBlock* block);
    // Erases block's entry at its grid position (only when the entry is block) and releases it.
    void erase(BaseBlock* block);
    // Gives a stored block (not null) the grid position (x, y) and moves its entry there;
    // returns the cell it replaced, as put() does.
    [[nodiscard]] BaseBlock* move(BaseBlock* block, int x, int y);
    // Releases every cell.
    void clear();

    // --- rows -------------------------------------------------------------------
    bool isRowFull(int row) const;
    bool isRowEmpty(int row) const;
    // Lowest row from row to 22 holding a cell; -1 if none (at once for rows above 22).
    int findTopNoEmptyRow(int row) const;
    // Whether a cell stands in row 22.
    bool isGameOver() const;

    // --- collision and room (group may be null; x, y its lower-left box cell) -------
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

    // --- row operations -----------------------------------------------------------
    // Takes every cell of row out of the store, left to right, each with the store's
    // reference handed to the caller.
    [[nodiscard]] std::vector<BaseBlock*> takeRow(int row);
    // Packs the non-empty rows of the field down over the empty ones.
    [[nodiscard]] Change packRowsDown();
    // Lifts every cell one row, the top ones first; row 0 is left empty for new cells.
    [[nodiscard]] Change raiseRows();
    // Turns every row one column to the left, the leftmost cell going round to column 9.
    [[nodiscard]] Change shiftRowsLeft();

private:
    BaseBlock* blockAtKey(int key) const;
    BaseBlock* store(int key, BaseBlock* block);
    void eraseEntry(int key, BaseBlock* block);
    bool isColumnFree(int column, int y, int height) const;
    void moveRow(int fromRow, int toRow, Change& change);
    void relocate(BaseBlock* block, int x, int y, Change& change);

    std::map<int, BaseBlock*> cells;  // one reference per cell; keys above 229 allowed
};
