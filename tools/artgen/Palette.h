#pragma once
// Palette: the colours every piece of the game's art shares.

#include "Rgba.h"

namespace palette {

inline const Rgba cream = rgb(255, 247, 197);
inline const Rgba creamShadow = rgb(92, 48, 20, 0.55f);

inline const Rgba woodLight = rgb(184, 118, 62);
inline const Rgba woodDark = rgb(140, 82, 40);
inline const Rgba woodRim = rgb(84, 44, 20);
inline const Rgba boardLight = rgb(242, 210, 152);
inline const Rgba boardDark = rgb(222, 184, 124);
inline const Rgba recess = rgb(88, 48, 22);

inline const Rgba greenTop = rgb(150, 218, 78);
inline const Rgba greenBottom = rgb(70, 150, 36);
inline const Rgba greenRim = rgb(44, 100, 24);

// The seven block colours, in frame order: blue, green, orange, pink, purple, red, yellow.
inline const Rgba blocks[7] = {rgb(48, 128, 232),  rgb(72, 188, 58),  rgb(246, 138, 28),
                               rgb(242, 108, 178), rgb(148, 84, 214), rgb(226, 52, 48),
                               rgb(250, 208, 36)};
inline const char* const blockNames[7] = {"blue",   "green", "orange", "pink",
                                          "purple", "red",   "yellow"};

}  // namespace palette
