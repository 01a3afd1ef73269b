#pragma once
// GameEndCounter: counts the games that have ended, whoever played them. A game
// has ended when its game-over panel leaves the stage: OK starts the next game,
// the home button goes back to the menu. Behind --games.

namespace eng {
class Scene;
}

class GameEndCounter {
public:
    // Looks at scene (may be null) once a frame, after the frame has run.
    void observe(const eng::Scene* scene);
    // Observes the running scene of the Director.
    void observeRunningScene();
    // Games ended so far.
    int gamesEnded() const { return gamesEnded_; }

private:
    bool panelShown_ = false;
    int gamesEnded_ = 0;
};
