/*
 * Builds a scene node sized to the director's window, with a centred anchor that is ignored for
 * positioning.
 */
#include "scene/Scene.h"

#include "core/Director.h"

namespace eng {

Scene* Scene::create() { return createAutoreleased(new Scene()); }

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace eng
