#pragma once
// Spawn: runs actions together on the same target. Its duration is the longest
// of theirs; each ends at its own end. It holds a reference on each action.

#include <concepts>
#include <initializer_list>
#include <vector>

#include "actions/Action.h"
#include "actions/PartRunner.h"

namespace eng {

class Spawn : public ActionInterval {
public:
    // Null entries are skipped; an action given twice runs as two copies.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    // Spawn::create(a, b, c, ...).
    template <typename... Rest>
    requires(std::convertible_to<Rest, FiniteTimeAction*>&&...) static Spawn* create(
        FiniteTimeAction* first, Rest... rest) {
        return create(
            std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Runs the parts up to progress t; a spawn only moves forward.
    void update(float t) override;
    void stop() override;

    Spawn* clone() const override;
    // Each part reversed, timed to end together as they began together;
    // nullptr if a part has no reverse.
    Spawn* reverse() const override;

    const std::vector<FiniteTimeAction*>& getActions() const { return actions_; }

private:
    Spawn() = default;
    void advance(double dt);

    std::vector<FiniteTimeAction*> actions_;
    std::vector<PartRunner> runners_;
    double fed_ = 0;
};

}  // namespace eng
