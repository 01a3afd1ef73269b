/*
 * The window size is read from the Director once, in init(); nothing here follows a later change
 * of it.
 */
#include "scene/Layer.h"

#include "core/Director.h"

namespace eng {

Layer* Layer::create() { return createAutoreleased(new Layer()); }

bool Layer::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace eng
