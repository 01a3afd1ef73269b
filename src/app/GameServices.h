#pragma once
// The game's single instances, in one list: whoever needs the next use to start
// afresh from the store (a test, a benchmark, a restart in one process) lets them
// all go here, as a new process would find them.

// Lets every game service go: the game screen (and its seed override), game data,
// sound, texts, textures, animations and the piece factory. Call it after the scenes
// that use them have left the stage. The executable never needs it.
void releaseGameServices();
