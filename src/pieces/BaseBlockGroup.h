#pragma once
// BaseBlockGroup: a piece. It owns an ordered list of cells laid out in its own
// space (x right, y up, (0, 0) the bottom-left square of its box, one grid width
// per square), its box size, its position on the board grid, three behaviour
// flags, its kind and its skill. The shapes fill the cells in at creation.

#include "base/RefVector.h"
#include "pieces/BaseBlock.h"
#include "pieces/BlockGroupTypes.h"
#include "scene/Node.h"

struct ShapeRow;

class BaseBlockGroup : public eng::Node {
public:
    // A plain piece with no cells; autoreleased, or nullptr.
    static BaseBlockGroup* create();
    // Sets the grid width to 42; shapes run this before making their cells.
    bool init() override;
    ~BaseBlockGroup() override;

    // A new autoreleased piece of the same class and state, without a parent, at (0, 0).
    virtual BaseBlockGroup* copySelf();
    // Box width in cells.
    virtual int getXBlockCount() const;
    virtual void setXBlockCount(int count);
    // Box height in cells.
    virtual int getYBlockCount() const;
    virtual void setYBlockCount(int count);
    // Board column of the box's left column; storing it does not move the node.
    virtual int getXNum() const;
    virtual void setXNum(int xNum);
    // Board row of the box's bottom row; storing it does not move the node.
    virtual int getYNum() const;
    virtual void setYNum(int yNum);
    // -1 until the piece is coloured.
    virtual int getColorIndex() const;
    // Design points per grid square: 42 once created.
    virtual int getGridWidth() const;
    // Whether the piece may fall through settled cells.
    virtual bool getIsCanPassThrough() const;
    virtual void setIsCanPassThrough(bool canPassThrough);
    // Whether the piece's cells settle on the board when it lands.
    virtual bool getIsCanAddToBoard() const;
    virtual void setIsCanAddToBoard(bool canAddToBoard);
    // Whether the board may turn the piece (transform itself does not ask).
    virtual bool getIsCanTransform() const;
    virtual void setIsCanTransform(bool canTransform);
    virtual BLOCK_GROUP_TYPE getGroupType() const;
    virtual void setGroupType(BLOCK_GROUP_TYPE groupType);
    virtual SKILL_TYPE getSkillType() const;
    virtual void setSkillType(SKILL_TYPE skillType);

    // Colours the piece and every cell; a negative index, the current one or one
    // past the seven colours changes nothing.
    void setColorIndex(int index);
    // Puts every cell at its coordinates times the grid width.
    void resetBlocksLocation();
    // A clockwise quarter turn inside the box, which stays anchored at (0, 0). The
    // grid position and the list order are kept; an empty box changes nothing.
    void transform();
    // Gives target (not owned, may be null) this piece's grid position, box, flags,
    // skill, kind, colour and cell coordinates, then lays its cells out. Only the
    // cells both pieces have are copied.
    void setBlockPropertyBySelf(BaseBlockGroup* target);
    // A new list of the cells in list order, holding its own reference on each.
    eng::RefVector<BaseBlock> getBlockList();
    // Sets every cell's opacity (0 to 255; the value is taken modulo 256).
    void setBlockOpacity(int opacity);
    // Sparks every cell.
    void showSpark();

protected:
    BaseBlockGroup() = default;
    // The creation step of a catalogue shape: base creation, then the row's kind,
    // box, flags, skill and cells in list order, laid out; false if anything fails.
    bool initWithShape(const ShapeRow* row);

private:
    bool addBlockAt(int xNum, int yNum);

    int xBlockCount_ = 0;
    int yBlockCount_ = 0;
    int xNum_ = 0;
    int yNum_ = 0;
    int colorIndex_ = -1;
    int gridWidth_ = 0;
    bool isCanPassThrough_ = false;
    bool isCanAddToBoard_ = true;
    bool isCanTransform_ = true;
    BLOCK_GROUP_TYPE groupType_ = BLOCK_GROUP_NONE;
    SKILL_TYPE skillType_ = SKILL_NONE;
    eng::RefVector<BaseBlock> blockList_;  // also our children
};
