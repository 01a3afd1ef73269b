#include "screens/KeyboardControls.h"

#include <algorithm>

#include "app/QxKeyBackListener.h"
#include "board/GameBoard.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "pieces/BaseBlockGroup.h"
#include "platform/Log.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"

namespace {

using eng::KeyCode;
using Command = KeyboardControls::Command;

struct Binding {
    KeyCode code;
    Command command;
};

// Letters beside the arrows for one-handed play; the pad mirrors the four buttons, and
// its left stick shifts and falls fast as the D-pad does (up is no turn: a stick pushed
// a little off level must not turn the piece).
constexpr Binding kBindings[] = {
    {KeyCode::KEY_LEFT_ARROW, Command::LEFT},
    {KeyCode::KEY_A, Command::LEFT},
    {KeyCode::KEY_DPAD_LEFT, Command::LEFT},
    {KeyCode::KEY_STICK_LEFT, Command::LEFT},
    {KeyCode::KEY_RIGHT_ARROW, Command::RIGHT},
    {KeyCode::KEY_D, Command::RIGHT},
    {KeyCode::KEY_DPAD_RIGHT, Command::RIGHT},
    {KeyCode::KEY_STICK_RIGHT, Command::RIGHT},
    {KeyCode::KEY_UP_ARROW, Command::TURN},
    {KeyCode::KEY_W, Command::TURN},
    {KeyCode::KEY_X, Command::TURN},
    {KeyCode::KEY_DPAD_UP, Command::TURN},
    {KeyCode::KEY_PAD_A, Command::TURN},
    {KeyCode::KEY_PAD_X, Command::TURN},
    {KeyCode::KEY_SPACE, Command::DROP},
    {KeyCode::KEY_PAD_B, Command::DROP},
    {KeyCode::KEY_DOWN_ARROW, Command::FAST_FALL},
    {KeyCode::KEY_S, Command::FAST_FALL},
    {KeyCode::KEY_DPAD_DOWN, Command::FAST_FALL},
    {KeyCode::KEY_STICK_DOWN, Command::FAST_FALL},
    {KeyCode::KEY_P, Command::PAUSE},
    {KeyCode::KEY_PAD_START, Command::PAUSE},
    {KeyCode::KEY_PAD_BACK, Command::BACK},
};

// The enum values index heldCounts directly, from NONE at 0 to BACK at 7. The slots of NONE and
// BACK stay at 0, because presses of both return before anything is counted.
static_assert(static_cast<int>(Command::BACK) + 1 == 8, "one hold count per command");

std::size_t indexOf(Command command) { return static_cast<std::size_t>(command); }

constexpr char kLogTag[] = "keys";

const char* nameOf(Command command) { return command == Command::LEFT ? "left" : "right"; }

unsigned long frameNow() { return eng::Director::getInstance()->getTotalFrames(); }

// Debug lines (--verbose) that time the shifts against their keys, frame by frame.
void logShiftKey(Command command, bool down) {
    eng::platformLog(eng::LogLevel::DEBUG, kLogTag, "%s %s at frame %lu", nameOf(command),
                     down ? "down" : "up", frameNow());
}

// One repeat for both shifts: the one held last is the one that repeats.
constexpr char kShiftRepeatKey[] = "shiftRepeat";

}  // namespace

KeyboardControls* KeyboardControls::create(GameLayer* layer) {
    return eng::createAutoreleased(new KeyboardControls(layer));
}

KeyboardControls::Command KeyboardControls::commandFor(KeyCode code) {
    for (const Binding& binding : kBindings) {
        if (binding.code == code) return binding.command;
    }
    return Command::NONE;
}

KeyboardControls::KeyboardControls(GameLayer* layer) : layer(layer) {}

KeyboardControls::~KeyboardControls() { eng::releaseAndNull(keyListener); }

// Refusing a null layer here is what lets the other methods use layer without a check.
bool KeyboardControls::init() { return Node::init() && layer != nullptr; }

void KeyboardControls::onEnter() {
    Node::onEnter();
    if (!keyListener) {
        keyListener = eng::EventListenerKeyboard::create();
        // This retain belongs to the member pointer: it keeps the listener alive while it is not
        // registered, so that the next entry can register the same object again. The destructor
        // gives it back.
        keyListener->retain();
        keyListener->onKeyPressed = [this](KeyCode code, eng::Event* event) {
            onKeyPressedHandler(code, event);
        };
        keyListener->onKeyReleased = [this](KeyCode code, eng::Event* event) {
            onKeyReleasedHandler(code, event);
        };
    }
    if (!keyListener->isRegistered()) {
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            keyListener, this);
    }
}

void KeyboardControls::onExit() {
    // Holds end before the node leaves the stage, since a key lifted afterwards may not be heard
    // here and its command would stay held.
    releaseAll();
    Node::onExit();
}

bool KeyboardControls::isAcceptingKeys() const {
    if (!isRunning()) return false;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // GameOverLayer and PauseLayer put this tag on themselves in init(), so neither has to tell
    // the controls that it opened or closed.
    return scene && !scene->getChildByTag(KEY_BACK_PANEL_TAG);
}

bool KeyboardControls::isHeld(Command command) const { return heldCounts[indexOf(command)] > 0; }

bool KeyboardControls::isShift(Command command) {
    return command == Command::LEFT || command == Command::RIGHT;
}

void KeyboardControls::onKeyPressedHandler(KeyCode code, eng::Event*) {
    const Command command = commandFor(code);
    if (command == Command::NONE) return;
    // The pad's BACK goes the back key's way, panels included.
    if (command == Command::BACK) {
        layer->onKeyReleasedHandler(KeyCode::KEY_BACK, nullptr);
        return;
    }
    if (!isAcceptingKeys() || !heldKeys.insert(code).second) return;
    // A second key for a command already held adds nothing: one hold, one repeat.
    if (heldCounts[indexOf(command)]++ > 0) return;
    if (isShift(command)) logShiftKey(command, true);
    startCommand(command);
}

void KeyboardControls::onKeyReleasedHandler(KeyCode code, eng::Event*) {
    if (heldKeys.erase(code) == 0) return;
    const Command command = commandFor(code);
    if (--heldCounts[indexOf(command)] > 0) return;
    if (isShift(command)) logShiftKey(command, false);
    stopCommand(command);
}

void KeyboardControls::releaseAll() {
    // Shifts first, all at once: letting go of one must not start another.
    shiftsHeld.clear();
    unschedule(kShiftRepeatKey);
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        if (heldCounts[i] > 0) stopCommand(static_cast<Command>(i));
        heldCounts[i] = 0;
    }
    heldKeys.clear();
}

void KeyboardControls::startCommand(Command command) {
    if (command == Command::FAST_FALL) {
        if (GameBoard* board = layer->getGameBoard()) board->startFastFall();
        return;
    }
    if (!isShift(command)) {
        runCommand(command);
        return;
    }
    shiftsHeld.push_back(command);
    startShift(command);
}

void KeyboardControls::startShift(Command command) {
    runCommand(command);
    const eng::KeyRepeat& repeat = eng::Director::getInstance()->getKeyRepeat();
    // Scheduling under the same key replaces the other shift's repeat.
    schedule([this, command](float) { repeatCommand(command); }, repeat.intervalSeconds(),
             eng::REPEAT_FOREVER, repeat.delaySeconds(), kShiftRepeatKey);
}

void KeyboardControls::stopCommand(Command command) {
    if (command == Command::FAST_FALL) {
        if (GameBoard* board = layer->getGameBoard()) board->setIsPress(false);
        return;
    }
    if (!isShift(command)) return;
    const bool wasMoving = !shiftsHeld.empty() && shiftsHeld.back() == command;
    std::erase(shiftsHeld, command);
    if (!wasMoving) return;
    unschedule(kShiftRepeatKey);
    // The shift held before takes over as if pressed again.
    if (!shiftsHeld.empty() && isAcceptingKeys()) startShift(shiftsHeld.back());
}

void KeyboardControls::repeatCommand(Command command) {
    // A panel that opened while the key was held stops the moves, not the hold.
    if (isAcceptingKeys()) runCommand(command);
}

void KeyboardControls::runCommand(Command command) {
    if (isShift(command)) {
        runShift(command);
        return;
    }
    switch (command) {
        case Command::TURN: layer->onTransform(this); break;
        case Command::DROP: layer->onDown(this); break;
        case Command::PAUSE: layer->onPause(this); break;
        default: break;
    }
}

void KeyboardControls::runShift(Command command) {
    GameBoard* board = layer->getGameBoard();
    BaseBlockGroup* piece = board ? board->getCurrentBlockGroup() : nullptr;
    const int before = piece ? piece->getXNum() : 0;
    if (command == Command::LEFT) {
        layer->onLeft(this);
    } else {
        layer->onRight(this);
    }
    if (piece && piece == board->getCurrentBlockGroup() && piece->getXNum() != before) {
        eng::platformLog(eng::LogLevel::DEBUG, kLogTag, "moved %s at frame %lu", nameOf(command),
                         frameNow());
    }
}
