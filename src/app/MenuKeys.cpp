#include "app/MenuKeys.h"

#include <algorithm>
#include <cmath>

#include "app/QxKeyBackListener.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"
#include "screens/GameLayer.h"
#include "ui/CheckBox.h"
#include "ui/KeyFocus.h"
#include "ui/MenuItemLabel.h"
#include "ui/ScrollView.h"
#include "ui/TouchSlot.h"

namespace {

using eng::KeyCode;
using Use = MenuKeys::Use;

// Ahead of every screen's own listeners.
constexpr int kListenerPriority = -10;
// The ring lies this far (points) outside the button, this thick.
constexpr float kRingGap = 2;
constexpr float kRingWidth = 10;
// Room (points) the ring leaves round a word that is a button, across and up and down.
constexpr float kWordRoomX = 24;
constexpr float kWordRoomY = 6;
// Beneath everything else on the button: the ring lies outside the button's picture, and
// a caption that hangs over its edge (the round buttons' words) is read over the ring.
constexpr int kRingZ = -1;

struct Binding {
    KeyCode code;
    Use use;
};
constexpr Binding kBindings[] = {
    {KeyCode::KEY_UP_ARROW, Use::UP},      {KeyCode::KEY_DPAD_UP, Use::UP},
    {KeyCode::KEY_STICK_UP, Use::UP},      {KeyCode::KEY_DOWN_ARROW, Use::DOWN},
    {KeyCode::KEY_DPAD_DOWN, Use::DOWN},   {KeyCode::KEY_STICK_DOWN, Use::DOWN},
    {KeyCode::KEY_LEFT_ARROW, Use::LEFT},  {KeyCode::KEY_DPAD_LEFT, Use::LEFT},
    {KeyCode::KEY_STICK_LEFT, Use::LEFT},  {KeyCode::KEY_RIGHT_ARROW, Use::RIGHT},
    {KeyCode::KEY_DPAD_RIGHT, Use::RIGHT}, {KeyCode::KEY_STICK_RIGHT, Use::RIGHT},
    {KeyCode::KEY_TAB, Use::NEXT},         {KeyCode::KEY_ENTER, Use::PRESS},
    {KeyCode::KEY_SPACE, Use::PRESS},      {KeyCode::KEY_PAD_A, Use::PRESS},
    {KeyCode::KEY_PAD_B, Use::BACK},
};

// The ring's picture, in the game's colours: a warm cream band edged in dark wood,
// round the box of a button of size w by h with corners of the given radius.
eng::backend::Image ringPicture(float w, float h, float radius) {
    const float out = kRingGap + kRingWidth;
    const int width = static_cast<int>(std::ceil(w + 2 * out));
    const int height = static_cast<int>(std::ceil(h + 2 * out));
    eng::backend::Image image = eng::backend::Image::filled(width, height, {0, 0, 0, 0});
    const float halfW = w / 2 + kRingGap + kRingWidth / 2,
                halfH = h / 2 + kRingGap + kRingWidth / 2;
    const float r = std::min({radius + kRingGap + kRingWidth / 2, halfW, halfH});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Distance from the middle line of the band (a rounded box), in points.
            const float px = std::fabs(x + 0.5f - width / 2.0f) - (halfW - r);
            const float py = std::fabs(y + 0.5f - height / 2.0f) - (halfH - r);
            const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) +
                                  std::min(std::max(px, py), 0.0f) - r;
            const float across = std::fabs(outside);  // 0 on the band's middle line
            const float coverage = std::clamp(kRingWidth / 2 + 0.5f - across, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            // Dark wooden edges, a bright golden core.
            const bool edge = across > kRingWidth / 2 - 3;
            const eng::Color4B colour =
                edge ? eng::Color4B{90, 45, 15, 255} : eng::Color4B{255, 214, 90, 255};
            image.setPixel(x, y,
                           {colour.r, colour.g, colour.b,
                            static_cast<std::uint8_t>(std::lround(255 * coverage))});
        }
    }
    return image;
}

constexpr char kLookAgainKey[] = "lookForANewScreen";
// How far (points) a key scrolls a page of text.
constexpr float kScrollStep = 240;

eng::ScrollView* findScrollView(eng::Node* node) {
    for (eng::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (auto* view = dynamic_cast<eng::ScrollView*>(child)) return view;
        if (eng::ScrollView* inner = findScrollView(child)) return inner;
    }
    return nullptr;
}

eng::Node* frontPanel(eng::Scene* scene) {
    eng::Node* front = nullptr;
    for (eng::Node* child : scene->getChildren()) {
        if (child->getTag() == KEY_BACK_PANEL_TAG && child->isVisible()) front = child;
    }
    return front;
}

}  // namespace

MenuKeys* MenuKeys::create() { return eng::createAutoreleased(new MenuKeys()); }

MenuKeys::Use MenuKeys::useOf(KeyCode code) {
    for (const Binding& binding : kBindings) {
        if (binding.code == code) return binding.use;
    }
    return Use::NONE;
}

MenuKeys::~MenuKeys() {
    if (ring) ring->removeFromParent();
    eng::releaseAndNull(ring);
    eng::releaseAndNull(focused);
    eng::releaseAndNull(keyListener);
    eng::releaseAndNull(touchListener);
    eng::releaseAndNull(pointerListener);
}

void MenuKeys::onEnter() {
    Node::onEnter();
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    if (!keyListener) {
        keyListener = eng::EventListenerKeyboard::create();
        keyListener->retain();
        keyListener->onKeyPressed = [this](KeyCode code, eng::Event* event) {
            onKeyPressed(code, event);
        };
        keyListener->onKeyReleased = [this](KeyCode, eng::Event*) { onKeyReleased(); };
        touchListener = eng::EventListenerTouchOneByOne::create();
        touchListener->retain();
        // Sees every touch begin, takes none.
        touchListener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            hideFocus();
            return false;
        };
        pointerListener = eng::EventListenerPointer::create();
        pointerListener->retain();
        pointerListener->onMoved = [this](const eng::Vec2&, eng::Event*) { hideFocus(); };
    }
    for (eng::EventListener* listener : {static_cast<eng::EventListener*>(keyListener),
                                         static_cast<eng::EventListener*>(touchListener),
                                         static_cast<eng::EventListener*>(pointerListener)}) {
        if (!listener->isRegistered()) {
            dispatcher->addEventListenerWithFixedPriority(listener, kListenerPriority);
        }
    }
    scheduleUpdate();
    // A key let go in the frame it pressed (a page's) was heard by the scene before this
    // one: the scene it opened shows its focus all the same.
    lookForANewScreen();
}

void MenuKeys::onExit() {
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    for (eng::EventListener* listener : {static_cast<eng::EventListener*>(keyListener),
                                         static_cast<eng::EventListener*>(touchListener),
                                         static_cast<eng::EventListener*>(pointerListener)}) {
        if (listener && listener->isRegistered()) dispatcher->removeEventListener(listener);
    }
    Node::onExit();
}

eng::Node* MenuKeys::currentScreen() const {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || scene != getParent()) return nullptr;
    if (eng::Node* panel = frontPanel(scene)) return panel;
    GameLayer* game = GameLayer::getInstance();
    if (game && game->isRunning()) return nullptr;
    return scene;
}

bool MenuKeys::keysInUse = false;

void MenuKeys::onKeyPressed(KeyCode code, eng::Event* event) {
    keysInUse = true;
    const Use use = useOf(code);
    if (use == Use::NONE || !isRunning()) return;
    eng::Node* screen = currentScreen();
    if (!screen) return;
    event->stopPropagation();
    if (use == Use::BACK) {
        sendBackKey();
        return;
    }
    if (!focusShownOn(screen)) return;
    if (use == Use::PRESS) {
        press(screen);
        return;
    }
    static constexpr eng::FocusMove kMoves[] = {eng::FocusMove::UP, eng::FocusMove::DOWN,
                                                eng::FocusMove::LEFT, eng::FocusMove::RIGHT,
                                                eng::FocusMove::NEXT};
    const eng::FocusMove move = kMoves[static_cast<int>(use) - static_cast<int>(Use::UP)];
    eng::Node* next = eng::moveFocus(controlsOf(screen), focused, move);
    // With no button that way, up and down read on through a page that scrolls.
    if (next == focused && (use == Use::UP || use == Use::DOWN)) {
        if (auto* page = findScrollView(screen))
            page->scrollBy(use == Use::DOWN ? kScrollStep : -kScrollStep);
    }
    focusOn(next);
}

void MenuKeys::onKeyReleased() {
    // A key that opened a screen (the pause key, the back key) has let it come up by now.
    lookForANewScreen();
}

void MenuKeys::lookForANewScreen() {
    // Looked at in this frame's update, once the screen's first actions have set what it
    // shows (a panel's hidden side).
    if (!keysInUse || !isRunning()) return;
    scheduleOnce(
        [this](float) {
            eng::Node* screen = currentScreen();
            if (keysInUse && screen && !isFocusScreen(screen)) focusShownOn(screen);
        },
        0, kLookAgainKey);
}

void MenuKeys::update(float) {
    // A button that left the stage with its panel is not this case: the next key shows
    // the focus on what comes then.
    if (!keysInUse || !shown || !focused || !focused->isRunning()) return;
    if (eng::isVisibleWithAncestors(focused)) return;
    eng::Node* screen = currentScreen();
    if (!screen) return;
    // Mid-turn neither face may show a button yet: wait for the one that comes.
    const std::vector<eng::Node*> controls = controlsOf(screen);
    if (controls.empty()) return;
    noteFocusScreen(screen);
    focusOn(controls.front());
}

bool MenuKeys::focusShownOn(eng::Node* screen) {
    const std::vector<eng::Node*> controls = controlsOf(screen);
    const bool there = std::find(controls.begin(), controls.end(), focused) != controls.end();
    if (shown && there && isFocusScreen(screen)) return true;
    noteFocusScreen(screen);
    focusOn(controls.empty() ? nullptr : controls.front());
    return false;
}

// A panel that has gone may leave its place in memory to the next one: the screen is
// told apart by when it joined its parent too, which no two share.
void MenuKeys::noteFocusScreen(eng::Node* screen) {
    focusScreen = screen;
    focusScreenArrival = screen ? screen->getOrderOfArrival() : 0;
}

bool MenuKeys::isFocusScreen(const eng::Node* screen) const {
    return screen == focusScreen && screen && screen->getOrderOfArrival() == focusScreenArrival;
}

void MenuKeys::press(eng::Node* screen) {
    eng::Node* control = focused;
    if (!control) return;
    control->retain();
    eng::pressControl(control);
    control->release();
    // The press may have opened another screen (or panel): its first button takes the
    // focus at once, as keys are in use. Another scene's keys do that on their own.
    if (!isRunning()) return;
    eng::Node* now = currentScreen();
    if (!now) {
        hideFocus();  // the game's own keys from now on
    } else if (now != screen || !focused || !focused->isRunning()) {
        focusShownOn(now);
    }
}

void MenuKeys::focusOn(eng::Node* control) {
    if (ring) ring->removeFromParent();
    if (control != focused) {
        if (control) control->retain();
        eng::releaseAndNull(focused);
        focused = control;
        eng::releaseAndNull(ring);
    }
    shown = control != nullptr;
    if (!control) return;
    if (!ring) {
        const eng::Size size = control->getContentSize();
        // Round buttons and long ones get a round-ended ring, check boxes a rounded square;
        // a word that is its own button is given room round its letters.
        const bool box = dynamic_cast<eng::CheckBox*>(control) != nullptr;
        const bool word = dynamic_cast<eng::MenuItemLabel*>(control) != nullptr;
        const eng::Size around(size.width + (word ? 2 * kWordRoomX : 0),
                               size.height + (word ? 2 * kWordRoomY : 0));
        const float radius = box ? 12.0f : std::min(around.width, around.height) / 2;
        eng::Texture2D* texture =
            eng::Texture2D::create(ringPicture(around.width, around.height, radius));
        ring = eng::Sprite::createWithTexture(texture);
        if (!ring) return;
        ring->retain();
        ring->setName("focusRing");
        ring->setPosition({size.width / 2, size.height / 2});
    }
    control->addChild(ring, kRingZ);
}

eng::Node* MenuKeys::getFocused() const {
    return shown && focused && focused->isRunning() && eng::isVisibleWithAncestors(focused)
               ? focused
               : nullptr;
}

void MenuKeys::hideFocus() {
    keysInUse = false;
    focusScreen = nullptr;
    if (!shown) return;
    shown = false;
    if (ring) ring->removeFromParent();
}

void MenuKeys::forgetKeys() { keysInUse = false; }

std::vector<eng::Node*> MenuKeys::controlsOf(const eng::Node* screen) {
    std::vector<eng::Node*> controls = eng::focusableControls(screen);
    std::stable_partition(controls.begin(), controls.end(), [](const eng::Node* control) {
        return control->getTag() != PANEL_CLOSE_BUTTON_TAG;
    });
    return controls;
}

void MenuKeys::sendBackKey() {
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchKey(KeyCode::KEY_BACK, true);
    dispatcher->dispatchKey(KeyCode::KEY_BACK, false);
}
