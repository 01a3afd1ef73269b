/*
 * Runs its parts side by side, each on its own PartRunner, for as long as the longest part. Both
 * step() and update() feed time into advance(), which counts it in fed_ and marks the action done
 * once no part is running.
 */
#include "actions/Spawn.h"

#include <algorithm>

#include "actions/DelayTime.h"
#include "actions/Sequence.h"

namespace eng {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased(new Spawn(), actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        // One object cannot keep two clocks at once.
        bool seen = std::find(actions_.begin(), actions_.end(), action) != actions_.end();
        FiniteTimeAction* part = seen ? action->clone() : action;
        if (!part) continue;
        part->retain();
        actions_.push_back(part);
        longest = std::max(longest, part->getDuration());
    }
    // Runner i drives action i, so both vectors must keep the same size and order.
    runners_.resize(actions_.size());
    return initWithDuration(longest);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* action : actions_) action->release();
}

void Spawn::startWithTarget(Node* target) {
    for (PartRunner& runner : runners_) runner.stop();
    ActionInterval::startWithTarget(target);
    fed_ = 0;
    for (std::size_t i = 0; i < actions_.size(); ++i) runners_[i].start(actions_[i], target);
}

void Spawn::step(float dt) {
    elapsed_ += dt;
    advance(dt);
}

void Spawn::update(float t) {
    double total = duration_;
    double goal = t >= 1.0f ? total : static_cast<double>(t) * total;
    // Turns absolute progress into a time step: over 2 seconds, t going from 0.25 to 0.5 feeds 1 -
    // 0.5 = 0.5. A t that goes back feeds nothing; t = 1 goes through even with no time left, so
    // zero-length parts still run.
    if (goal > fed_ || t >= 1.0f) advance(std::max(0.0, goal - fed_));
}

void Spawn::advance(double dt) {
    if (done_ || !target_) return;
    fed_ += dt;
    // On the last frame the remaining parts are run to their exact ends, so rounding cannot leave
    // one unfinished.
    bool finishing = fed_ + PartRunner::kTimeTolerance >= duration_;
    bool running = false;
    for (PartRunner& runner : runners_) {
        if (!runner.isRunning()) continue;
        if (finishing)
            runner.runToEnd();
        else
            runner.advance(dt);
        if (!target_) return;  // a part stopped the whole action
        running = running || runner.isRunning();
    }
    done_ = !running;
}

void Spawn::stop() {
    for (PartRunner& runner : runners_) runner.stop();
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : actions_) copies.push_back(action->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* action : actions_) {
        FiniteTimeAction* back = action->reverse();
        if (!back) return nullptr;
        // Parts that start together must end together when reversed: with lengths 1 and 3, the
        // short one first waits 2 seconds.
        float wait = duration_ - action->getDuration();
        reversed.push_back(wait > 0 ? Sequence::create(DelayTime::create(wait), back) : back);
    }
    return create(reversed);
}

}  // namespace eng
