#pragma once
// MenuItemToggle: a button that steps through a list of items (on/off, a
// choice of three), showing one at a time. Activating it moves to the next
// item, wrapping round, and then runs its callback, which reads the new index.

#include <vector>

#include "base/RefVector.h"
#include "ui/MenuItem.h"

namespace eng {

class MenuItemToggle : public MenuItem {
public:
    // The toggle retains the items; the first is shown. Null items are skipped.
    static MenuItemToggle* createWithCallback(Callback callback, std::vector<MenuItem*> items);
    template <typename... More>
    static MenuItemToggle* createWithCallback(Callback callback, MenuItem* first, More*... more) {
        return createWithCallback(std::move(callback), std::vector<MenuItem*>{first, more...});
    }
    using MenuItem::init;  // keeps the base init() in view beside the overloads here
    bool init(std::vector<MenuItem*> items);

    // Adds an item at the end of the list.
    void addSubItem(MenuItem* item);
    const RefVector<MenuItem>& getSubItems() const { return items_; }
    // Shows item index; an index out of range is ignored.
    void setSelectedIndex(std::size_t index);
    std::size_t getSelectedIndex() const { return index_; }
    // The shown item; null when the list is empty.
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    // Applies to every item of the list.
    void setEnabled(bool enabled) override;
    void updateContentSize() override;

protected:
    MenuItemToggle() = default;

private:
    RefVector<MenuItem> items_;
    std::size_t index_ = 0;
};

}  // namespace eng
