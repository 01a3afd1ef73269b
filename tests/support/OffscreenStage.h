#pragma once
// OffscreenStage: the SDL backend offscreen at 750 x 1334 (the software device on
// pixels in memory) with a running scene over a plain background, for tests that
// read pixels back.

#include <string>

#include "backend/Backend.h"
#include "base/Types.h"

namespace eng {
class Scene;
}

namespace testsupport {

// What the engine tests draw at: the game's portrait design area, so that positions in
// them read as on the game's screens.
inline constexpr eng::Size kStageSize{750, 1334};

class OffscreenStage {
public:
    // error is empty when the surface opened.
    explicit OffscreenStage(eng::Color4B background);
    ~OffscreenStage();
    OffscreenStage(const OffscreenStage&) = delete;
    OffscreenStage& operator=(const OffscreenStage&) = delete;

    const std::string& error() const { return error_; }
    eng::Scene* scene() const { return scene_; }
    // Steps one frame, draws it and reads it back.
    eng::backend::Image draw();

private:
    std::string error_;
    eng::Scene* scene_ = nullptr;
};

// The pixel at design point (x, y), y counted up from the bottom row.
eng::Color4B pixelAt(const eng::backend::Image& frame, int x, int yUp);

}  // namespace testsupport
