#include "backend/web/WebInput.h"

#include <array>
#include <utility>

#include "backend/Letterbox.h"
#include "core/KeyCode.h"

namespace eng::backend {

namespace {

int code(KeyCode key) { return static_cast<int>(key); }

// CANCELLED leaves the switch instead of returning, so a number outside the enum also ends as a
// cancelled touch.
InputEvent::Type typeOf(WebInput::Phase phase) {
    switch (phase) {
        case WebInput::Phase::BEGAN: return InputEvent::Type::TOUCH_BEGAN;
        case WebInput::Phase::MOVED: return InputEvent::Type::TOUCH_MOVED;
        case WebInput::Phase::ENDED: return InputEvent::Type::TOUCH_ENDED;
        case WebInput::Phase::CANCELLED: break;
    }
    return InputEvent::Type::TOUCH_CANCELLED;
}

// "KeyA" .. "KeyZ", "Digit0" .. "Digit9": the letter or digit, else 0.
char trailingCharacter(std::string_view code, std::string_view prefix) {
    // The length test comes first, so back() has a character to return: "KeyC" gives 'C', while
    // "Key" and "KeyAB" give 0.
    if (code.size() != prefix.size() + 1 || code.substr(0, prefix.size()) != prefix) return 0;
    return code.back();
}

}  // namespace

int WebInput::keyCodeFor(std::string_view name) {
    if (char c = trailingCharacter(name, "Key"); c >= 'A' && c <= 'Z') {
        return code(KeyCode::KEY_A) + (c - 'A');
    }
    if (char c = trailingCharacter(name, "Digit"); c >= '0' && c <= '9') {
        return code(KeyCode::KEY_0) + (c - '0');
    }
    // The gamepad's buttons come as "Gamepad..." names from the page's poll of the
    // Gamepad API (standard layout), mapped as the desktop maps a controller's; its
    // left stick as "GamepadStick..." once pushed past half way.
    static constexpr std::array<std::pair<std::string_view, KeyCode>, 25> NAMED{{
        {"Escape", KeyCode::KEY_BACK},
        {"Backspace", KeyCode::KEY_BACK},
        {"BrowserBack", KeyCode::KEY_BACK},
        {"ArrowLeft", KeyCode::KEY_LEFT_ARROW},
        {"ArrowRight", KeyCode::KEY_RIGHT_ARROW},
        {"ArrowUp", KeyCode::KEY_UP_ARROW},
        {"ArrowDown", KeyCode::KEY_DOWN_ARROW},
        {"Space", KeyCode::KEY_SPACE},
        {"Enter", KeyCode::KEY_ENTER},
        {"NumpadEnter", KeyCode::KEY_ENTER},
        {"Tab", KeyCode::KEY_TAB},
        {"GamepadLeft", KeyCode::KEY_DPAD_LEFT},
        {"GamepadRight", KeyCode::KEY_DPAD_RIGHT},
        {"GamepadUp", KeyCode::KEY_DPAD_UP},
        {"GamepadDown", KeyCode::KEY_DPAD_DOWN},
        {"GamepadA", KeyCode::KEY_PAD_A},
        {"GamepadB", KeyCode::KEY_PAD_B},
        {"GamepadX", KeyCode::KEY_PAD_X},
        {"GamepadY", KeyCode::KEY_PAD_Y},
        {"GamepadStart", KeyCode::KEY_PAD_START},
        {"GamepadBack", KeyCode::KEY_BACK},
        {"GamepadStickLeft", KeyCode::KEY_STICK_LEFT},
        {"GamepadStickRight", KeyCode::KEY_STICK_RIGHT},
        {"GamepadStickUp", KeyCode::KEY_STICK_UP},
        {"GamepadStickDown", KeyCode::KEY_STICK_DOWN},
    }};
    for (const auto& [named, key] : NAMED) {
        if (named == name) return code(key);
    }
    return 0;
}

InputEvent WebInput::touchEvent(Phase phase, int touchId, float x, float y) const {
    InputEvent event;
    event.type = typeOf(phase);
    event.touchId = touchId;
    bool known = outputWidth_ > 0 && outputHeight_ > 0;
    float w = known ? static_cast<float>(outputWidth_) : designSize_.width;
    float h = known ? static_cast<float>(outputHeight_) : designSize_.height;
    Letterbox box = Letterbox::fit(designSize_, static_cast<int>(w), static_cast<int>(h));
    // x and y are fractions, so they become output pixels before the letterbox is undone: x 0.25
    // on a canvas 800 pixels wide is pixel 200.
    event.point = box.toDesign(x * w, y * h);
    return event;
}

std::optional<InputEvent> WebInput::finger(Phase phase, int fingerId, float x, float y) {
    if (phase == Phase::BEGAN) {
        // A second finger while the first is down, or a finger during a mouse press
        // (a device with both): whoever came first keeps the touch.
        if (finger_ || mouseDown_) return std::nullopt;
        finger_ = fingerId;
        return touchEvent(phase, kFingerTouchId, x, y);
    }
    // Moves and lifts of an ignored finger stop here.
    if (!finger_ || *finger_ != fingerId) return std::nullopt;
    // ENDED and CANCELLED both free the slot for the next finger; the event itself still goes out
    // below.
    if (phase != Phase::MOVED) finger_.reset();
    return touchEvent(phase, kFingerTouchId, x, y);
}

std::optional<InputEvent> WebInput::mouse(Phase phase, float x, float y) {
    if (finger_) return std::nullopt;
    switch (phase) {
        case Phase::BEGAN:
            if (mouseDown_) return std::nullopt;
            mouseDown_ = true;
            break;
        case Phase::MOVED:
            if (!mouseDown_) {
                // Moving with no button down is no touch, but the game hears of it.
                InputEvent hover = touchEvent(phase, kMouseTouchId, x, y);
                hover.type = InputEvent::Type::POINTER_MOVED;
                return hover;
            }
            break;
        case Phase::ENDED:
        case Phase::CANCELLED:
            // A release without a press (it began outside the canvas) is no touch.
            if (!mouseDown_) return std::nullopt;
            mouseDown_ = false;
            break;
    }
    return touchEvent(phase, kMouseTouchId, x, y);
}

std::optional<InputEvent> WebInput::key(std::string_view name, bool down, bool repeat) {
    if (repeat) return std::nullopt;
    int keyCode = keyCodeFor(name);
    if (keyCode == 0) return std::nullopt;
    InputEvent event;
    event.type = down ? InputEvent::Type::KEY_DOWN : InputEvent::Type::KEY_UP;
    event.keyCode = keyCode;
    return event;
}

std::optional<InputEvent> WebInput::visibility(bool hidden) {
    // hidden_ starts false, so a first report that the page is shown yields nothing.
    if (hidden == hidden_) return std::nullopt;
    hidden_ = hidden;
    InputEvent event;
    event.type = hidden ? InputEvent::Type::BACKGROUND : InputEvent::Type::FOREGROUND;
    return event;
}

}  // namespace eng::backend
