/*
 * Keeps a piece's state and holds its cells in step with it. A shape is built by initWithShape,
 * which reads a catalogue row, adds the cells through addBlockAt and lays them out. The cells'
 * grid coordinates are the real data and their node positions are derived, so code that changes
 * coordinates finishes with resetBlocksLocation, as transform and setBlockPropertyBySelf do.
 */
#include "pieces/BaseBlockGroup.h"

#include <algorithm>
#include <cstdint>

#include "actions/Blink.h"
#include "actions/RepeatForever.h"
#include "pieces/ShapeCatalogue.h"

namespace {

constexpr int kGridWidth = 42;
// Must equal the size of the frame table in BaseBlock. With 8 here, the piece would accept index 7
// while its cells refused it.
constexpr int kColorCount = 7;

}  // namespace

BaseBlockGroup* BaseBlockGroup::create() { return eng::createAutoreleased(new BaseBlockGroup()); }

bool BaseBlockGroup::init() {
    if (!Node::init()) return false;
    // The width is 0 until this runs, and a layout done earlier would put the cells on top of one
    // another at (0, 0).
    gridWidth_ = kGridWidth;
    return true;
}

BaseBlockGroup::~BaseBlockGroup() = default;

BaseBlockGroup* BaseBlockGroup::copySelf() {
    // This create is the static one of the base class, so the copy starts without cells and
    // receives the piece-level state alone.
    BaseBlockGroup* copy = create();
    if (copy) setBlockPropertyBySelf(copy);
    return copy;
}

int BaseBlockGroup::getXBlockCount() const { return xBlockCount_; }
void BaseBlockGroup::setXBlockCount(int count) { xBlockCount_ = count; }
int BaseBlockGroup::getYBlockCount() const { return yBlockCount_; }
void BaseBlockGroup::setYBlockCount(int count) { yBlockCount_ = count; }
int BaseBlockGroup::getXNum() const { return xNum_; }
void BaseBlockGroup::setXNum(int xNum) { xNum_ = xNum; }
int BaseBlockGroup::getYNum() const { return yNum_; }
void BaseBlockGroup::setYNum(int yNum) { yNum_ = yNum; }
int BaseBlockGroup::getColorIndex() const { return colorIndex_; }
int BaseBlockGroup::getGridWidth() const { return gridWidth_; }
bool BaseBlockGroup::getIsCanPassThrough() const { return isCanPassThrough_; }
void BaseBlockGroup::setIsCanPassThrough(bool canPassThrough) {
    isCanPassThrough_ = canPassThrough;
}
bool BaseBlockGroup::getIsCanAddToBoard() const { return isCanAddToBoard_; }
void BaseBlockGroup::setIsCanAddToBoard(bool canAddToBoard) { isCanAddToBoard_ = canAddToBoard; }
bool BaseBlockGroup::getIsCanTransform() const { return isCanTransform_; }
void BaseBlockGroup::setIsCanTransform(bool canTransform) { isCanTransform_ = canTransform; }
BLOCK_GROUP_TYPE BaseBlockGroup::getGroupType() const { return groupType_; }
void BaseBlockGroup::setGroupType(BLOCK_GROUP_TYPE groupType) { groupType_ = groupType; }
SKILL_TYPE BaseBlockGroup::getSkillType() const { return skillType_; }
void BaseBlockGroup::setSkillType(SKILL_TYPE skillType) { skillType_ = skillType; }

void BaseBlockGroup::setColorIndex(int index) {
    // Out-of-range colours are refused here too, so cells and piece always agree.
    if (index < 0 || index >= kColorCount || index == colorIndex_) return;
    colorIndex_ = index;
    for (BaseBlock* block : blockList_) block->setColorIndex(index);
}

void BaseBlockGroup::resetBlocksLocation() {
    for (BaseBlock* block : blockList_) {
        // With a grid width of 42, the cell at (2, 1) goes to (84, 42).
        block->setPosition(static_cast<float>(block->getXNum() * gridWidth_),
                           static_cast<float>(block->getYNum() * gridWidth_));
    }
}

void BaseBlockGroup::transform() {
    const int width = xBlockCount_;
    const int height = yBlockCount_;
    if (width < 1 || height < 1) return;
    for (BaseBlock* block : blockList_) {
        // Both coordinates are read before either is written, since the new x is the old y and the
        // new y needs the old x.
        const int x = block->getXNum();
        const int y = block->getYNum();
        block->setXNum(y);
        // In a box 3 wide and 2 high, the top-left cell (0, 1) becomes (1, 2), the top-right of
        // the new box 2 wide and 3 high. Coordinates inside the old box stay inside the new one,
        // and four turns restore the start.
        block->setYNum(width - 1 - x);
    }
    xBlockCount_ = height;
    yBlockCount_ = width;
    resetBlocksLocation();
}

void BaseBlockGroup::setBlockPropertyBySelf(BaseBlockGroup* target) {
    if (!target) return;
    target->setXNum(getXNum());
    target->setYNum(getYNum());
    target->setXBlockCount(getXBlockCount());
    target->setYBlockCount(getYBlockCount());
    target->setIsCanAddToBoard(getIsCanAddToBoard());
    target->setIsCanPassThrough(getIsCanPassThrough());
    target->setIsCanTransform(getIsCanTransform());
    target->setSkillType(getSkillType());
    target->setGroupType(getGroupType());
    // A piece without colour passes -1, which is refused, so a target that already has a colour
    // keeps it.
    target->setColorIndex(colorIndex_);
    // A target of another shape has another cell count: copy only the cells both have.
    const std::size_t shared = std::min(blockList_.size(), target->blockList_.size());
    // Cells are paired by list position. From four cells to five, the fifth keeps its own
    // coordinates although the box is now the source's.
    for (std::size_t i = 0; i < shared; ++i) {
        target->blockList_[i]->setXNum(blockList_[i]->getXNum());
        target->blockList_[i]->setYNum(blockList_[i]->getYNum());
    }
    target->resetBlocksLocation();
}

eng::RefVector<BaseBlock> BaseBlockGroup::getBlockList() { return blockList_; }

void BaseBlockGroup::setBlockOpacity(int opacity) {
    // The narrowing wraps rather than clamps: 300 becomes 44 and -1 becomes 255.
    const auto eightBit = static_cast<std::uint8_t>(opacity);
    for (BaseBlock* block : blockList_) block->setOpacity(eightBit);
}

void BaseBlockGroup::showSpark() {
    for (BaseBlock* block : blockList_) block->showSpark();
}

bool BaseBlockGroup::initWithShape(const ShapeRow* row) {
    // The qualified call bypasses virtual dispatch, so a shape whose own init calls this method
    // does not end up calling itself.
    if (!row || !BaseBlockGroup::init()) return false;
    setGroupType(row->kind);
    setXBlockCount(row->xBlockCount);
    setYBlockCount(row->yBlockCount);
    setIsCanPassThrough(row->canPassThrough);
    setIsCanAddToBoard(row->canAddToBoard);
    setIsCanTransform(row->canTransform);
    setSkillType(row->skill);
    for (int i = 0; i < row->cellCount; ++i) {
        // Stops at the first cell that cannot be made; those already added stay with the piece and
        // go when it does.
        if (!addBlockAt(row->cells[i].x, row->cells[i].y)) return false;
    }
    // One pass after the loop is enough, because addBlockAt stores coordinates without moving the
    // cell.
    resetBlocksLocation();
    if (row->blinks) runAction(eng::RepeatForever::create(eng::Blink::create(1.0f, 5)));
    return true;
}

bool BaseBlockGroup::addBlockAt(int xNum, int yNum) {
    BaseBlock* block = BaseBlock::create();
    if (!block) return false;
    block->setXNum(xNum);
    block->setYNum(yNum);
    addChild(block);
    // The child list puts the cell in the scene graph, while this list fixes the order that
    // copying relies on.
    blockList_.pushBack(block);
    return true;
}
