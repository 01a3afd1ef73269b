#pragma once
// MenuItemSprite: a button drawn with one look (any node, usually a sprite)
// per state: normal, selected (while pressed) and disabled. A missing selected
// or disabled look falls back to the normal one. The looks are the item's
// children and fill its box, which is the size of the normal look.

#include "ui/MenuItem.h"

namespace eng {

class MenuItemSprite : public MenuItem {
public:
    // The item retains the looks; null selected or disabled looks are allowed.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  Callback callback = {});
    using MenuItem::init;  // keeps the base init() in view beside the overloads here
    bool init(Node* normal, Node* selected, Node* disabled);
    ~MenuItemSprite() override;

    // Each replaces (and releases) the previous look; the normal look sets the size.
    void setNormalImage(Node* look);
    void setSelectedImage(Node* look);
    void setDisabledImage(Node* look);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;

private:
    void replaceLook(Node*& slot, Node* look);
    // Shows the one look that fits the current state.
    void showLookForState();

    Node* normal_ = nullptr;
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
};

}  // namespace eng
