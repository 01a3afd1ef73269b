#pragma once
// Sequence: runs actions one after another (see ActionChain for how time is
// split). The sequence holds a reference on each of its actions; an action
// object should appear in one running action at a time (clone() to reuse it).

#include <concepts>
#include <initializer_list>
#include <vector>

#include "actions/ActionChain.h"

namespace eng {

class Sequence : public ActionChain {
public:
    // Null entries are skipped; an empty sequence ends on its first step.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // Sequence::create(a, b, c, ...).
    template <typename... Rest>
    requires(std::convertible_to<Rest, FiniteTimeAction*>&&...) static Sequence* create(
        FiniteTimeAction* first, Rest... rest) {
        return create(
            std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    Sequence* clone() const override;
    // The parts reversed, in reverse order; nullptr if a part has no reverse.
    Sequence* reverse() const override;

    const std::vector<FiniteTimeAction*>& getActions() const { return actions_; }

protected:
    Sequence() = default;
    std::size_t partCount() const override { return actions_.size(); }
    FiniteTimeAction* partAt(std::size_t index) const override { return actions_[index]; }

private:
    std::vector<FiniteTimeAction*> actions_;
};

}  // namespace eng
