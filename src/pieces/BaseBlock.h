#pragma once
// BaseBlock: one square cell. It carries two grid coordinates (piece-local or
// board column/row, depending on where the cell lives), a colour index and a
// picture drawn from its bottom-left corner.

#include "scene/Node.h"

namespace eng {
class Sprite;
}

class BaseBlock : public eng::Node {
public:
    // A cell with no colour (its picture shows nothing); autoreleased, or nullptr.
    static BaseBlock* create();
    // Turns on cascading opacity and adds the empty picture as the only child.
    bool init() override;
    ~BaseBlock() override;

    // A new autoreleased cell with this one's colour and coordinates, at node position (0, 0).
    virtual BaseBlock* copySelf();
    virtual int getXNum() const;
    // Stores the column only; the caller moves the node.
    virtual void setXNum(int xNum);
    virtual int getYNum() const;
    // Stores the row only; the caller moves the node.
    virtual void setYNum(int yNum);
    virtual int getColorIndex() const;

    // 0 to 6 picks the block frame; a negative index or the current one changes nothing.
    void setColorIndex(int index);
    // Plays the 0.5 s sparkle over the picture; the spark removes itself when done.
    void showSpark();

protected:
    BaseBlock() = default;

private:
    int xNum_ = 0;
    int yNum_ = 0;
    int colorIndex_ = -1;
    eng::Sprite* picture_ = nullptr;  // owned by the scene graph as our child
};
