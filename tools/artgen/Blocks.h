#pragma once
// Blocks: the seven 42x42 glossy cells, each with a faint emblem of its own so
// players who confuse colours still tell them apart, and the cell effects.

#include "Image.h"

namespace blocks {

constexpr int kCell = 42;

// Cell picture of colour index 0..6 (blue, green, orange, pink, purple, red, yellow),
// size pixels square (the board's cell by default; the desktop icon draws it larger).
Image block(int index, float size = kCell);
// Sparkle frame 0..4: a star that grows, then fades.
Image spark(int frame);
// The horizontal white-gold glow of a cleared row, brightest in the middle.
Image specialLight();
// The soft round spark the row-clear particles use (white, so they tint it).
Image particleSpark();

}  // namespace blocks
