#pragma once
// ContactSheet: every frame and background on one neutral sheet, named, with
// the blocks under simulated colour blindness; and a mock game screen built
// from the pieces, to check that they fit together.

#include <string>

#include "Catalogue.h"
#include "Image.h"

class ContactSheet {
public:
    // The sheet of everything in the catalogue.
    static Image sheet(const Catalogue& art);
    // The game screen laid out as the game lays it out, with a few cells on the board.
    static Image mockGame(const Catalogue& art);
    // The menu screen, likewise.
    static Image mockMenu(const Catalogue& art);
    // Writes the sheet to path and the mock screens beside it (<stem>_game.png, _menu.png).
    static bool write(const Catalogue& art, const std::string& path);
};
