#pragma once
// HelpArt: the four 560x600 help pictures, drawn with the block art and small
// arrows and no words: the classic game, rising rows, shifting rows and the
// extended mode's special pieces.

#include "Image.h"

namespace help {

Image classic();
Image rising();
Image shifting();
Image specials();

}  // namespace help
