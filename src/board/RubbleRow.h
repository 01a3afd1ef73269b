#pragma once
// The rubble row the rising-rows mode pushes in at the bottom: 2 to 4 holes at
// distinct columns, every other column a random colour. Drawn from the C
// library generator, so a seeded game repeats.

#include <array>

using RubbleRow = std::array<int, 10>;  // colour index 0 to 6 per column, -1 for a hole

// Shuffles the columns (p = 0..8 swaps with p + k, k uniform in 0..9 - p), draws the hole
// count (rand() * 2^-31 * 1000 in single precision, mod 3, plus 2), then one colour per
// filled column from the left (rand() * 2^-31 * 100, mod 7).
RubbleRow drawRubbleRow();
