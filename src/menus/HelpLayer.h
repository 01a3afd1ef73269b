#pragma once
// HelpLayer: the instructions, four picture pages and the four control buttons
// explained, in one scrolling column. From the menu it is a full page that
// grows from the centre and has a back button; before the first game it slides
// in from the right over the game and is closed by an arrow. It takes the back
// key and every touch while shown, and holds the help atlas while it exists.

#include <cstdint>
#include <functional>

#include "app/QxKeyBackListener.h"
#include "scene/Layer.h"
#include "ui/TouchSlot.h"

namespace eng {
class Event;
class Node;
class Ref;
class ScrollView;
class Touch;
}  // namespace eng

enum HELP_SHOW : std::int32_t {
    HELP_SHOW_GAME = 0,  // over the game scene at the first game: slides in, arrow to close
    HELP_SHOW_MENU = 1,  // from the main menu: full page, grows from the centre, back button
};

class HelpLayer : public eng::Layer, public QxKeyBackListener {
public:
    // Autoreleased, or nullptr.
    static HelpLayer* create();

    // Gives back the help atlas.
    ~HelpLayer() override;
    // The opaque background and the back-key panel tag; false only when the layer fails.
    bool init() override;
    // Registers the listener that swallows every touch reaching the layer.
    void onEnter() override;
    // The same as the close button.
    void keyBackHandler() override;

    // Builds the view for show and adds the layer to the running scene (nothing when none).
    // A layer already shown stays as it is.
    void showView(HELP_SHOW show);
    // Sets the show mode and builds its view; later calls change nothing.
    void buildHelpView(HELP_SHOW show);
    // A new vertical scroll view (autoreleased) of the whole column, window-sized, its
    // lowest caption bottomMargin points above the view's bottom.
    eng::ScrollView* buildScrollView(int bottomMargin);
    // Keeps a copy of callback, replacing any earlier one; it runs once when the layer closes.
    void setCloseCallback(const std::function<void()>& callback);
    // Plays the closing animation, then runs the close callback and removes the layer.
    // Calls while the layer is already closing are ignored. sender may be null.
    void onClose(eng::Ref* sender);
    // Claims every touch, so none reaches what lies below.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);

    HELP_SHOW getShowMode() const { return showMode; }
    bool isClosing() const { return closing; }

    // Gap (points) between one picture's top and the next caption.
    static constexpr int kPageGap = 80;
    // Captions wider than this (points) wrap into several lines.
    static constexpr float kCaptionMaxWidth = 420;
    // How long (seconds) opening and closing animations take.
    static constexpr float kAnimationTime = 0.3f;
    // Where the slid-in panel's left edge rests, leaving this much of the game visible.
    static constexpr float kGameInsetX = 100;
    // The game-mode column's offset to the left of the layer's edge.
    static constexpr float kGameColumnX = -50;

protected:
    HelpLayer();

private:
    void buildMenuView();
    void buildGameView();
    // Adds a caption centred at x with its bottom at y to view; returns its height.
    float addCaption(eng::ScrollView* view, const char* textKey, float x, float y);
    // Adds picture with its bottom centre at (x, y) to view; returns its height.
    float addPicture(eng::ScrollView* view, eng::Node* picture, float x, float y);
    eng::Node* makeTopBar();
    eng::Node* makeBottomBar();
    void finishClose();

    HELP_SHOW showMode = HELP_SHOW_MENU;
    std::function<void()> closeCallback;
    eng::ScrollView* scrollView = nullptr;  // our child
    bool closing = false;
    eng::TouchSlot touchSlot;
};
