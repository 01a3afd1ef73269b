#pragma once
// RepeatForever: runs an action over and over and is never done. The action
// starts afresh each time it ends, with the time left over from that frame.
// Its duration is infinite, so a sequence holding it never gets past it.

#include "actions/Action.h"
#include "actions/PartRunner.h"

namespace eng {

class RepeatForever : public ActionInterval {
public:
    // action is retained; null makes create() fail.
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }

    RepeatForever* clone() const override;
    // Repeats the reversed action forever; nullptr if it has no reverse.
    RepeatForever* reverse() const override;

    ActionInterval* getInnerAction() const { return inner_; }

private:
    RepeatForever() = default;
    void advance(double dt);

    ActionInterval* inner_ = nullptr;
    PartRunner runner_;
};

}  // namespace eng
