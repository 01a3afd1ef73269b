/*
 * Stacks captions and pictures into a scrolling column from the bottom up and presents it in one
 * of two ways, each with its own opening and closing motion. showView() goes through
 * buildHelpView(), which picks the menu or game view; both take their column from
 * buildScrollView() and add their own controls. The stored showMode later tells onClose() whether
 * to shrink or slide out. Back key, back button and arrow all lead to onClose(), and finishClose()
 * follows once the animation is over. A non-null scrollView marks the view as built, and closing
 * is never cleared, so a layer serves for one showing.
 */
#include "menus/HelpLayer.h"

#include <iterator>
#include <string>

#include "actions/CallFunc.h"
#include "actions/MoveTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "core/Director.h"
#include "core/EventListener.h"
#include "scene/Label.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "services/QxButtonUtils.h"
#include "services/QxLabelUtils.h"
#include "services/QxSoundEngine.h"
#include "services/QxTextManager.h"
#include "services/QxTextureManager.h"
#include "ui/Menu.h"
#include "ui/MenuItemSprite.h"
#include "ui/ScrollView.h"

namespace {

constexpr char kHelpAtlas[] = "imgs/pics/help.plist";
constexpr char kHelpImage[] = "imgs/pics/help.png";
constexpr char kButtonSound[] = "sounds/effect_button.wav";

constexpr eng::Color4B kBackgroundColor{124, 74, 55, 255};
constexpr eng::Color4B kWhite{255, 255, 255, 255};
constexpr eng::Color4B kTitleOutline{126, 60, 35, 255};
constexpr eng::Color4B kBackOutline{70, 141, 31, 255};
constexpr float kCaptionFontSize = 30;
constexpr float kTitleFontSize = 68;
constexpr int kTitleOutlineWidth = 4;
constexpr float kBackFontSize = 48;
constexpr int kBackOutlineWidth = 2;
// Bars lie above the scrolled column.
constexpr int kBarZOrder = 2;
// Bottom margins of the column, as fractions of the window height.
constexpr float kMenuBottomMargin = 0.12f;
constexpr float kGameBottomMargin = 0.05f;

struct Line {
    const char* captionKey;
    const char* pictureFrame;
};

// Built from the bottom up: the control buttons first, then the pages, page 3 on top.
constexpr Line kControlLines[] = {
    {"info_help_7", "icon_down.png"},
    {"info_help_6", "icon_left.png"},
    {"info_help_5", "icon_right.png"},
    {"info_help_4", "icon_rotate.png"},
};
constexpr Line kPages[] = {
    {"info_help_0", "bg_help_0.png"},
    {"info_help_1", "bg_help_1.png"},
    {"info_help_2", "bg_help_2.png"},
    {"info_help_3", "bg_help_3.png"},
};
constexpr char kSquareFrame[] = "btn_square_nor.png";

std::string text(const char* key) { return QxTextManager::getInstance()->getStringByName(key); }

// The button square with icon centred on it.
eng::Node* makeButtonPicture(const char* icon) {
    eng::Sprite* square = eng::Sprite::createWithSpriteFrameName(kSquareFrame);
    eng::Sprite* iconSprite = eng::Sprite::createWithSpriteFrameName(icon);
    const eng::Size& size = square->getContentSize();
    // Positions of a child count from the square's lower left corner, so half its size is the
    // centre.
    iconSprite->setPosition(size.width * 0.5f, size.height * 0.5f);
    square->addChild(iconSprite);
    return square;
}

}  // namespace

HelpLayer* HelpLayer::create() { return eng::createAutoreleased(new HelpLayer()); }

HelpLayer::HelpLayer() {
    // Held from construction on, before a build method asks for picture frames by name; the
    // destructor gives back this one hold.
    QxTextureManager::getInstance()->addTextureByPlistFile(kHelpAtlas, kHelpImage);
}

HelpLayer::~HelpLayer() {
    QxTextureManager::getInstance()->removeTextureByPlistFile(kHelpAtlas, kHelpImage);
}

bool HelpLayer::init() {
    if (!Layer::init()) return false;
    eng::LayerColor* background = eng::LayerColor::create(kBackgroundColor);
    // A background that could not be made is left out and does not fail init(). The column is not
    // built here because its form depends on the mode, known later.
    if (background) {
        background->setName("helpBackground");
        addChild(background);
    }
    setTag(KEY_BACK_PANEL_TAG);
    return true;
}

void HelpLayer::onEnter() {
    Layer::onEnter();
    touchSlot.attach(this, [this](eng::EventListenerTouchOneByOne& listener) {
        listener.onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
            return onTouchBegan(touch, event);
        };
    });
}

bool HelpLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

// onClose() ignores its argument, so null serves as the sender.
void HelpLayer::keyBackHandler() { onClose(nullptr); }

void HelpLayer::showView(HELP_SHOW show) {
    // The build comes first, so the layer enters the scene complete and at the start of its
    // opening motion. Without a running scene it stays built but unattached; a later call skips
    // the build and can still attach it.
    buildHelpView(show);
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene && !getParent()) scene->addChild(this);
}

void HelpLayer::setCloseCallback(const std::function<void()>& callback) {
    closeCallback = callback;
}

void HelpLayer::buildHelpView(HELP_SHOW show) {
    // Built once: a second build would stack a second column and set of buttons.
    if (scrollView) return;
    // Stored on the first build alone, so the closing motion matches the view that was really
    // built, even if a later call passes the other mode.
    showMode = show;
    if (show == HELP_SHOW_GAME) {
        buildGameView();
    } else {
        buildMenuView();
    }
}

// --- the column ------------------------------------------------------------------

float HelpLayer::addCaption(eng::ScrollView* view, const char* textKey, float x, float y) {
    eng::Label* caption = QxLabelUtils::createLabelWithFontSize(text(textKey), kCaptionFontSize);
    // The wrap width must be set before the height is read below: a caption broken into lines is
    // taller, and the next item is stacked on that height.
    caption->setMaxLineWidth(kCaptionMaxWidth);
    // With the anchor at the bottom centre, y is the caption's lower edge, which lets the caller
    // simply add heights.
    caption->setAnchorPoint(eng::Vec2(0.5f, 0));
    caption->setPosition(x, y);
    caption->setName(std::string("caption_") + textKey);
    view->addChild(caption);
    return caption->getContentSize().height;
}

float HelpLayer::addPicture(eng::ScrollView* view, eng::Node* picture, float x, float y) {
    // The same bottom-centre anchor as for captions, so that both kinds of item stack by one rule.
    picture->setAnchorPoint(eng::Vec2(0.5f, 0));
    picture->setPosition(x, y);
    view->addChild(picture);
    return picture->getContentSize().height;
}

eng::ScrollView* HelpLayer::buildScrollView(int bottomMargin) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::ScrollView* view = eng::ScrollView::create();
    view->setScrollBarEnabled(false);
    view->setDirection(eng::ScrollView::Direction::VERTICAL);
    view->setContentSize(win);
    const float x = win.width * 0.5f;
    // y is the lower edge of the next item. From a margin of 100, a caption 40 high sits at 100,
    // its picture of 120 at 140, and the next caption at 140 + 120 + 80 = 340.
    float y = static_cast<float>(bottomMargin);
    for (const Line& line : kControlLines) {
        y += addCaption(view, line.captionKey, x, y);
        eng::Node* square = makeButtonPicture(line.pictureFrame);
        square->setName(std::string("picture_") + line.pictureFrame);
        y += addPicture(view, square, x, y) + kPageGap;
    }
    for (const Line& page : kPages) {
        y += addCaption(view, page.captionKey, x, y);
        eng::Sprite* picture = eng::Sprite::createWithSpriteFrameName(page.pictureFrame);
        picture->setName(std::string("picture_") + page.pictureFrame);
        y += addPicture(view, picture, x, y);
        // This compares addresses, so the loop has to bind by reference; a copy would not match,
        // and a gap would remain above the topmost picture.
        if (&page != &kPages[std::size(kPages) - 1]) y += kPageGap;
    }
    // The total height is known just now. It includes the bottom margin, since y started there.
    view->setInnerContainerSize(eng::Size(win.width, y));
    return view;
}

// --- the two views ---------------------------------------------------------------

eng::Node* HelpLayer::makeTopBar() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Sprite* bar = eng::Sprite::createWithSpriteFrameName("bg_help_top.png");
    bar->setName("helpTopBar");
    // Anchored at its top centre, the bar hangs down from the window's upper edge whatever its
    // height.
    bar->setAnchorPoint(eng::Vec2(0.5f, 1));
    bar->setPosition(win.width * 0.5f, win.height);
    eng::Label* title = QxLabelUtils::createLabelWithSizeColorAndOutline(
        text("help_title"), kTitleFontSize, kWhite, kTitleOutlineWidth, kTitleOutline);
    title->setName("helpTitle");
    const eng::Size& size = bar->getContentSize();
    title->setPosition(size.width * 0.5f, size.height * 0.5f);
    bar->addChild(title);
    return bar;
}

eng::Node* HelpLayer::makeBottomBar() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Sprite* bar = eng::Sprite::createWithSpriteFrameName("bg_help_bottom.png");
    bar->setName("helpBottomBar");
    bar->setAnchorPoint(eng::Vec2(0.5f, 0));
    bar->setPosition(win.width * 0.5f, 0);
    eng::Menu* menu = eng::Menu::create();
    // At the bar's origin the menu shares its coordinates, so the button can be centred with the
    // bar's own size.
    menu->setPosition(0, 0);
    bar->addChild(menu);
    eng::MenuItemSprite* back = QxButtonUtils::createFlashBtnWithLabel(
        "btn_long_nor.png", "btn_long_flash.png", text("btn_back_str"), kBackFontSize, kWhite,
        kBackOutlineWidth, kBackOutline, eng::Vec2(0.5f, 0.5f));
    back->setName("backButton");
    const eng::Size& size = bar->getContentSize();
    back->setPosition(size.width * 0.5f, size.height * 0.5f);
    back->setCallback([this](eng::Ref* sender) { onClose(sender); });
    menu->addChild(back);
    return bar;
}

void HelpLayer::buildMenuView() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // The cast drops the fraction: a window 960 high gives 115.2, hence a margin of 115.
    scrollView = buildScrollView(static_cast<int>(win.height * kMenuBottomMargin));
    scrollView->setName("helpScrollView");
    addChild(scrollView);
    eng::Node* topBar = makeTopBar();
    addChild(topBar, kBarZOrder);
    addChild(makeBottomBar(), kBarZOrder);
    // The column starts just below the title bar: the view keeps the container's top at its own.
    const eng::Size inner = scrollView->getInnerContainerSize();
    // An inner height of 3000 and a bar of 120 give 3120; the added strip lies above the last
    // page's picture, so the bar does not cover it at the top of the scroll.
    scrollView->setInnerContainerSize(
        eng::Size(inner.width, inner.height + topBar->getContentSize().height));
    // Scaling the layer itself takes the background, column and bars along in one action.
    setScale(0);
    runAction(eng::ScaleTo::create(kAnimationTime, 1));
}

void HelpLayer::buildGameView() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float margin = win.height * kGameBottomMargin;
    scrollView = buildScrollView(static_cast<int>(margin));
    scrollView->setName("helpScrollView");
    // Centres the column in the visible part of the layer. In a window 640 wide the items lie at
    // 320 - 50 = 270 in the layer, and at 370 on screen once it rests at 100: the middle of the
    // strip from 100 to 640.
    scrollView->setPosition(kGameColumnX, 0);
    addChild(scrollView);
    const eng::Size inner = scrollView->getInnerContainerSize();
    // buildScrollView() left space at the bottom only; this adds the same margin at the top.
    scrollView->setInnerContainerSize(eng::Size(inner.width, inner.height + margin));

    eng::MenuItemSprite* arrow =
        eng::MenuItemSprite::create(eng::Sprite::createWithSpriteFrameName("btn_arrow_nor.png"),
                                    eng::Sprite::createWithSpriteFrameName("btn_arrow_dow.png"),
                                    nullptr, [this](eng::Ref* sender) { onClose(sender); });
    arrow->setName("arrowButton");
    eng::Menu* menu = eng::Menu::create();
    // Half the arrow's width in from the layer's left edge, so an arrow centred on the menu's
    // origin is not cut off there.
    menu->setPosition(arrow->getContentSize().width * 0.5f, win.height * 0.5f);
    menu->addChild(arrow);
    addChild(menu, kBarZOrder);

    // Starts one full window width to the right, out of sight, and slides left until its edge
    // rests at kGameInsetX.
    setPosition(win.width, 0);
    runAction(eng::MoveTo::create(kAnimationTime, eng::Vec2(kGameInsetX, 0)));
}

// --- closing ---------------------------------------------------------------------

void HelpLayer::onClose(eng::Ref*) {
    // A second tap or back key during the closing animation must not run the callback
    // (which starts the game) twice.
    if (closing) return;
    closing = true;
    QxSoundEngine::getInstance()->playEffect(kButtonSound);
    // An opening animation still running would fight the closing one.
    stopAllActions();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::FiniteTimeAction* out = nullptr;
    // Each mode leaves by the reverse of its entrance: the full page shrinks to nothing, the game
    // panel slides back beyond the right edge.
    if (showMode == HELP_SHOW_MENU) {
        out = eng::ScaleTo::create(kAnimationTime, 0);
    } else {
        out = eng::MoveTo::create(kAnimationTime, eng::Vec2(win.width, 0));
    }
    // The sequence holds finishClose() back until the motion has ended; run directly, it would
    // remove the layer before the animation could be seen.
    runAction(eng::Sequence::create(out, eng::CallFunc::create([this] { finishClose(); })));
}

void HelpLayer::finishClose() {
    // A copy, so that a callback which replaces the callback does not destroy itself.
    std::function<void()> callback = closeCallback;
    // An empty function is skipped, because calling one throws. The callback runs while the layer
    // is still in place; removal comes last since it may release the final reference and destroy
    // this object.
    if (callback) callback();
    removeFromParent();
}
