#pragma once
// QxDataChangeListener: whoever wants to hear that the game's counters changed
// (the game screen redraws score, level and rows).

class QxDataChangeListener {
public:
    // Called by GameData after each change of its counters, on the main thread. It must not
    // add or remove listeners.
    virtual void datachangeHandler() = 0;

protected:
    // Listeners are never deleted through this interface, hence no virtual destructor.
    ~QxDataChangeListener() = default;
};
