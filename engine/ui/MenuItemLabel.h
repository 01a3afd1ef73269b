#pragma once
// MenuItemLabel: a button that is a piece of text (any node, usually a Label)
// centred in the item. The item is the label's size, and follows it when the
// text changes. While pressed it zooms to 1.2 times its scale.

#include "ui/MenuItem.h"

namespace eng {

class MenuItemLabel : public MenuItem {
public:
    // Tag of the pressed zoom, so releasing can stop it.
    static constexpr int ZOOM_ACTION_TAG = 0x200a;
    static constexpr float ZOOM_FACTOR = 1.2f;
    static constexpr float ZOOM_SECONDS = 0.1f;

    // label becomes the item's child (retained); null gives an empty item.
    static MenuItemLabel* create(Node* label, Callback callback = {});
    using MenuItem::init;  // keeps the base init() in view beside the overloads here
    bool init(Node* label);
    ~MenuItemLabel() override;

    // Replaces the label (the old one is removed).
    void setLabel(Node* label);
    Node* getLabel() const { return label_; }

    void selected() override;
    void unselected() override;
    void updateContentSize() override;

protected:
    MenuItemLabel() = default;

private:
    Node* label_ = nullptr;  // one reference of our own, besides the child list's
    float scaleBeforeZoom_ = 1;
};

}  // namespace eng
