#pragma once
// KeyboardControls: the game screen's keys and game-pad buttons, for players at
// a desktop. Each key does what one of the four control buttons or a touch
// does, with a desktop game's feel: a shift moves at once and repeats while held
// after the desk's key-repeat delay, at its interval (Director::getKeyRepeat);
// of Left and Right held together the last pressed wins, and the other takes over
// again when it is let go. A turn and a drop fire once per press; Down held falls
// fast from the moment it goes down; P pauses. Keys act only while no back-key
// panel covers the screen; releases always count, and leaving the stage lets go
// of everything. The back key itself stays with GameLayer; the pad's BACK button
// is sent the same way.

#include <array>
#include <set>
#include <vector>

#include "core/KeyCode.h"
#include "scene/Node.h"

namespace eng {
class Event;
class EventListenerKeyboard;
}  // namespace eng

class GameLayer;

class KeyboardControls : public eng::Node {
public:
    // What a key stands for on the game screen.
    enum class Command { NONE, LEFT, RIGHT, TURN, DROP, FAST_FALL, PAUSE, BACK };

    // layer (not null) is the screen the keys drive; it is not retained, so the controls
    // must be its child. Autoreleased, or nullptr.
    static KeyboardControls* create(GameLayer* layer);
    // The command bound to a key or pad button; NONE for keys the game does not use.
    static Command commandFor(eng::KeyCode code);

    ~KeyboardControls() override;
    bool init() override;
    // Starts hearing keys (the listener is made once, however often the stage is entered).
    void onEnter() override;
    // Lets go of every held key, as releasing them would.
    void onExit() override;

    // A key went down: acts at once when the screen takes keys; a shift then repeats
    // while its key stays down and no later shift is held.
    void onKeyPressedHandler(eng::KeyCode code, eng::Event* event);
    // A key went up: stops its repeat (the shift held before it takes over, moving at
    // once), or ends the fast-fall hold, once no other key bound to the same command is
    // still down. Keys that were ignored going down are ignored.
    void onKeyReleasedHandler(eng::KeyCode code, eng::Event* event);
    // Ends every hold and repeat; the board's fast fall stops if a key started it.
    void releaseAll();

    // Whether some key bound to command is held (as the controls saw it go down).
    bool isHeld(Command command) const;
    // No back-key panel in the running scene and this screen is on the stage.
    bool isAcceptingKeys() const;

protected:
    explicit KeyboardControls(GameLayer* layer);

private:
    static constexpr std::size_t kCommandCount = 8;

    void startCommand(Command command);
    void stopCommand(Command command);
    void runCommand(Command command);
    // Shifts the piece and, when it moved, says so in the debug log with the frame.
    void runShift(Command command);
    void repeatCommand(Command command);
    // Moves at once with command (LEFT or RIGHT), then repeats it in place of any other.
    void startShift(Command command);
    static bool isShift(Command command);

    GameLayer* layer = nullptr;
    // The keys seen going down and not yet up, while the screen took them.
    std::set<eng::KeyCode> heldKeys;
    // How many held keys stand for each command.
    std::array<int, kCommandCount> heldCounts{};
    // The shifts held, in the order they went down: the last one moves the piece.
    std::vector<Command> shiftsHeld;
    eng::EventListenerKeyboard* keyListener = nullptr;
};
