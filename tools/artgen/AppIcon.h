#pragma once
// AppIcon: the desktop icon, a T of four glossy blocks on a wooden tile, drawn
// large with the game's own block and wood art and box-filtered down to each size.

#include <string>

#include "Image.h"

namespace appicon {

// The sizes of the desktop's icon theme, in pixels.
inline constexpr int kSizes[] = {16, 32, 48, 64, 128, 256, 512};

// The icon at size x size pixels.
Image draw(int size);

// Writes <dir>/<size>.png for every size of kSizes; false on any failure.
bool writeAll(const std::string& dir);

}  // namespace appicon
