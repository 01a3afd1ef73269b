#pragma once
// Buttons: the green, red and wooden buttons of the interface, each as an image
// of its frame size. Pressed looks lie exactly over their normal look.

#include "Image.h"

namespace buttons {

Image longNormal();            // btn_long_nor, 340x100 pill
Image longFlash();             // btn_long_flash, its lighter glow
Image circleGreen();           // btn_circle_green, 120x120
Image circleFlash();           // btn_circle_flash
Image squareNormal();          // btn_square_nor, 130x130
Image squarePressed();         // btn_square_dow
Image playNormal();            // btn_play_nor, 380x150
Image playPressed();           // btn_play_dow
Image close(bool pressed);     // btn_close_*, 80x80
Image pause(bool pressed);     // btn_pause_*, 90x90
Image arrowTab(bool pressed);  // btn_arrow_*, 80x120
Image checkboxBox();           // checkbox_nor, 64x64
Image checkboxTick();          // checkbox_dow, the tick alone

}  // namespace buttons
