#pragma once
// What the browser page's test hooks report about the running game, as JSON: the
// screen, the falling piece, the score, the switches and the best scores; and where
// a named node is on the screen, so a page test can tap it. Plain C++, shared by the
// page (main_web.cpp) and the native tests that check it.

#include <string>

namespace cubetumble {

// {"scene":"menu"|"game"|"none", "mode", "inGame", "level", "score", "rows",
//  "gameState" (-1 without a board), "paused",
//  "piece" ({"x","y","type","color","width","height"} in cells, or null),
//  "cells" (settled cells on the board), "settings" ({"gesture","shadow","sound"}),
//  "best" ([four scores]), "frames" ({"stepped","drawn"})}
std::string describeGameState();

// {"found":true, "visible", "x","y","width","height"} for the first node named name in
// the running scene (its bounding box in design points, y up), and "selected" for a check
// box (a switch); or {"found":false}.
// "name#tag" names the child with that tag of the node named name (tagged menu items).
std::string describeNode(const std::string& name);

}  // namespace cubetumble
