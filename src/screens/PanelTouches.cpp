/*
 * Moves the two handlers into a new one-by-one touch listener and registers it with the panel's
 * place in the scene graph as its priority.
 */
#include "screens/PanelTouches.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"

void listenToPanelTouches(eng::Node* panel, PanelTouchBegan began, PanelTouchEnded ended) {
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = std::move(began);
    listener->onTouchEnded = std::move(ended);
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, panel);
}
