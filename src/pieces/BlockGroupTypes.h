#pragma once
// The kinds of piece and the skills a piece can carry. A piece's group type is
// its kind; the factory deals kinds by these numbers.

enum BLOCK_GROUP_TYPE {
    BLOCK_GROUP_NONE = -1,
    BLOCK_GROUP_LINE = 0,
    BLOCK_GROUP_SQUARE = 1,
    BLOCK_GROUP_CENTER_BULGE = 2,
    BLOCK_GROUP_LEFT_BULGE = 3,
    BLOCK_GROUP_RIGHT_BULGE = 4,
    BLOCK_GROUP_LEFT_STAIR = 5,
    BLOCK_GROUP_RIGHT_STAIR = 6,
    BLOCK_GROUP_DOT = 7,
    BLOCK_GROUP_BIG_LEFT_STAIR = 8,
    BLOCK_GROUP_BIG_RIGHT_STAIR = 9,
    BLOCK_GROUP_CROSS = 10,
    BLOCK_GROUP_T = 11,
    BLOCK_GROUP_CONCAVE = 12,
    BLOCK_GROUP_LEFT_THREE = 13,
    BLOCK_GROUP_RIGHT_THREE = 14,
    BLOCK_GROUP_PASS_DOT = 15,
    BLOCK_GROUP_REDUCE = 16,
    BLOCK_GROUP_PLUS = 17,
};

// How many kinds there are (0 to 17).
inline constexpr int kBlockGroupKindCount = 18;
// The classic four-cell kinds, dealt in every mode, are 0 to 6.
inline constexpr int kClassicKindCount = 7;

enum SKILL_TYPE {
    // Falls and settles like any piece.
    SKILL_NONE = 0,
    // A drop command adds a settled cell below the piece instead of dropping it.
    SKILL_PLUS = 1,
    // A drop command removes the settled cell below the piece instead of dropping it.
    SKILL_REDUCE = 2,
};
