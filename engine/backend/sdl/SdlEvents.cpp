/*
 * Translates one SDL event at a time into at most one engine input event. translateEvent switches
 * on the event type and hands the matching part to a helper, which builds an InputEvent or returns
 * nothing. Mouse and finger positions pass through the letterbox into design space on the way.
 * Helpers that depend on earlier events read and update the EventContext, so events must come in
 * arrival order with the same context, its window size already set. The key, button and stick
 * lookups near the end keep no state and can be called alone.
 */
#include "backend/sdl/SdlEvents.h"

#include "backend/Letterbox.h"
#include "core/KeyCode.h"

namespace eng::backend {

namespace {

// Key codes travel as plain ints, so that 0 can mean "no key" and letters and digits can be
// reached by adding an offset.
int code(KeyCode key) { return static_cast<int>(key); }

// The id tells pointers apart: 0 is the mouse, fingers use their slot + 1.
InputEvent touch(InputEvent::Type type, int id, Vec2 point) {
    InputEvent event;
    event.type = type;
    event.touchId = id;
    event.point = point;
    return event;
}

InputEvent key(bool down, int keyCode) {
    InputEvent event;
    event.type = down ? InputEvent::Type::KEY_DOWN : InputEvent::Type::KEY_UP;
    event.keyCode = keyCode;
    return event;
}

InputEvent plain(InputEvent::Type type) {
    InputEvent event;
    event.type = type;
    return event;
}

// Window coordinates (y down) to design points (y up).
Vec2 fromWindow(const EventContext& context, float x, float y) {
    // With no window size yet there is nothing to fit; the event still goes out, at a default
    // point.
    if (context.windowWidth <= 0 || context.windowHeight <= 0) return {};
    return Letterbox::fit(context.designSize, context.windowWidth, context.windowHeight)
        .toDesign(x, y);
}

// Fingers come as shares of the window's width and height.
Vec2 fromNormalised(const EventContext& context, float x, float y) {
    // In a 400 by 800 window, a finger at (0.25, 0.5) is at window position (100, 400), which then
    // takes the same path as a mouse position.
    return fromWindow(context, x * context.windowWidth, y * context.windowHeight);
}

std::optional<InputEvent> mouseButton(const SDL_MouseButtonEvent& button, EventContext& context) {
    // Touch screens also report as a mouse; the finger events already cover them.
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) return std::nullopt;
    bool down = button.type == SDL_MOUSEBUTTONDOWN;
    // An up without a down (the press began outside the window) is not a touch.
    if (down == context.mouseDown) return std::nullopt;
    // Remembered so that later motion counts as a drag until the release; it also makes a second
    // down without an up between them fall out at the check above.
    context.mouseDown = down;
    auto type = down ? InputEvent::Type::TOUCH_BEGAN : InputEvent::Type::TOUCH_ENDED;
    return touch(type, 0,
                 fromWindow(context, static_cast<float>(button.x), static_cast<float>(button.y)));
}

std::optional<InputEvent> mouseMotion(const SDL_MouseMotionEvent& motion,
                                      const EventContext& context) {
    if (motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
    // With the button held this continues touch 0; otherwise the pointer merely hovers.
    return touch(
        context.mouseDown ? InputEvent::Type::TOUCH_MOVED : InputEvent::Type::POINTER_MOVED, 0,
        fromWindow(context, static_cast<float>(motion.x), static_cast<float>(motion.y)));
}

// The active flag must be tested along with the id: a freed slot keeps its old id, and an unused
// one holds 0, which could match a real finger.
int fingerSlot(const EventContext& context, SDL_FingerID id) {
    for (std::size_t i = 0; i < context.fingers.size(); ++i)
        if (context.fingerActive[i] && context.fingers[i] == id) return static_cast<int>(i);
    return -1;
}

// Looks for the finger first, so a repeated down cannot take a second slot. Otherwise the lowest
// free slot is used, so ids are recycled: with fingers in slots 0 and 1, lifting the first lets
// the next newcomer become touch 1 again. With ten fingers down, an eleventh gets -1.
int claimFingerSlot(EventContext& context, SDL_FingerID id) {
    int slot = fingerSlot(context, id);
    if (slot >= 0) return slot;
    for (std::size_t i = 0; i < context.fingers.size(); ++i) {
        if (context.fingerActive[i]) continue;
        context.fingerActive[i] = true;
        context.fingers[i] = id;
        return static_cast<int>(i);
    }
    return -1;
}

std::optional<InputEvent> finger(const SDL_TouchFingerEvent& event, EventContext& context) {
    // Only a down may claim a slot. A finger refused one stays ignored through its motion and
    // lift, even if a slot frees meanwhile.
    int slot = event.type == SDL_FINGERDOWN ? claimFingerSlot(context, event.fingerId)
                                            : fingerSlot(context, event.fingerId);
    if (slot < 0) return std::nullopt;  // more fingers than we track, or one we never saw
    InputEvent::Type type = InputEvent::Type::TOUCH_MOVED;
    if (event.type == SDL_FINGERDOWN) type = InputEvent::Type::TOUCH_BEGAN;
    if (event.type == SDL_FINGERUP) {
        type = InputEvent::Type::TOUCH_ENDED;
        // Freed for the next finger; the local slot number still gives the ending touch its id.
        context.fingerActive[static_cast<std::size_t>(slot)] = false;
    }
    return touch(type, slot + 1, fromNormalised(context, event.x, event.y));
}

std::optional<InputEvent> keyboard(const SDL_KeyboardEvent& event) {
    // A held key therefore gives one down, however long it is held.
    if (event.repeat) return std::nullopt;
    int keyCode = keyCodeFor(event.keysym.sym);
    if (keyCode == 0) return std::nullopt;
    return key(event.type == SDL_KEYDOWN, keyCode);
}

std::optional<InputEvent> controllerButton(const SDL_ControllerButtonEvent& event) {
    int keyCode = keyCodeForButton(event.button);
    if (keyCode == 0) return std::nullopt;
    return key(event.type == SDL_CONTROLLERBUTTONDOWN, keyCode);
}

// The left stick as keys: a direction taken is a key down, one given up a key up. Only
// one change is sent per motion; a swing from one side to the other lets the first
// side go and takes the other at the next motion.
std::optional<InputEvent> stickMotion(const SDL_ControllerAxisEvent& event, EventContext& context) {
    const bool horizontal = event.axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (!horizontal && event.axis != SDL_CONTROLLER_AXIS_LEFTY) return std::nullopt;
    // A reference into the context: the assignments below are what the next motion on this axis
    // compares with.
    int& direction = context.stick[horizontal ? 0 : 1];
    const int wanted = stickDirection(event.value, direction);
    // A moving stick sends many values; those that leave the direction unchanged end here.
    if (wanted == direction) return std::nullopt;
    auto keyOf = [horizontal](int side) {
        if (horizontal) return code(side < 0 ? KeyCode::KEY_STICK_LEFT : KeyCode::KEY_STICK_RIGHT);
        return code(side < 0 ? KeyCode::KEY_STICK_UP : KeyCode::KEY_STICK_DOWN);
    };
    // Swinging from left to right at 20000: direction is -1 and wanted is 1, so this motion sends
    // the left key up and stores 0. The next motion at 20000 finds 0 and sends the right key down.
    if (direction != 0) {
        // Taken before direction is cleared, since keyOf needs the side being left.
        const int released = keyOf(direction);
        direction = 0;
        return key(false, released);
    }
    direction = wanted;
    return key(true, keyOf(wanted));
}

// Focus and minimising both say "background"; only a change of state is sent.
std::optional<InputEvent> setBackground(EventContext& context, bool background) {
    // Minimising can also lose the focus; the second of the two events finds the state already set
    // and is dropped.
    if (context.background == background) return std::nullopt;
    context.background = background;
    return plain(background ? InputEvent::Type::BACKGROUND : InputEvent::Type::FOREGROUND);
}

std::optional<InputEvent> window(const SDL_WindowEvent& event, EventContext& context) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: return setBackground(context, true);
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: return setBackground(context, false);
        case SDL_WINDOWEVENT_CLOSE: return plain(InputEvent::Type::QUIT);
        default: return std::nullopt;
    }
}

}  // namespace

// Releases match too, so the host can swallow both halves of the keystroke. Either Alt key counts.
bool isFullscreenToggle(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    const SDL_Keysym& key = event.key.keysym;
    bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
    return key.sym == SDLK_F11 || (enter && (key.mod & KMOD_ALT) != 0);
}

int keyCodeFor(SDL_Keycode sym) {
    // SDL's letter and digit codes are consecutive, and the engine's must be as well: SDLK_c is 2
    // past SDLK_a, giving KEY_A + 2.
    if (sym >= SDLK_a && sym <= SDLK_z) return code(KeyCode::KEY_A) + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return code(KeyCode::KEY_0) + (sym - SDLK_0);
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
        case SDLK_BACKSPACE: return code(KeyCode::KEY_BACK);
        case SDLK_LEFT: return code(KeyCode::KEY_LEFT_ARROW);
        case SDLK_RIGHT: return code(KeyCode::KEY_RIGHT_ARROW);
        case SDLK_UP: return code(KeyCode::KEY_UP_ARROW);
        case SDLK_DOWN: return code(KeyCode::KEY_DOWN_ARROW);
        case SDLK_SPACE: return code(KeyCode::KEY_SPACE);
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return code(KeyCode::KEY_ENTER);
        case SDLK_TAB: return code(KeyCode::KEY_TAB);
        default: return 0;
    }
}

int keyCodeForButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return code(KeyCode::KEY_DPAD_LEFT);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return code(KeyCode::KEY_DPAD_RIGHT);
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return code(KeyCode::KEY_DPAD_UP);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return code(KeyCode::KEY_DPAD_DOWN);
        case SDL_CONTROLLER_BUTTON_A: return code(KeyCode::KEY_PAD_A);
        case SDL_CONTROLLER_BUTTON_B: return code(KeyCode::KEY_PAD_B);
        case SDL_CONTROLLER_BUTTON_X: return code(KeyCode::KEY_PAD_X);
        case SDL_CONTROLLER_BUTTON_Y: return code(KeyCode::KEY_PAD_Y);
        case SDL_CONTROLLER_BUTTON_START: return code(KeyCode::KEY_PAD_START);
        // The pad's BACK is the back key everywhere, as Escape is.
        case SDL_CONTROLLER_BUTTON_BACK: return code(KeyCode::KEY_BACK);
        default: return 0;
    }
}

int stickDirection(Sint16 value, int before) {
    constexpr int kPointing = 16384, kResting = 10923;  // half and a third of the travel
    // From rest, 12000 stays 0 and 17000 gives 1; falling back to 12000 keeps 1, and 10000 gives
    // 0. A jump across the centre returns the opposite side at once, which stickMotion splits into
    // two steps.
    if (value >= kPointing) return 1;
    if (value <= -kPointing) return -1;
    if (value > -kResting && value < kResting) return 0;
    return before;
}

// SDL_Event is a union, so the type must pick the member before a helper reads it.
std::optional<InputEvent> translateEvent(const SDL_Event& event, EventContext& context) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return mouseButton(event.button, context);
        case SDL_MOUSEMOTION: return mouseMotion(event.motion, context);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: return finger(event.tfinger, context);
        case SDL_KEYDOWN:
        case SDL_KEYUP: return keyboard(event.key);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: return controllerButton(event.cbutton);
        case SDL_CONTROLLERAXISMOTION: return stickMotion(event.caxis, context);
        case SDL_WINDOWEVENT: return window(event.window, context);
        // Shares the background flag with the window's focus events, so the two sources cannot
        // report the same change twice.
        case SDL_APP_WILLENTERBACKGROUND: return setBackground(context, true);
        case SDL_APP_DIDENTERFOREGROUND: return setBackground(context, false);
        case SDL_QUIT: return plain(InputEvent::Type::QUIT);
        default: return std::nullopt;
    }
}

}  // namespace eng::backend
