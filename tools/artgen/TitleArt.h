#pragma once
// TitleArt: the game's name in chunky, many-coloured letters with a cream
// inner stroke, a dark outline and a few little blocks around it.

#include "Image.h"

namespace title {

// menu_title(_en), 620x220; the game font must be open (else only the blocks show).
Image menuTitle();

}  // namespace title
