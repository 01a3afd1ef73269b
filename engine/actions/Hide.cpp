/*
 * Clears the target's visible flag whatever it was before, so reversing gives a Show, not the
 * earlier state.
 */
#include "actions/Hide.h"

#include "actions/Show.h"
#include "scene/Node.h"

namespace eng {

Hide* Hide::create() { return createAutoreleased(new Hide()); }

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

Hide* Hide::clone() const { return create(); }

ActionInstant* Hide::reverse() const { return Show::create(); }

}  // namespace eng
