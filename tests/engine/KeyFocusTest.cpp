// Buttons reached by keys: which controls a key can reach (shown, running, enabled, of
// an enabled menu; a toggle's looks not apart from it), their reading order, where
// each direction goes on a small layout, next and previous going round, and a press
// doing what a tap does on an item and on a check box.

#include <gtest/gtest.h>

#include <vector>

#include "core/Director.h"
#include "io/SpriteFrameCache.h"
#include "scene/Scene.h"
#include "scene/SpriteFrame.h"
#include "scene/Texture2D.h"
#include "ui/CheckBox.h"
#include "ui/KeyFocus.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"
#include "ui/MenuItemToggle.h"

namespace {

using eng::FocusMove;
using eng::MenuItem;
using eng::Node;

class KeyFocusTest : public ::testing::Test {
protected:
    // A layout of the kind the game's screens have:
    //            top
    //    left          right
    //         bottom-row: a b c
    void SetUp() override {
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        eng::Director::getInstance()->mainLoop(1.0f / 60);
        menu = eng::Menu::create();
        menu->setPosition({0, 0});
        scene->addChild(menu);
        top = item("top", 375, 900, 300, 100);
        left = item("left", 200, 700, 120, 120);
        right = item("right", 550, 700, 120, 120);
        a = item("a", 150, 200, 100, 100);
        b = item("b", 375, 205, 100, 100);  // a few points off the row still counts as on it
        c = item("c", 600, 200, 100, 100);
    }
    void TearDown() override { eng::Director::destroyInstance(); }

    MenuItem* item(const char* name, float x, float y, float w, float h) {
        MenuItem* made = MenuItem::create([this, name](eng::Ref*) { pressed.push_back(name); });
        made->setName(name);
        made->setContentSize({w, h});
        made->setPosition({x, y});
        menu->addChild(made);
        return made;
    }

    eng::Scene* scene = nullptr;
    eng::Menu* menu = nullptr;
    MenuItem *top = nullptr, *left = nullptr, *right = nullptr, *a = nullptr, *b = nullptr,
             *c = nullptr;
    std::vector<std::string> pressed;
};

TEST_F(KeyFocusTest, ControlsComeInReadingOrder) {
    EXPECT_EQ(eng::focusableControls(scene), (std::vector<Node*>{top, left, right, a, b, c}));
}

TEST_F(KeyFocusTest, OnlyWhatATapCouldPressIsReached) {
    left->setVisible(false);
    right->setEnabled(false);
    MenuItem* on = MenuItem::create();
    MenuItem* off = MenuItem::create();
    auto* toggle = eng::MenuItemToggle::createWithCallback({}, on, off);
    toggle->setPosition({375, 500});
    menu->addChild(toggle);
    eng::Menu* disabled = eng::Menu::create();
    disabled->setEnabled(false);
    scene->addChild(disabled);
    MenuItem* inDisabled = MenuItem::create();
    inDisabled->setContentSize({50, 50});
    disabled->addChild(inDisabled);
    EXPECT_EQ(eng::focusableControls(scene), (std::vector<Node*>{top, toggle, a, b, c}));
    EXPECT_TRUE(eng::focusableControls(nullptr).empty());
}

TEST_F(KeyFocusTest, EachDirectionGoesToTheNearestControlThatWay) {
    const std::vector<Node*> all = eng::focusableControls(scene);
    struct Case {
        Node* from;
        FocusMove move;
        Node* to;
    };
    const Case cases[] = {
        {top, FocusMove::DOWN, left},  // of two as near, the first
        {left, FocusMove::RIGHT, right},
        {right, FocusMove::LEFT, left},
        {left, FocusMove::DOWN, a},
        {right, FocusMove::DOWN, c},
        {a, FocusMove::RIGHT, b},
        {b, FocusMove::RIGHT, c},
        {b, FocusMove::UP, top},  // straight ahead beats nearer aside        {c, FocusMove::UP,
                                  // right},
        {left, FocusMove::UP, top},
        {top, FocusMove::UP, top},  // nothing above: stays
        {a, FocusMove::LEFT, a},
        {c, FocusMove::DOWN, c},
        {c, FocusMove::NEXT, top},
        {top, FocusMove::PREVIOUS, c},  // round
        {b, FocusMove::NEXT, c},
        {nullptr, FocusMove::DOWN, top},  // none yet: the first
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << (k.from ? k.from->getName() : "none") << " " << static_cast<int>(k.move));
        EXPECT_EQ(eng::moveFocus(all, k.from, k.move), k.to);
    }
    EXPECT_EQ(eng::moveFocus({}, top, FocusMove::DOWN), nullptr);
}

TEST_F(KeyFocusTest, APressDoesWhatATapDoes) {
    eng::pressControl(b);
    EXPECT_EQ(pressed, (std::vector<std::string>{"b"}));
    auto* frames = eng::SpriteFrameCache::getInstance();
    auto* texture = eng::Texture2D::create(eng::backend::Image::filled(40, 40, {90, 90, 90, 255}));
    frames->addSpriteFrame(eng::SpriteFrame::create(texture, {0, 0, 40, 40}), "focus-box");
    auto* box = eng::CheckBox::create("focus-box", "focus-box");
    scene->addChild(box);
    std::vector<eng::CheckBox::EventType> events;
    box->addEventListener(
        [&](eng::Ref*, eng::CheckBox::EventType type) { events.push_back(type); });
    eng::pressControl(box);
    eng::pressControl(box);
    using Type = eng::CheckBox::EventType;
    EXPECT_EQ(events, (std::vector<Type>{Type::SELECTED, Type::UNSELECTED}));
    EXPECT_FALSE(box->isSelected());
}

}  // namespace
