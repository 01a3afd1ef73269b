#pragma once
// AppIcon: the game's icon, a T of four glossy blocks on a wooden tile, drawn
// large with the game's own block and wood art and box-filtered down to each size:
// the desktop's icon theme and the installed page's icons are the same picture.

#include <string>

#include "Image.h"

namespace appicon {

// The sizes of the desktop's icon theme, in pixels.
inline constexpr int kSizes[] = {16, 32, 48, 64, 128, 256, 512};

// The icon at size x size pixels.
Image draw(int size);

// The maskable form for the page: the wood fills the whole square (the launcher cuts
// its own shape) and the blocks keep inside the central circle of 80 %.
Image drawMaskable(int size);

// Writes <dir>/<size>.png for every size of kSizes; false on any failure.
bool writeAll(const std::string& dir);

// Writes the page's icons into dir: icon-48.png (the browser tab's, light enough for the
// first load), icon-192.png, icon-512.png and icon-maskable-512.png.
bool writePageIcons(const std::string& dir);

}  // namespace appicon
