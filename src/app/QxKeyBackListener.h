#pragma once
// QxKeyBackListener: a pop-up panel that takes the device's back key while it
// is shown. Such a panel adds itself to the running scene with the tag below;
// the screen underneath finds it there and hands it the key.

// Node tag of the panel that takes the back key (at most one at a time).
inline constexpr int KEY_BACK_PANEL_TAG = 16716340;
// Node tag of a panel's close button in its corner. Keys reach it after the panel's own
// buttons, so a panel shows its focus first on what it is for (continue, the first setting).
inline constexpr int PANEL_CLOSE_BUTTON_TAG = 16716341;

class QxKeyBackListener {
public:
    // The back key went down while this panel is the tagged child of the running scene.
    virtual void keyBackHandler() = 0;
};
