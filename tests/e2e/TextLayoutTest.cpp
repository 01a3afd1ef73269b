// Every screen and panel that shows text, in each of the six languages: no
// label's box runs into another label, or into a button or check box it is not
// on, and none leaves the screen (of a pop-up panel, only the panel is read). A label
// on a button or a panel keeps clear of its edges. Each screen is also written as a
// picture to the build's screens/texts folder, to be looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestDriver.h"
#include "TestPlatformHost.h"
#include "app/AppDelegate.h"
#include "app/QxKeyBackListener.h"
#include "board/GameBoard.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "screens/GameLayer.h"
#include "screens/LongPressButton.h"
#include "ui/CheckBox.h"
#include "ui/MenuItem.h"
#include "ui/MenuItemLabel.h"
#include "ui/MenuItemSprite.h"
#include "ui/ScrollView.h"

namespace {

using testsupport::TestDriver;

// A box in design points, the screen's lower-left corner at (0, 0).
struct Box {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool empty() const { return right <= left || top <= bottom; }
    Box cut(const Box& o) const {
        return {std::max(left, o.left), std::max(bottom, o.bottom), std::min(right, o.right),
                std::min(top, o.top)};
    }
};

// Boxes may touch; less than this much common ground (points, either way) is touching.
constexpr float kTouching = 1.0f;
// Side by side, a label keeps this much room (points) from the controls it is not on,
// and from another label half an em of the larger text: twice a word space, so that
// two captions never read as one phrase.
constexpr float kGap = 6.0f;
constexpr float kLabelGapEm = 0.5f;
const Box kScreen{0, 0, 750, 1334};
// A label on a button or a panel keeps this share of the width of the button's (panel's)
// picture from the inner edge of its rim on either side: text that runs from end to end
// of its button reads as squeezed in. The rim and the shadow of our buttons and panels
// take up to kRim of their picture's width at either side.
constexpr float kInnerMargin = 0.04f;
constexpr float kRim = 0.03f;

Box widened(const Box& b, float by) { return {b.left - by, b.bottom, b.right + by, b.top}; }

bool overlap(const Box& a, const Box& b) {
    const Box common = a.cut(b);
    return common.right - common.left > kTouching && common.top - common.bottom > kTouching;
}

bool inside(const Box& inner, const Box& outer) {
    return inner.left >= outer.left - kTouching && inner.right <= outer.right + kTouching &&
           inner.bottom >= outer.bottom - kTouching && inner.top <= outer.top + kTouching;
}

// The world box around node's content, however it is scaled, mirrored or moved.
Box worldBox(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    const eng::Vec2 corners[] = {node->convertToWorldSpace({0, 0}),
                                 node->convertToWorldSpace({size.width, 0}),
                                 node->convertToWorldSpace({0, size.height}),
                                 node->convertToWorldSpace({size.width, size.height})};
    Box box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const eng::Vec2& c : corners) {
        box = {std::min(box.left, c.x), std::min(box.bottom, c.y), std::max(box.right, c.x),
               std::max(box.top, c.y)};
    }
    return box;
}

bool isControl(const eng::Node* node) {
    return dynamic_cast<const eng::MenuItem*>(node) || dynamic_cast<const eng::CheckBox*>(node) ||
           dynamic_cast<const LongPressButton*>(node);
}

bool isAncestor(const eng::Node* up, const eng::Node* node) {
    for (const eng::Node* n = node; n; n = n->getParent()) {
        if (n == up) return true;
    }
    return false;
}

std::string describe(const eng::Node* node) {
    if (const auto* label = dynamic_cast<const eng::Label*>(node)) {
        std::string text = label->getString();
        std::replace(text.begin(), text.end(), '\n', ' ');
        return "label \"" + text + "\"";
    }
    return "control " + (node->getName().empty() ? std::string("(unnamed)") : node->getName());
}

std::string describe(const Box& b) {
    std::ostringstream out;
    out << "[" << b.left << ", " << b.bottom << " .. " << b.right << ", " << b.top << "]";
    return out.str();
}

// A label's box without the leading above and below its lines: the height of the
// letters themselves (the em of each line), so that lines stacked at the font's own
// spacing do not count as running into each other.
Box letterBox(const eng::Label* label) {
    Box box = worldBox(label);
    const float scale = (box.top - box.bottom) / std::max(label->getContentSize().height, 1.0f);
    const float leading = std::max(0.0f, label->getLineHeight() - label->getFontSize()) / 2;
    box.bottom += leading * scale;
    box.top -= leading * scale;
    return box;
}

// The label's font size in screen points.
float emOf(const eng::Node* node) {
    const auto* label = static_cast<const eng::Label*>(node);
    const Box box = worldBox(label);
    return label->getFontSize() * (box.top - box.bottom) /
           std::max(label->getContentSize().height, 1.0f);
}

// The world box of the drawn part of a picture: an atlas frame is cut to its pixels that
// show, so that the sprite's own box may reach past the picture's edges. A button's
// picture is its normal image.
Box pictureBox(const eng::Node* node) {
    if (const auto* item = dynamic_cast<const eng::MenuItemSprite*>(node)) {
        if (item->getNormalImage()) node = item->getNormalImage();
    }
    const auto* sprite = dynamic_cast<const eng::Sprite*>(node);
    const eng::SpriteFrame* frame = sprite ? sprite->getSpriteFrame() : nullptr;
    if (!frame) return worldBox(node);
    const eng::Size size = node->getContentSize();
    const eng::Vec2 centre(size.width / 2 + frame->getOffset().x,
                           size.height / 2 + frame->getOffset().y);
    const eng::Size half(frame->getRect().size.width / 2, frame->getRect().size.height / 2);
    const eng::Vec2 a =
        node->convertToWorldSpace(eng::Vec2(centre.x - half.width, centre.y - half.height));
    const eng::Vec2 b =
        node->convertToWorldSpace(eng::Vec2(centre.x + half.width, centre.y + half.height));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The part of b that keeps share of its width from either side.
Box narrowed(const Box& b, float share) {
    const float x = (b.right - b.left) * share;
    return {b.left + x, b.bottom, b.right - x, b.top};
}

// What a label is written on: its nearest button with a picture, or else the picture (a
// panel) it is a child of; nullptr for a label in a scrolling column or on a layer. A label
// that is not wholly within the height of that picture (a caption under its button, a
// title over its panel's top edge) is not on it. A text button has no edges of its own.
const eng::Node* backingOf(const eng::Label* label, const Box& letters) {
    for (const eng::Node* n = label->getParent(); n; n = n->getParent()) {
        if (dynamic_cast<const eng::ScrollView*>(n)) return nullptr;
        if (dynamic_cast<const eng::MenuItemLabel*>(n)) continue;
        if (!isControl(n) && !dynamic_cast<const eng::Sprite*>(n)) continue;
        const Box box = worldBox(n);
        const bool within =
            letters.bottom >= box.bottom - kTouching && letters.top <= box.top + kTouching;
        return within ? n : nullptr;
    }
    return nullptr;
}

struct Shown {
    const eng::Node* node;
    Box box;   // what shows of it: inside its scroll view, if any
    Box room;  // where it must stay: the screen, or its scroll view's columns
};

// The labels and controls that show, walking the visible part of the scene.
void collect(const eng::Node* node, const Box& clip, std::vector<Shown>& labels,
             std::vector<Shown>& controls) {
    if (!node->isVisible()) return;
    Box inner = clip;
    if (dynamic_cast<const eng::ScrollView*>(node)) inner = clip.cut(worldBox(node));
    const auto* label = dynamic_cast<const eng::Label*>(node);
    if ((label && !label->getString().empty()) || isControl(node)) {
        const Box whole = label ? letterBox(label) : worldBox(node);
        const Box shows = whole.cut(clip);
        // What scrolls out of its view shows nothing, and what shows is cut at the view's
        // top and bottom; sideways it must fit.
        const Box room{clip.left, std::min(clip.bottom, whole.bottom), clip.right,
                       std::max(clip.top, whole.top)};
        if (!shows.empty()) (label ? labels : controls).push_back({node, shows, room});
    }
    for (const eng::Node* child : node->getChildren()) collect(child, inner, labels, controls);
}

// What the player reads: the pop-up panel when one is open (it dims or hides the screen
// behind it), else the whole scene.
const eng::Node* frontView() {
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    for (const eng::Node* child : scene->getChildren()) {
        if (child->getTag() == KEY_BACK_PANEL_TAG) return child;
    }
    return scene;
}

// One line per fault of the layout in front; empty when it is clean.
std::vector<std::string> layoutFaults() {
    std::vector<Shown> labels, controls;
    collect(frontView(), kScreen, labels, controls);
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const Shown& a = labels[i];
        const Box whole = letterBox(static_cast<const eng::Label*>(a.node));
        if (!inside(whole, a.room)) {
            faults.push_back(describe(a.node) + " " + describe(whole) + " leaves the screen " +
                             describe(a.room));
        }
        if (const eng::Node* backing = backingOf(static_cast<const eng::Label*>(a.node), whole)) {
            const Box inner = narrowed(pictureBox(backing), kRim + kInnerMargin);
            if (!inside(whole, inner)) {
                faults.push_back(describe(a.node) + " " + describe(whole) + " comes within " +
                                 "4 % of the inner edge of " + describe(backing) + " " +
                                 describe(inner));
            }
        }
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            const Shown& b = labels[j];
            const float gap = kLabelGapEm * std::max(emOf(a.node), emOf(b.node));
            if (overlap(widened(a.box, gap / 2), widened(b.box, gap / 2))) {
                faults.push_back(describe(a.node) + " " + describe(a.box) + " runs into " +
                                 describe(b.node) + " " + describe(b.box));
            }
        }
        for (const Shown& control : controls) {
            if (!isAncestor(control.node, a.node) && overlap(widened(a.box, kGap), control.box)) {
                faults.push_back(describe(a.node) + " " + describe(a.box) + " runs into " +
                                 describe(control.node) + " " + describe(control.box));
            }
        }
    }
    return faults;
}

class TextLayoutTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // Every service button the host can ask for: the fullest rows.
        host.setShowMoreGame(true);
        host.setShowRate(true);
        TestDriver::Options options;
        options.lang = GetParam();
        driver =
            std::make_unique<TestDriver>([] { return std::make_unique<AppDelegate>(); }, options);
        ASSERT_TRUE(driver->launched());
        driver->stepSeconds(1);
        std::filesystem::create_directories(kFolder);
    }

    // Checks the screen as it stands (animations over) and keeps its picture.
    void check(const std::string& screen) {
        SCOPED_TRACE(std::string(GetParam()) + " " + screen);
        EXPECT_TRUE(driver->screenshot(kFolder + "/" + GetParam() + "-" + screen + ".png"));
        for (const std::string& fault : layoutFaults()) ADD_FAILURE() << fault;
    }
    void tapNamed(const char* name) {
        driver->tapNode(driver->findByName(name));
        driver->stepSeconds(0.6);
    }
    void back() {
        driver->pressKey(eng::KeyCode::KEY_BACK);
        driver->stepSeconds(0.6);
    }
    void checkHelp(const std::string& screen) {
        auto* view = dynamic_cast<eng::ScrollView*>(driver->findByName("helpScrollView"));
        ASSERT_NE(view, nullptr);
        view->scrollToTop();
        driver->step();
        check(screen + "-top");
        view->scrollToBottom();
        driver->step();
        check(screen + "-bottom");
        // And the page of the sliding rows in the middle of the screen, to be looked at.
        const eng::Node* caption = driver->findByName("caption_info_help_2");
        ASSERT_NE(caption, nullptr);
        eng::Node* column = view->getInnerContainer();
        const float wanted = kScreen.top / 2 - caption->getPositionY();
        const float lowest = view->getContentSize().height - column->getContentSize().height;
        column->setPositionY(std::clamp(wanted, lowest, 0.0f));
        driver->step();
        check(screen + "-sliding-rows");
    }

    const std::string kFolder = std::string(SCREENSHOT_DIR) + "/texts";
    testsupport::TestPlatformHost host;
    std::unique_ptr<TestDriver> driver;
};

TEST_P(TextLayoutTest, NoLabelRunsIntoAnotherOrAControlOrOffTheScreen) {
    check("menu");
    tapNamed("playButton");
    check("mode-choice");
    back();
    GameData::getInstance()->levelBoardData[0][0] = 1;  // a game to continue
    tapNamed("playButton");
    check("continue-prompt");
    back();
    GameData::getInstance()->resetLevelData();
    tapNamed("helpButton");
    checkHelp("help");
    back();

    // The first game shows the help over the game screen.
    ASSERT_NE(driver->enterGame(GAME_MODE_CLASSIC), nullptr);
    driver->stepSeconds(0.6);
    checkHelp("game-help");
    back();
    check("game");
    back();
    check("pause");
    tapNamed("settingsButton");
    check("settings");
    back();
    GameLayer::getInstance()->getGameBoard()->setGameState(GAME_STATE_OVER);
    driver->step();
    driver->stepSeconds(0.6);
    check("game-over");
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, TextLayoutTest,
                         ::testing::Values("en", "zh", "fr", "ru", "ko", "ja"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
