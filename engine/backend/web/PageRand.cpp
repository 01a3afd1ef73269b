// The page's rand() and srand(): the desktop's generator in place of the browser
// build's C library's, so a seed given to the page deals the game the desktop deals
// from it. Linked before the C library, these two are the ones the game calls.

#include <cstdlib>

#include "base/RepeatableRandom.h"

namespace {
eng::CLibraryRandom& generator() {
    static eng::CLibraryRandom random;  // seed 1 until srand, as the C library starts
    return random;
}
}  // namespace

extern "C" {

int rand(void) { return generator().next(); }

void srand(unsigned seed) { generator().reseed(seed); }
}
