#pragma once
// ConfirmPanel: the look the menu's two questions share (go on or start anew; quit or
// stay): a wooden panel over the dimmed screen, grown out of the centre, answered with
// long green buttons and the button's sound.

#include <string>

namespace eng {
class Layer;
class MenuItemSprite;
class Sprite;
}  // namespace eng

namespace ConfirmPanel {

// The panel's picture, held by each question while it is open.
inline constexpr char kImage[] = "imgs/bgs/play_confirm_bg.png";

// Dims layer's screen and puts the panel, named name, at its centre, growing from
// nothing; returns the panel (an empty sprite when its picture is missing).
eng::Sprite* addTo(eng::Layer& layer, const char* name);
// A long answer button captioned words; nullptr when its frames are missing.
eng::MenuItemSprite* makeAnswer(const std::string& words);
void playButtonSound();

}  // namespace ConfirmPanel
