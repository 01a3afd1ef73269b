#pragma once
// MusicRenderer: plays a Score into a stereo loop. Everything that rings past
// the loop point (releases, echoes) is folded back onto the start, so the loop
// joins without a gap or a click.

#include "Score.h"
#include "Signal.h"

namespace soundgen {

class MusicRenderer {
public:
    // A stereo signal exactly one loop long, mastered to the score's peak level.
    static Signal render(const Score& score);
};

}  // namespace soundgen
