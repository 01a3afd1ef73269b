#pragma once
// Repeat: runs an action a number of times in a row. Each time it starts the
// action afresh on the target, so relative actions add up (three moves by 10
// move by 30); the last time ends exactly at the end state.

#include "actions/ActionChain.h"

namespace eng {

class Repeat : public ActionChain {
public:
    // action is retained; times 0 gives an action that ends at once.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    Repeat* clone() const override;
    // Repeats the reversed action; nullptr if it has no reverse.
    Repeat* reverse() const override;

    FiniteTimeAction* getInnerAction() const { return inner_; }
    unsigned getTimes() const { return times_; }

protected:
    Repeat() = default;
    std::size_t partCount() const override { return times_; }
    FiniteTimeAction* partAt(std::size_t) const override { return inner_; }

private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 0;
};

}  // namespace eng
