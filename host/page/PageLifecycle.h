#pragma once
// What the browser page does for the game when it is hidden. A hidden page may
// never run again (a phone drops background tabs; a reload or a closed tab gives no
// later chance), so the game is kept as the desktop keeps it when its window
// closes: a game in play is paused, which saves it, with the pause panel up for
// when the player comes back.

namespace cubetumble {

// Pauses (and so saves) a game in play, as the pause button does; nothing on the menu,
// before a game starts (its help is up), or in a game already paused or ended.
void keepGameBeforePageHides();

}  // namespace cubetumble
