#pragma once
// CheckBox: a box that a tap ticks or clears. The mark is drawn over the
// background only while the box is selected. A touch that begins in the box is
// taken (and swallowed); lifting the finger inside the box toggles it and tells
// the listener, lifting it outside changes nothing.

#include <functional>
#include <string>

#include "scene/Node.h"
#include "ui/TouchSlot.h"

namespace eng {

class Sprite;
class Touch;

class CheckBox : public Node {
public:
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };
    using Listener = std::function<void(Ref* sender, EventType type)>;

    // Both looks are sprite-frame names; an unknown name gives an empty look.
    static CheckBox* create(const std::string& backgroundFrame, const std::string& crossFrame);
    using Node::init;  // keeps the base init() in view beside the overloads here
    bool init(const std::string& backgroundFrame, const std::string& crossFrame);

    // Changes the state without telling the listener.
    void setSelected(bool selected);
    // Flips the state and tells the listener, as a tap inside the box does (a key's press).
    void toggle();
    bool isSelected() const { return selected_; }
    // The one listener of taps that change the state; replaces the previous one.
    void addEventListener(Listener listener) { listener_ = std::move(listener); }
    // A disabled box ignores touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    Sprite* getBackground() const { return background_; }
    Sprite* getCross() const { return cross_; }

    void onEnter() override;
    void onExit() override;

protected:
    CheckBox() = default;

private:
    bool containsTouch(const Touch* touch) const;
    bool onTouchBegan(Touch* touch);
    void onTouchEnded(Touch* touch);

    TouchSlot touch_;
    Sprite* background_ = nullptr;  // children: held by the child list
    Sprite* cross_ = nullptr;
    Listener listener_;
    bool selected_ = false;
    bool enabled_ = true;
    bool pressed_ = false;
};

}  // namespace eng
