#pragma once
// The built-in player's taps for the frame about to run, handed to a test driver as
// the executable's input sources would hand them to the game.

class AutoPlayer;

namespace testsupport {

class TestDriver;

// Sends every event player has for this frame (its touches) to driver.
void feedPlayerTaps(TestDriver& driver, AutoPlayer& player);

}  // namespace testsupport
