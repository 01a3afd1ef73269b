#pragma once
// The margins around the design area continue the running scene: a colour layer
// that covers the whole design area (a panel dimming the screen, an opaque page)
// covers the margins as well. This finds the colour such layers lay over them.

#include "base/Types.h"

namespace eng {

class Node;

// Every visible colour layer under root whose bounds cover the whole of area (design
// points from the origin), composited in drawing order; transparent when there is none.
Color4B marginVeilOf(const Node* root, Size area);

}  // namespace eng
