/*
 * Drains the player's events until none is left for the frame, passing on presses and releases and
 * dropping other event types.
 */
#include "PlayerInput.h"

#include "TestDriver.h"
#include "player/AutoPlayer.h"

namespace testsupport {

void feedPlayerTaps(TestDriver& driver, AutoPlayer& player) {
    using Type = eng::backend::InputEvent::Type;
    eng::backend::InputEvent event;
    while (player.nextEvent(event)) {
        if (event.type == Type::TOUCH_BEGAN) driver.touchDown(event.point, event.touchId);
        if (event.type == Type::TOUCH_ENDED) driver.touchUp(event.point, event.touchId);
    }
}

}  // namespace testsupport
