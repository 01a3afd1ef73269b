#pragma once
// The eighteen piece shapes, by name, and a way to make one by kind number.

#include "pieces/CatalogueGroup.h"

using LineGroup = CatalogueGroup<BLOCK_GROUP_LINE>;
using SquareGroup = CatalogueGroup<BLOCK_GROUP_SQUARE>;
using CenterBulgeGroup = CatalogueGroup<BLOCK_GROUP_CENTER_BULGE>;
using LeftBulgeGroup = CatalogueGroup<BLOCK_GROUP_LEFT_BULGE>;
using RightBulgeGroup = CatalogueGroup<BLOCK_GROUP_RIGHT_BULGE>;
using LeftStairGroup = CatalogueGroup<BLOCK_GROUP_LEFT_STAIR>;
using RightStairGroup = CatalogueGroup<BLOCK_GROUP_RIGHT_STAIR>;
using DotGroup = CatalogueGroup<BLOCK_GROUP_DOT>;
using BigLeftStairGroup = CatalogueGroup<BLOCK_GROUP_BIG_LEFT_STAIR>;
using BigRightStairGroup = CatalogueGroup<BLOCK_GROUP_BIG_RIGHT_STAIR>;
using CrossGroup = CatalogueGroup<BLOCK_GROUP_CROSS>;
using TGroup = CatalogueGroup<BLOCK_GROUP_T>;
using ConcaveGroup = CatalogueGroup<BLOCK_GROUP_CONCAVE>;
using LeftThreeGroup = CatalogueGroup<BLOCK_GROUP_LEFT_THREE>;
using RightThreeGroup = CatalogueGroup<BLOCK_GROUP_RIGHT_THREE>;
using PassDotGroup = CatalogueGroup<BLOCK_GROUP_PASS_DOT>;
using ReduceGroup = CatalogueGroup<BLOCK_GROUP_REDUCE>;
using PlusGroup = CatalogueGroup<BLOCK_GROUP_PLUS>;

// A new piece of the shape class of kind (0 to 17), autoreleased and uncoloured;
// nullptr for any other number or when creation fails.
BaseBlockGroup* createShapeOfKind(int kind);
