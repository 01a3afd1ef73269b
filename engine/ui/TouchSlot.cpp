#include "ui/TouchSlot.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "scene/Node.h"

namespace eng {

namespace {
// Keeps owner alive while handler runs: a tap may remove the widget it lands on.
template <typename Result>
std::function<Result(Touch*, Event*)> holdingOwner(Node* owner,
                                                   std::function<Result(Touch*, Event*)> handler) {
    if (!handler) return handler;
    return [owner, handler = std::move(handler)](Touch* touch, Event* event) {
        owner->retain();
        struct Release {
            Node* node;
            ~Release() { node->release(); }
        } release{owner};
        return handler(touch, event);
    };
}
}  // namespace

TouchSlot::~TouchSlot() { releaseAndNull(listener_); }

void TouchSlot::attach(Node* owner,
                       const std::function<void(EventListenerTouchOneByOne&)>& configure) {
    if (!owner || (listener_ && listener_->isRegistered())) return;
    // A listener that was unregistered may still sit in the dispatcher's lists
    // until its dispatch ends, so it is never registered twice: make a new one.
    releaseAndNull(listener_);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(true);
    configure(*listener_);
    listener_->onTouchBegan = holdingOwner(owner, std::move(listener_->onTouchBegan));
    listener_->onTouchMoved = holdingOwner(owner, std::move(listener_->onTouchMoved));
    listener_->onTouchEnded = holdingOwner(owner, std::move(listener_->onTouchEnded));
    listener_->onTouchCancelled = holdingOwner(owner, std::move(listener_->onTouchCancelled));
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_,
                                                                                          owner);
}

bool isVisibleWithAncestors(const Node* node) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

}  // namespace eng
