#pragma once
// Icons: the cream 64x64 pictograms laid over the green buttons.

#include "Image.h"

namespace icons {

Image moreGame();
Image rank();
Image rate();
Image down();
Image left();
Image right();
Image rotate();
Image help();
Image soundOn();
Image soundOff();
Image home();

}  // namespace icons
