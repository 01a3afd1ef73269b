#pragma once
// Layer: a window-sized node whose position places its lower-left corner, and
// which scales and turns about its centre.

#include "scene/Node.h"

namespace eng {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

}  // namespace eng
