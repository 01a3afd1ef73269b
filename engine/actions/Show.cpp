/*
 * Sets the target's visible flag whatever it was before, so reversing gives a Hide, not the
 * earlier state.
 */
#include "actions/Show.h"

#include "actions/Hide.h"
#include "scene/Node.h"

namespace eng {

Show* Show::create() { return createAutoreleased(new Show()); }

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Show* Show::clone() const { return create(); }

ActionInstant* Show::reverse() const { return Hide::create(); }

}  // namespace eng
