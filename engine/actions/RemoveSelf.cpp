#include "actions/RemoveSelf.h"

#include "scene/Node.h"

namespace eng {

RemoveSelf* RemoveSelf::create() { return createAutoreleased(new RemoveSelf()); }

void RemoveSelf::update(float) {
    // The action manager holds the target, so it outlives its own removal.
    if (target_ && target_->getParent()) target_->removeFromParentAndCleanup(true);
}

RemoveSelf* RemoveSelf::clone() const { return create(); }

}  // namespace eng
