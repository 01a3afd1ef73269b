#pragma once
// Backgrounds: the full-screen pictures and the board's two layers. The board's
// 10x23 cells of 42 px have their lower-left corners at (x*42+46, y*42+86) from
// the image's bottom-left; the grid draws their wells, the frame covers the rest.

#include "Image.h"

namespace backgrounds {

constexpr int kBoardW = 512;
constexpr int kBoardH = 1138;
constexpr int kWindowX = 46;       // cell area, from the left
constexpr int kWindowBottom = 86;  // cell area, from the bottom
constexpr int kCols = 10;
constexpr int kRows = 23;

Image menu();        // menu_bg, 750x1334
Image game();        // game_bg, 750x1334
Image grid();        // game_grid
Image boardFrame();  // game_board_bg

}  // namespace backgrounds
