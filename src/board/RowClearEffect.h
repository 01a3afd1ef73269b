#pragma once
// RowClearEffect: the flash of light across a cleared row. It widens from 30 %
// to full width while it fades, then takes itself off the board (0.3 s). Its
// position is the centre of the light.

#include "scene/Node.h"

class RowClearEffect : public eng::Node {
public:
    // A new effect, animating once it is on a running stage; autoreleased, or nullptr.
    // Without the "special_light.png" frame it is an empty, zero-size light.
    static RowClearEffect* create();
    bool init() override;
    // Removes the effect from its parent, if it has one.
    void removeSelf();

protected:
    RowClearEffect() = default;
};
