#pragma once
// ActionChain: runs its parts one after another, each started on the target
// when the one before it ends; the time a part leaves over in a frame goes on
// to the next, so a part of duration d starting at T ends at T + d. Every part
// runs, instant ones exactly once, even when one big step covers them all.

#include <cstddef>

#include "actions/Action.h"
#include "actions/PartRunner.h"

namespace eng {

class ActionChain : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Runs the chain up to progress t; the chain only moves forward.
    void update(float t) override;
    // Stops the part that is running.
    void stop() override;

protected:
    // The chain's length and its part at index; asked while it runs.
    virtual std::size_t partCount() const = 0;
    virtual FiniteTimeAction* partAt(std::size_t index) const = 0;
    // Sets the total duration in seconds (the sum of the parts).
    bool initChain(double totalDuration);

private:
    void advance(double dt);
    bool startPart();

    PartRunner runner_;
    std::size_t current_ = 0;
    double total_ = 0;
    double fed_ = 0;
};

}  // namespace eng
