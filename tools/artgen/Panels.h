#pragma once
// Panels: the wooden panels, bars, recesses and divider of the screens.

#include "Image.h"

namespace panels {

Image scoreNext();      // score_next_bg, 220x330
Image scoreBg();        // score_bg, 190x60 recess
Image levelScore();     // level_score, 220x130
Image scoreBorder();    // score_border, 360x110 framed recess
Image splitLine();      // split_line, 460x6
Image bottomMenuBar();  // bottom_menu_bg, 750x190
Image helpTop();        // bg_help_top, 750x120
Image helpBottom();     // bg_help_bottom, 750x160
Image commonPanel();    // imgs/bgs/common_panel, 620x760
Image commonBoard();    // imgs/bgs/common_board, 540x520
Image playConfirm();    // imgs/bgs/play_confirm_bg, 600x460

}  // namespace panels
