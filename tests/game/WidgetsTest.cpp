// The house-style labels (font, size, colours, outline only from width 1) and
// buttons (flash look, icon and caption placement, text buttons). Labels use
// the game's real font through the SDL backend; sprite frames are plain
// rectangles put into the frame cache by the test.

#include <gtest/gtest.h>

#include <string>

#include "backend/Backend.h"
#include "backend/sdl/SdlBackend.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "io/FileUtils.h"
#include "io/SpriteFrameCache.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "services/QxButtonUtils.h"
#include "services/QxLabelUtils.h"
#include "ui/MenuItemLabel.h"
#include "ui/MenuItemSprite.h"

namespace {

using eng::Color4B;

// The colour expected when a label is made without one, as the plain and sized cases below do.
constexpr Color4B kWhite{255, 255, 255, 255};
// Cream is used for text and green for outlines, so a helper that swapped its two colour arguments
// would fail the colour checks.
constexpr Color4B kCream{254, 245, 236, 255};
constexpr Color4B kGreen{62, 128, 26, 255};

// Frame sizes: the flash is smaller than the button it lights up.
const eng::Size kNormalSize(120, 100);
const eng::Size kFlashSize(80, 60);
const eng::Size kIconSize(40, 30);

// Gives each test its own engine state: the backend, the director and a frame cache holding three
// known frames are set up before the test and taken down after it, so nothing cached by one test
// reaches the next.
class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend goes in first and comes out last, so the singletons and the labels live
        // entirely within its lifetime.
        eng::backend::Backend::install(eng::backend::createSdlBackend());
        eng::FileUtils::getInstance()->setResourceRoot(TEST_RESOURCES_DIR);
        // Called only to create the director; the result is not needed.
        eng::Director::getInstance();
        addFrame("btn_normal.png", kNormalSize);
        addFrame("btn_flash.png", kFlashSize);
        addFrame("icon.png", kIconSize);
    }
    void TearDown() override {
        eng::Director::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
        // The tests never release the labels and buttons they make. Draining the pool lets go of
        // those still waiting in it while the backend is still installed.
        eng::AutoreleasePool::current().drain();
        eng::FileUtils::destroyInstance();
        eng::backend::Backend::install(nullptr);
    }
    static void addFrame(const std::string& name, eng::Size size) {
        // With nullptr as the first argument, the rectangle is all that tells one frame from
        // another. That is enough here, because the tests compare sizes and frame pointers and
        // draw nothing.
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(
            eng::SpriteFrame::create(nullptr, eng::Rect(0, 0, size.width, size.height)), name);
    }
    // Returns the cached object itself, so comparing it with a sprite's frame checks identity and
    // not just equal size.
    static eng::SpriteFrame* frame(const std::string& name) {
        return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
    // Gives null for a node of another type as well as for a null node, so callers assert on the
    // result before using it.
    static eng::Sprite* asSprite(eng::Node* node) { return dynamic_cast<eng::Sprite*>(node); }
    // The item's own children that are not one of its looks.
    static std::vector<eng::Node*> decorations(eng::MenuItemSprite* item) {
        std::vector<eng::Node*> found;
        // Keeps the order of the children, which the icon test relies on to tell icon from
        // caption. A disabled look among the children would be counted as a decoration.
        for (eng::Node* child : item->getChildren()) {
            if (child != item->getNormalImage() && child != item->getSelectedImage()) {
                found.push_back(child);
            }
        }
        return found;
    }
};

// Checks what all labels from the helpers share; size, colours and outline are left to the caller.
// A failed ASSERT here returns from this function only, and the calling test carries on.
void expectHouseStyle(const eng::Label* label) {
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->hasFont()) << "the game font was not found";
    EXPECT_EQ(label->getFontFile(), "fonts/font_jbt.ttc");
    EXPECT_EQ(label->getHorizontalAlignment(), eng::TextHAlignment::LEFT);
    EXPECT_EQ(label->getVerticalAlignment(), eng::TextVAlignment::TOP);
    EXPECT_EQ(label->getMaxLineWidth(), 0);
    // With the anchor in the middle, a label's position is its centre, which is what the caption
    // test measures.
    EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_GT(label->getContentSize().width, 0);
}

TEST_F(WidgetsTest, LabelsTakeTheirSizeColourAndOutlineOnlyFromWidthOne) {
    struct Case {
        const char* name;
        eng::Label* label;
        float size;
        Color4B color;
        int outline;  // width expected on the label
    };
    // The order matters: the size comparison after the loop picks "outlined" as index 3 and "width
    // zero" as index 5. Both use the same text at size 56, so only the outline can make them
    // differ.
    const Case cases[] = {
        {"plain", QxLabelUtils::createLabel("Score"), 32, kWhite, 0},
        {"sized", QxLabelUtils::createLabelWithFontSize("Score", 48), 48, kWhite, 0},
        {"coloured", QxLabelUtils::createLabelWithFontSizeAndColor("Score", 40, kCream), 40, kCream,
         0},
        {"outlined",
         QxLabelUtils::createLabelWithSizeColorAndOutline("Score", 56, kCream, 4, kGreen), 56,
         kCream, 4},
        {"width one",
         QxLabelUtils::createLabelWithSizeColorAndOutline("Score", 56, kCream, 1, kGreen), 56,
         kCream, 1},
        {"width zero",
         QxLabelUtils::createLabelWithSizeColorAndOutline("Score", 56, kCream, 0, kGreen), 56,
         kCream, 0},
        {"negative width",
         QxLabelUtils::createLabelWithSizeColorAndOutline("Score", 56, kCream, -3, kGreen), 56,
         kCream, 0},
    };
    for (const Case& c : cases) {
        // The cases share the same assertion lines, so the trace is what names the failing one.
        SCOPED_TRACE(c.name);
        expectHouseStyle(c.label);
        EXPECT_EQ(c.label->getFontSize(), c.size);
        EXPECT_EQ(c.label->getTextColor(), c.color);
        EXPECT_EQ(c.label->getOutlineWidth(), c.outline);
        // The outline colour is compared only where an outline is expected; for width 0 or -3 the
        // green passed in has no bearing on the result.
        if (c.outline > 0) {
            EXPECT_EQ(c.label->getOutlineColor(), kGreen);
        }
    }
    // The outline shows in the glyphs: the label grows by it on every side; width 0 adds nothing.
    eng::Size plain = cases[5].label->getContentSize();
    // Width 4 adds 4 on the left and right and 4 at the top and bottom, so each dimension grows by
    // 2 * 4 = 8.
    EXPECT_EQ(cases[3].label->getContentSize(), eng::Size(plain.width + 8, plain.height + 8));
    EXPECT_EQ(QxLabelUtils::createLabelWithFontSizeAndColor("Score", 56, kCream)->getContentSize(),
              plain);
}

TEST_F(WidgetsTest, LineBreaksGiveLeftAlignedLinesInOneLabel) {
    eng::Label* label = QxLabelUtils::createLabelWithFontSize("A much longer line\nshort", 30);
    expectHouseStyle(label);
    ASSERT_EQ(label->getLines().size(), 2u);
    EXPECT_EQ(label->getLines()[1], "short");
    // A lower bound and not an exact height, so spacing beyond the two line heights does not fail
    // the test.
    EXPECT_GE(label->getContentSize().height, 2 * label->getLineHeight());
}

TEST_F(WidgetsTest, FlashButtonLaysTheFlashCentredOverTheNormalFrameWhilePressed) {
    eng::MenuItemSprite* item = QxButtonUtils::createFlashBtn("btn_normal.png", "btn_flash.png");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), kNormalSize);
    EXPECT_EQ(item->getDisabledImage(), nullptr);

    eng::Sprite* normal = asSprite(item->getNormalImage());
    eng::Sprite* pressed = asSprite(item->getSelectedImage());
    ASSERT_TRUE(normal && pressed);
    // The looks must be two sprites, since each is shown and hidden on its own and only the
    // pressed one carries the flash.
    EXPECT_NE(normal, pressed);
    EXPECT_EQ(normal->getSpriteFrame(), frame("btn_normal.png"));
    EXPECT_EQ(normal->getChildrenCount(), 0u) << "the normal look shows the normal frame only";
    EXPECT_EQ(pressed->getSpriteFrame(), frame("btn_normal.png"));

    // Stops the test before the index below could reach into an empty list.
    ASSERT_EQ(pressed->getChildrenCount(), 1u);
    eng::Sprite* flash = asSprite(pressed->getChildren()[0]);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getSpriteFrame(), frame("btn_flash.png"));
    eng::Rect flashBox = flash->getBoundingBox();
    // Centred in the 120 x 100 parent: (120 - 80) / 2 = 20 across and (100 - 60) / 2 = 20 up.
    EXPECT_EQ(flashBox, eng::Rect(20, 20, kFlashSize.width, kFlashSize.height));

    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
    // The state is switched directly, without a touch, and exactly one look must be visible
    // before, during and after the press.
    item->selected();
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(pressed->isVisible());
    item->unselected();
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
}

TEST_F(WidgetsTest, CaptionIsCentredAtItsFractionOfTheButton) {
    struct Case {
        eng::Vec2 fraction;
        eng::Vec2 centre;
    };
    // Each centre is the fraction times the 120 x 100 button: 0.5 * 120 = 60, 0.08 * 100 = 8, 0.25
    // * 120 = 30. The last case puts the centre right on the edge, at 1.0 * 100 = 100.
    for (Case c : {Case{{0.5f, 0.5f}, {60, 50}}, Case{{0.5f, 0.08f}, {60, 8}},
                   Case{{0.25f, 1.0f}, {30, 100}}}) {
        SCOPED_TRACE(std::to_string(c.fraction.x) + ", " + std::to_string(c.fraction.y));
        eng::MenuItemSprite* item = QxButtonUtils::createFlashBtnWithLabel(
            "btn_normal.png", "btn_flash.png", "OK", 46, kCream, 2, kGreen, c.fraction);
        ASSERT_NE(item, nullptr);
        // The button keeps the size of its normal frame even when half the caption hangs over the
        // edge.
        EXPECT_EQ(item->getContentSize(), kNormalSize);
        std::vector<eng::Node*> extra = decorations(item);
        ASSERT_EQ(extra.size(), 1u);
        auto* caption = dynamic_cast<eng::Label*>(extra[0]);
        ASSERT_NE(caption, nullptr) << "the caption belongs to the item, over both looks";
        expectHouseStyle(caption);
        EXPECT_EQ(caption->getString(), "OK");
        EXPECT_EQ(caption->getFontSize(), 46);
        EXPECT_EQ(caption->getTextColor(), kCream);
        EXPECT_EQ(caption->getOutlineWidth(), 2);
        eng::Rect box = caption->getBoundingBox();
        // Compared with a float tolerance, because 0.08f has no exact binary value and the middle
        // is worked out from the box.
        EXPECT_FLOAT_EQ(box.getMidX(), c.centre.x);
        EXPECT_FLOAT_EQ(box.getMidY(), c.centre.y);
    }
}

TEST_F(WidgetsTest, IconSitsInTheCentreUnderTheCaption) {
    eng::MenuItemSprite* item =
        QxButtonUtils::createIconFlashBtnWithLabel("btn_normal.png", "btn_flash.png", "icon.png",
                                                   "Help", 30, kWhite, 0, kGreen, {0.5f, 0.08f});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), kNormalSize);
    std::vector<eng::Node*> extra = decorations(item);
    ASSERT_EQ(extra.size(), 2u);
    // Children of equal z draw in the order they came: the icon first, the caption above.
    eng::Sprite* icon = asSprite(extra[0]);
    auto* caption = dynamic_cast<eng::Label*>(extra[1]);
    ASSERT_TRUE(icon && caption);
    EXPECT_EQ(icon->getSpriteFrame(), frame("icon.png"));
    // (120 - 40) / 2 = 40 and (100 - 30) / 2 = 35; the two offsets differ, so mixing up the axes
    // would show.
    EXPECT_EQ(icon->getBoundingBox(), eng::Rect(40, 35, kIconSize.width, kIconSize.height));
    EXPECT_EQ(caption->getOutlineWidth(), 0);
    // 0.08 * 100 = 8, the same height as without an icon: the icon must not push the caption away.
    EXPECT_FLOAT_EQ(caption->getBoundingBox().getMidY(), 8);
}

TEST_F(WidgetsTest, LabelButtonWrapsAStyledLabel) {
    eng::MenuItemLabel* item = QxButtonUtils::createLabelBtn("Classic", 48, kCream, 2, kGreen);
    ASSERT_NE(item, nullptr);
    auto* label = dynamic_cast<eng::Label*>(item->getLabel());
    ASSERT_NE(label, nullptr);
    expectHouseStyle(label);
    EXPECT_EQ(label->getString(), "Classic");
    EXPECT_EQ(label->getFontSize(), 48);
    EXPECT_EQ(label->getTextColor(), kCream);
    EXPECT_EQ(label->getOutlineWidth(), 2);
    EXPECT_EQ(label->getOutlineColor(), kGreen);
    // The item is exactly as large as its label, including what the outline of width 2 adds on
    // each side.
    EXPECT_EQ(item->getContentSize(), label->getContentSize());
}

}  // namespace
