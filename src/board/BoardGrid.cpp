/*
 * Keeps the settled cells in a map ordered by key, row upon row from the bottom, and answers the
 * collision, room and row questions from it; a key that is absent is an empty place. A cell that
 * moves is stored under its new key before its old entry goes, so its one reference never lapses.
 * The row operations are built on such moves and report them in a Change, since the caller has to
 * move the pictures and release the displaced cells.
 */
#include "board/BoardGrid.h"

#include <algorithm>

#include "pieces/BaseBlock.h"
#include "pieces/BaseBlockGroup.h"

BoardGrid::~BoardGrid() { clear(); }

int BoardGrid::getBlockKeyByGrid(int x, int y) { return y * COLUMNS + x; }

// --- cells -----------------------------------------------------------------------------

BaseBlock* BoardGrid::blockAtKey(int key) const {
    auto it = cells.find(key);
    return it == cells.end() ? nullptr : it->second;
}

BaseBlock* BoardGrid::getBlockAtGrid(int x, int y) const {
    return blockAtKey(getBlockKeyByGrid(x, y));
}

bool BoardGrid::isOccupied(int x, int y) const { return getBlockAtGrid(x, y) != nullptr; }

BaseBlock* BoardGrid::store(int key, BaseBlock* block) {
    block->retain();
    // An entry already there is left as it is by try_emplace, so the old cell can still be read
    // and handed back with the reference the map held for it.
    auto [it, inserted] = cells.try_emplace(key, block);
    if (inserted) return nullptr;
    BaseBlock* replaced = it->second;
    it->second = block;
    if (replaced == block) {
        block->release();  // stored twice under one key: one reference is enough
        return nullptr;
    }
    return replaced;
}

void BoardGrid::eraseEntry(int key, BaseBlock* block) {
    auto it = cells.find(key);
    // The entry may belong to another cell by now, and that one must stay.
    if (it == cells.end() || it->second != block) return;
    cells.erase(it);
    block->release();
}

BaseBlock* BoardGrid::put(BaseBlock* block) {
    return store(getBlockKeyByGrid(block->getXNum(), block->getYNum()), block);
}

void BoardGrid::erase(BaseBlock* block) {
    eraseEntry(getBlockKeyByGrid(block->getXNum(), block->getYNum()), block);
}

// The old key is worked out before the setters overwrite the position it comes from. Storing first
// and erasing second takes the count from one to two and back, so the cell cannot die in between.
BaseBlock* BoardGrid::move(BaseBlock* block, int x, int y) {
    const int oldKey = getBlockKeyByGrid(block->getXNum(), block->getYNum());
    const int newKey = getBlockKeyByGrid(x, y);
    block->setXNum(x);
    block->setYNum(y);
    BaseBlock* replaced = store(newKey, block);
    // With the same key, store has already settled the count, and erasing would lose the cell.
    if (newKey != oldKey) eraseEntry(oldKey, block);
    return replaced;
}

void BoardGrid::clear() {
    // The store is already empty while the cells are released.
    std::map<int, BaseBlock*> old;
    old.swap(cells);
    for (auto& [key, block] : old) {
        if (block) block->release();
    }
}

// --- rows ------------------------------------------------------------------------------

bool BoardGrid::isRowFull(int row) const {
    for (int column = 0; column < COLUMNS; ++column) {
        if (!isOccupied(column, row)) return false;
    }
    return true;
}

bool BoardGrid::isRowEmpty(int row) const {
    for (int column = 0; column < COLUMNS; ++column) {
        if (isOccupied(column, row)) return false;
    }
    return true;
}

int BoardGrid::findTopNoEmptyRow(int row) const {
    for (int r = row; r <= TOP_ROW; ++r) {
        if (!isRowEmpty(r)) return r;
    }
    return -1;
}

// Looks at row 22 alone: a cell in row 23 or above does not count by itself.
bool BoardGrid::isGameOver() const { return !isRowEmpty(TOP_ROW); }

// --- collision and room ------------------------------------------------------------------

bool BoardGrid::isOverlapWithBoardBlocks(BaseBlockGroup* group, int x, int y) const {
    if (!group) return false;
    if (group->getIsCanPassThrough() && y >= 0) {
        // Row y is included, so a piece whose own lower-left place is empty passes at once; only a
        // column filled from 0 to y leads on to the ordinary test.
        for (int r = 0; r <= y; ++r) {
            if (!isOccupied(x, r)) return false;  // a hole below: it slips through
        }
    }
    for (BaseBlock* cell : group->getBlockList()) {
        if (isOccupied(x + cell->getXNum(), y + cell->getYNum())) return true;
    }
    return false;
}

bool BoardGrid::isCanMoveToGrid(BaseBlockGroup* group, int x, int y) const {
    // The walls are tested before the cells, because a key past column 9 would read the start of
    // the next row.
    return group && x >= 0 && y >= 0 && x + group->getXBlockCount() <= COLUMNS &&
           !isOverlapWithBoardBlocks(group, x, y);
}

bool BoardGrid::isCanHoldBlock(BaseBlockGroup* group, int x, int y) const {
    if (!group) return false;
    for (BaseBlock* cell : group->getBlockList()) {
        if (isOccupied(x + cell->getXNum(), y + cell->getYNum())) return false;
    }
    return true;
}

bool BoardGrid::isWillDrop(BaseBlockGroup* group, int x, int y) const {
    if (!group) return true;
    // Row -1 holds no cells and would read as empty, so without this the piece would fall through
    // the floor.
    if (y == 0) return false;
    for (BaseBlock* cell : group->getBlockList()) {
        if (isOccupied(x + cell->getXNum(), y + cell->getYNum() - 1)) return false;
    }
    return true;
}

eng::Vec2 BoardGrid::getDropPosition(BaseBlockGroup* group, bool passThrough) const {
    const eng::Vec2 none(-1, -1);
    if (!group) return none;
    const int x = group->getXNum(), y = group->getYNum();
    // A resting row is one where the group fits and has something under it. With a lone cell at
    // row 5 and a one-cell piece above it, the scan down stops at row 6, while the scan up from
    // the floor stops at row 0.
    auto rests = [&](int r) { return isCanHoldBlock(group, x, r) && !isWillDrop(group, x, r); };
    if (passThrough) {
        for (int r = 0; r <= y; ++r) {
            if (rests(r)) return eng::Vec2(static_cast<float>(x), static_cast<float>(r));
        }
    } else {
        for (int r = y; r >= 0; --r) {
            if (rests(r)) return eng::Vec2(static_cast<float>(x), static_cast<float>(r));
        }
    }
    return none;
}

bool BoardGrid::isColumnFree(int column, int y, int height) const {
    for (int r = y; r < y + height; ++r) {
        if (isOccupied(column, r)) return false;
    }
    return true;
}

// Walks outwards from x until a column is taken on one of the rows. With columns 2 and 7 blocked
// and x at 4 the result is 3 and 6. When x itself is blocked, both ends are x.
std::pair<float, float> BoardGrid::getXRange(int height, int x, int y) const {
    int left = x;
    for (int column = x; column >= 0 && isColumnFree(column, y, height); --column) left = column;
    if (x > COLUMNS - 1) return {static_cast<float>(left), static_cast<float>(x)};
    int right = x;
    for (int column = x; column < COLUMNS && isColumnFree(column, y, height); ++column) {
        right = column;
    }
    return {static_cast<float>(left), static_cast<float>(right)};
}

bool BoardGrid::isCanTransform(BaseBlockGroup* group) const {
    if (!group || !group->getIsCanTransform()) return false;
    auto [left, right] = getXRange(group->getXBlockCount(), group->getXNum(), group->getYNum());
    // The turned piece is as high as this one is wide, which is why the run was measured over
    // getXBlockCount rows. A piece 3 wide and 2 high needs right - left of at least 2, so three
    // free columns such as 3 to 5.
    return right - left >= static_cast<float>(group->getYBlockCount());
}

// --- row operations ------------------------------------------------------------------------

void BoardGrid::relocate(BaseBlock* block, int x, int y, Change& change) {
    if (BaseBlock* replaced = move(block, x, y)) change.displaced.push_back(replaced);
    change.moved.push_back(block);
}

std::vector<BaseBlock*> BoardGrid::takeRow(int row) {
    std::vector<BaseBlock*> taken;
    for (int column = 0; column < COLUMNS; ++column) {
        auto it = cells.find(getBlockKeyByGrid(column, row));
        if (it == cells.end()) continue;
        if (it->second) taken.push_back(it->second);  // the entry's reference goes with it
        cells.erase(it);
    }
    return taken;
}

void BoardGrid::moveRow(int fromRow, int toRow, Change& change) {
    for (int column = 0; column < COLUMNS; ++column) {
        if (BaseBlock* block = getBlockAtGrid(column, fromRow)) {
            relocate(block, column, toRow, change);
        }
    }
}

// Going up, each empty row takes the nearest filled one above it, which leaves that one empty for
// a later step. With rows 1 and 3 filled, row 1 goes to 0, then row 3 goes to 1, and the rest find
// nothing.
BoardGrid::Change BoardGrid::packRowsDown() {
    Change change;
    for (int row = 0; row <= TOP_ROW; ++row) {
        if (!isRowEmpty(row)) continue;
        const int source = findTopNoEmptyRow(row);
        if (source >= 0) moveRow(source, row, change);
    }
    return change;
}

BoardGrid::Change BoardGrid::raiseRows() {
    // From the top down, so that no cell lands on one that has not moved yet.
    std::vector<BaseBlock*> lifted;
    // The cells are listed first because relocating them changes the map that is being walked.
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        if (it->second) lifted.push_back(it->second);
    }
    Change change;
    for (BaseBlock* block : lifted) relocate(block, block->getXNum(), block->getYNum() + 1, change);
    return change;
}

BoardGrid::Change BoardGrid::shiftRowsLeft() {
    Change change;
    // Cells may stand above the field, so the highest key tells where to begin: key 237 lies in
    // row 23.
    const int topRow = cells.empty() ? -1 : cells.rbegin()->first / COLUMNS;
    for (int row = std::max(topRow, ROWS); row >= 0; --row) {
        BaseBlock* wrapped = getBlockAtGrid(0, row);
        if (wrapped) {
            wrapped->retain();  // out of the store while the row closes up behind it
            // Column 0 has to be empty before the cell of column 1 moves in, or the wrapped cell
            // would be reported as displaced.
            erase(wrapped);
        }
        for (int column = 1; column < COLUMNS; ++column) {
            if (BaseBlock* block = getBlockAtGrid(column, row)) {
                relocate(block, column - 1, row, change);
            }
        }
        if (!wrapped) continue;
        // The wrapped cell still carries column 0 as its position, where its neighbour may stand
        // by now; eraseEntry sees a different cell there and leaves it.
        relocate(wrapped, COLUMNS - 1, row, change);
        // The store has taken its own reference again, so the one held during the shift goes back.
        wrapped->release();
        change.wrapped.push_back(wrapped);
    }
    return change;
}
