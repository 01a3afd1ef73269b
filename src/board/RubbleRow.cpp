/*
 * Shuffles the column numbers, turns the first few into holes and colours the rest. Every draw
 * comes from rand() in a fixed order, so reordering the steps changes the rows a given seed
 * yields.
 */
#include "board/RubbleRow.h"

#include <cstdlib>
#include <utility>

namespace {

constexpr int kColumns = 10;
constexpr int kColorCount = 7;

// rand() as a fraction of 2^31, scaled and truncated, all in single precision.
int scaledRand(float scale) {
    const float unit = static_cast<float>(std::rand()) * 0x1p-31f;
    // Where rand() can reach 2^31 - 1, that value rounds up to 2^31 and the result equals scale
    // itself; the callers' modulo keeps it in range, as 1000 % 3 + 2 = 3 holes.
    return static_cast<int>(unit * scale);
}

// Uniform in 0..n-1 from rand(), without the bias of a plain modulo.
int randBelow(int n) {
    const unsigned long range = static_cast<unsigned long>(RAND_MAX) + 1UL;
    // Largest multiple of n within the range; draws from it upwards are repeated. With 2^31 values
    // and n = 10 the last 8 are rejected.
    const unsigned long limit = range - range % static_cast<unsigned long>(n);
    unsigned long r = 0;
    do {
        r = static_cast<unsigned long>(std::rand());
    } while (r >= limit);
    return static_cast<int>(r % static_cast<unsigned long>(n));
}

}  // namespace

RubbleRow drawRubbleRow() {
    std::array<int, kColumns> columns{};
    for (int i = 0; i < kColumns; ++i) columns[static_cast<std::size_t>(i)] = i;
    for (int p = 0; p < kColumns - 1; ++p) {
        int k = randBelow(kColumns - p);
        std::swap(columns[static_cast<std::size_t>(p)], columns[static_cast<std::size_t>(p + k)]);
    }
    const int holes = scaledRand(1000.0f) % 3 + 2;
    RubbleRow row{};
    row.fill(0);
    for (int i = 0; i < holes; ++i) row[static_cast<std::size_t>(columns[i])] = -1;
    for (int& cell : row) {
        if (cell != -1) cell = scaledRand(100.0f) % kColorCount;
    }
    return row;
}
