// Menus and their items: row and column layout, pressing by touch (tap, drag
// off, sliding between items), what a menu refuses to take, the toggle, the
// sprite and label looks, menus that go away in the middle of a press, and
// the check box.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "io/SpriteFrameCache.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/Texture2D.h"
#include "ui/CheckBox.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"
#include "ui/MenuItemLabel.h"
#include "ui/MenuItemSprite.h"
#include "ui/MenuItemToggle.h"

namespace {

using eng::Director;
using eng::Menu;
using eng::MenuItem;
using eng::Ref;
using eng::Size;
using eng::Vec2;

constexpr float kFrame = 1.0f / 60;
const Vec2 kMenuAt{375, 667};

MenuItem* boxItem(float width, float height, MenuItem::Callback callback = {}) {
    MenuItem* item = MenuItem::create(std::move(callback));
    item->setContentSize({width, height});
    return item;
}

eng::Node* look(float width, float height) {
    eng::Node* node = eng::Node::create();
    node->setContentSize({width, height});
    return node;
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = eng::Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    // Each test starts with a new director, so scenes and listeners do not pass from one test to
    // the next. Pointers such as scene_ must not be used after this.
    void TearDown() override { Director::destroyInstance(); }

    eng::EventDispatcher& input() { return *Director::getInstance()->getEventDispatcher(); }
    // Touches are handled at once, without a frame. Frames matter for running actions and for the
    // pool, which gives up its references as they pass.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(kFrame);
    }
    void tap(Vec2 at) {
        input().dispatchTouchBegan(1, at);
        input().dispatchTouchEnded(1, at);
    }
    // A menu in the scene at kMenuAt with the items in one row, 20 points apart.
    Menu* addMenu(std::vector<MenuItem*> items, eng::Node* parent = nullptr) {
        Menu* menu = Menu::create(std::move(items));
        menu->setPosition(kMenuAt);
        menu->alignItemsHorizontallyWithPadding(20);
        (parent ? parent : scene_)->addChild(menu);
        return menu;
    }
    // The world point of an item's centre.
    static Vec2 centreOf(MenuItem* item) {
        // Half the content size is the centre in the item's own space, and the conversion takes in
        // the position and scale of the item and its parents. Ask again after the item has moved
        // or changed size.
        Size size = item->getContentSize();
        return item->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    // Counts the touches that reach a full-screen listener behind everything.
    int* countTouchesBehind() {
        eng::Layer* back = eng::Layer::create();
        // The low order puts the layer behind the menus, and scene graph priority offers a touch
        // to what is drawn in front first.
        scene_->addChild(back, -100);
        auto* listener = eng::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++behind_;
            // Not claiming the touch means that its later moves and end do not arrive, so each
            // touch is counted once.
            return false;
        };
        input().addEventListenerWithSceneGraphPriority(listener, back);
        return &behind_;
    }

    eng::Scene* scene_ = nullptr;
    // A member and not a local of countTouchesBehind, because the listener keeps writing to it
    // after that function returns.
    int behind_ = 0;
};

// --- layout --------------------------------------------------------------------

struct RowCase {
    std::vector<float> widths;
    float padding;
    int scaledItem;  // index of an item drawn at scale 1.5, or -1
};

TEST_F(MenuTest, RowIsCentredWithExactGapsInOrderAdded) {
    const RowCase cases[] = {
        {{100}, 0, -1},
        {{80, 120}, 15, -1},
        {{50, 200, 75}, 29, -1},
        {{60, 10, 130, 44}, 0, 2},
        {{33, 90, 21, 150, 64}, 15, -1},
        {{33, 90, 21, 150, 64}, 29, 0},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.widths.size() << " items, padding " << c.padding);
        Menu* menu = Menu::create();
        std::vector<MenuItem*> items;
        for (std::size_t i = 0; i < c.widths.size(); ++i) {
            MenuItem* item = boxItem(c.widths[i], 40);
            // Scaled before the layout, which has to use the drawn width: 130 at 1.5 takes 195.
            // The cast keeps the comparison signed, so -1 matches no item.
            if (static_cast<int>(i) == c.scaledItem) item->setScale(1.5f);
            // Drawing order must not change the layout order.
            menu->addChild(item, -static_cast<int>(i));
            items.push_back(item);
        }
        menu->alignItemsHorizontallyWithPadding(c.padding);

        std::vector<eng::Rect> boxes;
        for (MenuItem* item : items) boxes.push_back(item->getBoundingBox());
        // The row is centred on the menu's origin. For widths 80 and 120 with padding 15 the total
        // is 215, so it runs from -107.5 to 107.5 with centres at -67.5 and 47.5.
        EXPECT_NEAR(boxes.front().getMinX(), -boxes.back().getMaxX(), 1e-3);
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_FLOAT_EQ(items[i]->getPositionY(), 0);
            EXPECT_NEAR(items[i]->getPositionX(), boxes[i].getMidX(), 1e-3) << "centre of " << i;
            if (i > 0) {
                EXPECT_NEAR(boxes[i].getMinX() - boxes[i - 1].getMaxX(), c.padding, 1e-3)
                    << "gap before " << i;
            }
        }
    }
}

TEST_F(MenuTest, ColumnRunsTopToBottomCentredOnTheOrigin) {
    MenuItem* top = boxItem(100, 40);
    MenuItem* middle = boxItem(60, 100);
    MenuItem* bottom = boxItem(80, 20);
    Menu* menu = Menu::create({top, middle, bottom});
    menu->alignItemsVerticallyWithPadding(10);
    // Total height 40 + 100 + 20 + 2 * 10 = 180: from +90 down to -90.
    EXPECT_FLOAT_EQ(top->getPositionY(), 70);
    // The top item ends at +50 and the gap at +40, so the middle one covers +40 to -60 with its
    // centre at -10. After the next gap the last covers -70 to -90.
    EXPECT_FLOAT_EQ(middle->getPositionY(), -10);
    EXPECT_FLOAT_EQ(bottom->getPositionY(), -80);
    for (MenuItem* item : {top, middle, bottom}) EXPECT_FLOAT_EQ(item->getPositionX(), 0);
}

// --- pressing ------------------------------------------------------------------

TEST_F(MenuTest, TapCallsTheCallbackOnceWithTheItem) {
    std::vector<Ref*> senders;
    MenuItem* item = boxItem(200, 80, [&](Ref* sender) { senders.push_back(sender); });
    addMenu({item});
    int* behind = countTouchesBehind();

    // The item reaches 100 points sideways and 40 up and down from its centre, so this point is 10
    // inside both edges.
    input().dispatchTouchBegan(1, centreOf(item) + Vec2(90, 30));  // near a corner
    EXPECT_TRUE(item->isSelected());
    input().dispatchTouchEnded(1, centreOf(item) + Vec2(90, 30));

    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], item);
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(*behind, 0) << "the menu swallows the touch it takes";
}

TEST_F(MenuTest, DraggingOffBeforeReleaseDoesNotActivate) {
    int calls = 0;
    MenuItem* item = boxItem(200, 80, [&](Ref*) { ++calls; });
    addMenu({item});

    input().dispatchTouchBegan(1, centreOf(item));
    input().dispatchTouchMoved(1, centreOf(item) + Vec2(0, 200));
    EXPECT_FALSE(item->isSelected());
    input().dispatchTouchEnded(1, centreOf(item) + Vec2(0, 200));
    EXPECT_EQ(calls, 0);

    // Released off the item without a move in between: the release point counts.
    input().dispatchTouchBegan(2, centreOf(item));
    input().dispatchTouchEnded(2, centreOf(item) + Vec2(300, 0));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuTest, SelectionFollowsTheFingerToAnotherItem) {
    std::vector<int> activated;
    MenuItem* left = boxItem(100, 80, [&](Ref*) { activated.push_back(0); });
    MenuItem* right = boxItem(100, 80, [&](Ref*) { activated.push_back(1); });
    addMenu({left, right});

    input().dispatchTouchBegan(1, centreOf(left));
    // The press begins on one item and ends on the other. Only the item under the finger at
    // release is activated, so left stays out of the list.
    input().dispatchTouchMoved(1, centreOf(right));
    EXPECT_FALSE(left->isSelected());
    EXPECT_TRUE(right->isSelected());
    input().dispatchTouchEnded(1, centreOf(right));
    EXPECT_EQ(activated, std::vector<int>{1});
}

TEST_F(MenuTest, RefusesTouchesItCannotServe) {
    struct Case {
        const char* what;
        // Makes one thing wrong with the menu, the item or the node that holds the menu, after the
        // layout is done.
        std::function<void(Menu*, MenuItem*, eng::Node*)> spoil;
    };
    const Case cases[] = {
        {"disabled item", [](Menu*, MenuItem* item, eng::Node*) { item->setEnabled(false); }},
        {"invisible item", [](Menu*, MenuItem* item, eng::Node*) { item->setVisible(false); }},
        {"invisible menu", [](Menu* menu, MenuItem*, eng::Node*) { menu->setVisible(false); }},
        {"invisible parent",
         [](Menu*, MenuItem*, eng::Node* holder) { holder->setVisible(false); }},
        {"disabled menu", [](Menu* menu, MenuItem*, eng::Node*) { menu->setEnabled(false); }},
        {"empty item", [](Menu*, MenuItem* item, eng::Node*) { item->setContentSize({}); }},
    };
    // Called once for all cases, since every call adds a listener that would count the same touch
    // again. That is why each case compares with the count before it.
    int* behind = countTouchesBehind();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        eng::Node* holder = eng::Node::create();
        scene_->addChild(holder);
        MenuItem* item = boxItem(200, 80, [&](Ref*) { ++calls; });
        addMenu({item}, holder);
        // Taken before spoil, which may empty the item and so move its centre; the tap goes where
        // the item was.
        Vec2 at = centreOf(item);
        c.spoil(static_cast<Menu*>(item->getParent()), item, holder);
        int before = *behind;

        tap(at);
        EXPECT_EQ(*behind, before + 1) << "the touch passes to the listener behind";
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(item->isSelected());
        holder->removeFromParent();
    }
}

TEST_F(MenuTest, ToggleCallbackReadsTheNewIndex) {
    std::vector<std::size_t> seen;
    MenuItem* off = boxItem(100, 50);
    MenuItem* on = boxItem(140, 60);
    MenuItem* automatic = boxItem(120, 70);
    auto* toggle = eng::MenuItemToggle::createWithCallback(
        [&](Ref* sender) {
            // The index has already moved on when the callback runs: the first tap reports 1, not
            // 0.
            seen.push_back(static_cast<eng::MenuItemToggle*>(sender)->getSelectedIndex());
        },
        off, on, automatic);
    addMenu({toggle});
    EXPECT_EQ(toggle->getSelectedItem(), off);
    EXPECT_EQ(toggle->getContentSize(), Size(100, 50));

    // The centre is worked out for each tap because the toggle changes size with the item it
    // shows. The third tap wraps from the last item back to 0.
    for (int i = 0; i < 3; ++i) tap(centreOf(toggle));
    EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2, 0}));
    tap(centreOf(toggle));
    EXPECT_EQ(toggle->getSelectedItem(), on);
    EXPECT_EQ(toggle->getContentSize(), Size(140, 60)) << "the shown item sets the size";
    EXPECT_EQ(on->getParent(), toggle);
    EXPECT_EQ(off->getParent(), nullptr) << "only the shown item is in the tree";

    input().dispatchTouchBegan(1, centreOf(toggle));
    EXPECT_TRUE(on->isSelected()) << "pressing reaches the shown item";
    input().dispatchTouchCancelled(1, centreOf(toggle));
    EXPECT_FALSE(on->isSelected());
    EXPECT_EQ(seen.size(), 4u) << "a cancelled touch activates nothing";
}

TEST_F(MenuTest, SpriteItemShowsEachLookInItsState) {
    eng::Node* normal = look(120, 60);
    eng::Node* pressed = look(130, 70);
    eng::Node* disabled = look(120, 60);
    auto* item = eng::MenuItemSprite::create(normal, pressed, disabled);
    addMenu({item});
    // The normal look sets the size, although the pressed one is larger.
    EXPECT_EQ(item->getContentSize(), Size(120, 60));
    auto shown = [&] {
        return std::vector<bool>{normal->isVisible(), pressed->isVisible(), disabled->isVisible()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));

    input().dispatchTouchBegan(1, centreOf(item));
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    input().dispatchTouchEnded(1, centreOf(item));
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));

    item->setEnabled(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));

    // Without a disabled look the normal one stands in.
    item->setDisabledImage(nullptr);
    // No frame has run since the node was created, so the pool still holds it and the pointer can
    // be read after the item lets go.
    EXPECT_EQ(disabled->getParent(), nullptr);
    EXPECT_TRUE(normal->isVisible());
}

TEST_F(MenuTest, LabelItemZoomsWhilePressedAndFollowsTheLabelSize) {
    eng::Node* label = look(100, 30);
    int calls = 0;
    auto* item = eng::MenuItemLabel::create(label, [&](Ref*) { ++calls; });
    // A start other than 1 shows that the zoom builds on the item's own scale, 0.5 to 0.6, and
    // that release brings back 0.5 and not 1.
    item->setScale(0.5f);
    addMenu({item});
    EXPECT_EQ(label->getParent(), item);

    Vec2 at = centreOf(item);
    input().dispatchTouchBegan(1, at);
    // One frame is about a sixth of the 0.1 s zoom, so the scale has to lie between the two ends.
    step();
    EXPECT_GT(item->getScale(), 0.5f);
    EXPECT_LT(item->getScale(), 0.6f) << "zooms over a few frames";
    for (int i = 0; i < 6; ++i) step();  // past the 0.1 s of the zoom
    EXPECT_FLOAT_EQ(item->getScale(), 0.6f);
    input().dispatchTouchEnded(1, at);
    EXPECT_FLOAT_EQ(item->getScale(), 0.5f);
    EXPECT_EQ(calls, 1);

    // Released mid-zoom: the zoom stops and the scale is back for good.
    input().dispatchTouchBegan(2, at);
    step(2);
    input().dispatchTouchCancelled(2, at);
    // A zoom still running would reach its end in these frames and change the scale again.
    step(10);
    EXPECT_FLOAT_EQ(item->getScale(), 0.5f);
    EXPECT_EQ(item->getNumberOfRunningActions(), 0u);

    label->setContentSize({240, 40});  // new text
    eng::Rect area = item->rect();
    EXPECT_EQ(item->getContentSize(), Size(240, 40));
    // The area includes the item's scale, so 240 at 0.5 gives 120.
    EXPECT_FLOAT_EQ(area.size.width, 120);
    EXPECT_EQ(label->getPosition(), Vec2(120, 20)) << "the label stays centred";
}

// --- menus that go away ------------------------------------------------------

TEST_F(MenuTest, CallbackMayRemoveItsOwnMenu) {
    // Declared first because the callback captures it by reference; it is set before the tap that
    // runs the callback.
    Menu* menu = nullptr;
    int calls = 0;
    MenuItem* item = boxItem(200, 80, [&](Ref*) {
        ++calls;
        // Drops the reference the scene holds while the item's callback is still running, so the
        // code that delivers the touch has to cope with the menu leaving under it.
        menu->removeFromParent();
    });
    menu = addMenu({item});
    step();  // the pool lets go: the scene holds the only reference

    tap(centreOf(item));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    step();
}

TEST_F(MenuTest, MenuRemovedOrHiddenMidPressActivatesNothing) {
    int calls = 0;
    MenuItem* first = boxItem(200, 80, [&](Ref*) { ++calls; });
    Menu* menu = addMenu({first});
    input().dispatchTouchBegan(1, centreOf(first));
    // The menu has already claimed the touch, so the end still arrives and has to clear the
    // selection without calling back.
    menu->setVisible(false);
    input().dispatchTouchEnded(1, centreOf(first));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(first->isSelected());

    menu->setVisible(true);
    // Kept for later, since first may not be used once the menu is released below.
    Vec2 at = centreOf(first);
    input().dispatchTouchBegan(2, at);
    menu->removeFromParent();
    step();  // the menu and its item are gone now
    // The menu that claimed this touch no longer exists, so the rest of the touch must reach no
    // freed object.
    input().dispatchTouchMoved(2, at + Vec2(5, 0));
    input().dispatchTouchEnded(2, at);
    EXPECT_EQ(calls, 0);
}

// --- check box -----------------------------------------------------------------

TEST_F(MenuTest, CheckBoxTogglesOnAReleaseInsideItsBox) {
    auto* frames = eng::SpriteFrameCache::getInstance();
    auto* texture = eng::Texture2D::create(eng::backend::Image::filled(60, 40, {90, 90, 90, 255}));
    frames->addSpriteFrame(eng::SpriteFrame::create(texture, {0, 0, 60, 40}), "test-box");
    frames->addSpriteFrame(eng::SpriteFrame::create(texture, {0, 0, 30, 30}), "test-tick");
    auto* box = eng::CheckBox::create("test-box", "test-tick");
    box->setPosition(kMenuAt);
    scene_->addChild(box);
    std::vector<eng::CheckBox::EventType> events;
    box->addEventListener([&](Ref* sender, eng::CheckBox::EventType type) {
        EXPECT_EQ(sender, box);
        events.push_back(type);
    });
    int* behind = countTouchesBehind();
    EXPECT_EQ(box->getContentSize(), Size(60, 40));
    EXPECT_FALSE(box->getCross()->isVisible());

    // The box reaches 30 points sideways and 20 up and down from its position, so this is one
    // point inside a corner and the 31 used later is one point outside.
    tap(kMenuAt + Vec2(29, -19));
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->getCross()->isVisible());
    tap(kMenuAt);
    EXPECT_FALSE(box->isSelected());
    using Type = eng::CheckBox::EventType;
    EXPECT_EQ(events, (std::vector<Type>{Type::SELECTED, Type::UNSELECTED}));
    EXPECT_EQ(*behind, 0);

    input().dispatchTouchBegan(1, kMenuAt);
    // The box claimed this touch at its start, so the listener behind does not count it although
    // nothing is toggled.
    input().dispatchTouchEnded(1, kMenuAt + Vec2(0, 100));  // lifted outside
    box->setSelected(true);                                 // set by code: no event
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(box->getCross()->isVisible());

    box->setEnabled(false);
    tap(kMenuAt);
    box->setEnabled(true);
    tap(kMenuAt + Vec2(31, 0));  // outside the box
    // Hiding the scene hides the layer behind as well, yet its listener is still expected to count
    // the tap. With the disabled box and the tap at 31 that makes 3.
    scene_->setVisible(false);
    tap(kMenuAt);
    EXPECT_EQ(*behind, 3) << "refused touches go to the listener behind";
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(box->isSelected());

    // The frame cache is a singleton apart from the director, so the names are taken out by hand
    // to leave nothing for later tests.
    frames->removeSpriteFrameByName("test-box");
    frames->removeSpriteFrameByName("test-tick");
}

}  // namespace
