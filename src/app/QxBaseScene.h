#pragma once
// QxBaseScene: a scene that plays its background track while it is on stage.
// The menu and game scenes derive from it and name their track on construction.

#include <string>

#include "scene/Scene.h"

class QxBaseScene : public eng::Scene {
public:
    ~QxBaseScene() override;
    // Engine handling first, then the track starts (when sound is on).
    void onEnter() override;
    // The track stops first, then the engine handling.
    void onExit() override;

    // Path of the background track; empty for none.
    std::string getBgm() const;
    bool isBgmLoop() const;

protected:
    QxBaseScene() = default;
    // For derived constructors: the track played while on stage, and whether it repeats.
    void setBgm(const std::string& path, bool loop = true);

private:
    std::string backgroundTrack;
    bool loop = true;
};
