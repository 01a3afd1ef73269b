#pragma once
// KeyboardControls: the game screen's keys and game-pad buttons, for players at
// a desktop. Each key does what one of the four control buttons or a touch
// does: shifts and turns repeat while held with the buttons' timing, the drop
// fires once per press, Down held is the hold for fast fall, P pauses. Keys act
// only while no back-key panel covers the screen; releases always count, and
// leaving the stage lets go of everything. The back key itself stays with
// GameLayer; the pad's BACK button is sent the same way.

#include <array>
#include <set>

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

    // A key went down: acts at once when the screen takes keys; a repeating command then
    // repeats after FIRST_REPEAT_DELAY and every REPEAT_INTERVAL while its key stays down.
    void onKeyPressedHandler(eng::KeyCode code, eng::Event* event);
    // A key went up: stops its repeat, or ends the fast-fall hold, once no other key
    // bound to the same command is still down. Keys that were ignored going down are ignored.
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
    void repeatCommand(Command command);
    static bool repeats(Command command);

    GameLayer* layer = nullptr;
    // The keys seen going down and not yet up, while the screen took them.
    std::set<eng::KeyCode> heldKeys;
    // How many held keys stand for each command.
    std::array<int, kCommandCount> heldCounts{};
    eng::EventListenerKeyboard* keyListener = nullptr;
};
