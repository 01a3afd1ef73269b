#pragma once
// PartRunner: runs one part of a composite action on its own clock, so the
// composite knows when the part ends and how much of a frame's time is left
// over for what comes after it.

namespace eng {

class FiniteTimeAction;
class Node;

class PartRunner {
public:
    // Frame times summed in floating point land a hair short of round durations;
    // a part this close to its end counts as ended.
    static constexpr double kTimeTolerance = 1e-6;

    // Starts action (not owned; the composite holds it) on target from its beginning.
    void start(FiniteTimeAction* action, Node* target);
    // Advances the running part by dt seconds; returns the seconds left over after
    // its end (0 while it still runs). The part is stopped once it has ended.
    double advance(double dt);
    // Gives the running part exactly the time it still needs, so it ends now.
    void runToEnd();
    // Stops the part if it is still running; safe to call more than once.
    void stop();
    bool isRunning() const { return action_ != nullptr; }

private:
    void finish(FiniteTimeAction* action);

    FiniteTimeAction* action_ = nullptr;
    double elapsed_ = 0;
};

}  // namespace eng
