// The browser build's input translation: page positions (0..1, y down) into design
// points (y up), the one finger followed, the mouse and the finger keeping each other
// out, KeyboardEvent.code names into engine key codes, and visibility changes.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "backend/Backend.h"
#include "backend/sdl/SdlEvents.h"
#include "backend/web/WebInput.h"
#include "core/KeyCode.h"

namespace {

using eng::KeyCode;
using eng::Vec2;
using eng::backend::InputEvent;
using eng::backend::WebInput;
using Phase = WebInput::Phase;
using Type = InputEvent::Type;

// Checks WebInput by feeding it raw browser events and inspecting the optional InputEvent it hands
// back, where an empty optional means the event was dropped. The translator keeps state between
// calls: which finger is followed, whether the mouse is pressed, whether the page is hidden. The
// order of calls inside a test is therefore part of what it checks, and a press left open changes
// the answers that follow. Key names go through the static keyCodeFor, which needs no instance,
// and key() builds its events on the same codes.
int code(KeyCode key) { return static_cast<int>(key); }

// A design size unlike the default one, so a forgotten size shows.
constexpr eng::Size kDesign{400, 800};

// GoogleTest constructs a new fixture for each test, so a finger or button left down at the end of
// one test cannot leak into the next.
class WebInputTest : public ::testing::Test {
protected:
    void SetUp() override { input.setDesignSize(kDesign); }

    // Returns void because the ASSERT macros need it. A failed ASSERT leaves this helper but not
    // the calling test, which carries on with its next line.
    static void expectTouch(const std::optional<InputEvent>& event, Type type, int touchId,
                            Vec2 point) {
        // Must come first, since the checks below dereference the optional.
        ASSERT_TRUE(event.has_value());
        EXPECT_EQ(event->type, type);
        EXPECT_EQ(event->touchId, touchId);
        EXPECT_FLOAT_EQ(event->point.x, point.x);
        EXPECT_FLOAT_EQ(event->point.y, point.y);
    }

    WebInput input;
};

// No output size is set here, so the whole page maps onto the design area: x is pageX * 400 and y
// is (1 - pageY) * 800. For (0.25, 0.75) that gives 100 and 0.25 * 800 = 200.
TEST_F(WebInputTest, PagePositionsBecomeDesignPointsWithYUp) {
    const struct {
        float pageX, pageY;
        Vec2 design;
    } cases[] = {
        {0, 0, {0, 800}},  // top-left of the canvas
        {1, 1, {400, 0}},  // bottom-right
        {0, 1, {0, 0}},    // bottom-left is the design origin
        {0.25f, 0.75f, {100, 200}},
        {0.5f, 0.125f, {200, 700}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pageX << "," << c.pageY);
        // The browser's finger id, 3 here, does not come through; the event carries the fixed
        // kFingerTouchId instead.
        expectTouch(input.finger(Phase::BEGAN, 3, c.pageX, c.pageY), Type::TOUCH_BEGAN,
                    WebInput::kFingerTouchId, c.design);
        // The finger has to be lifted before the mouse press below, because a finger that is down
        // shuts the mouse out. The mouse is released in turn so that the next case can begin with
        // a finger.
        expectTouch(input.finger(Phase::ENDED, 3, c.pageX, c.pageY), Type::TOUCH_ENDED,
                    WebInput::kFingerTouchId, c.design);
        expectTouch(input.mouse(Phase::BEGAN, c.pageX, c.pageY), Type::TOUCH_BEGAN,
                    WebInput::kMouseTouchId, c.design);
        expectTouch(input.mouse(Phase::ENDED, c.pageX, c.pageY), Type::TOUCH_ENDED,
                    WebInput::kMouseTouchId, c.design);
    }
}

TEST_F(WebInputTest, ANewDesignSizeScalesLaterPositions) {
    input.setDesignSize({750, 1334});
    // A quarter of the way down the page leaves three quarters below it: 0.75 * 1334 = 1000.5.
    expectTouch(input.mouse(Phase::BEGAN, 0.5f, 0.25f), Type::TOUCH_BEGAN, WebInput::kMouseTouchId,
                {375, 1000.5f});
}

TEST_F(WebInputTest, OnACanvasOfAnotherShapeTheDesignAreaIsLetterboxed) {
    input.setDesignSize({750, 1334});
    input.setOutputSize(1000, 600);  // the design area: 337 x 600 from x = 331
    // The expected values rest on the area being whole pixels. Page x 0.331 is pixel 331, the left
    // edge, and 0.668 is pixel 668 = 331 + 337, the right edge. Page x 0.1 is pixel 100, so (100 -
    // 331) * 750 / 337 is about -514.1: positions in the margin are neither clamped nor dropped.
    const struct {
        float pageX, pageY;
        Vec2 design;
    } cases[] = {
        {0.331f, 0, {0, 1334}},
        {0.668f, 1, {750, 0}},
        {0.1f, 0.5f, {-514.1f, 667}},  // in the left margin: outside the design area
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pageX << "," << c.pageY);
        auto began = input.mouse(Phase::BEGAN, c.pageX, c.pageY);
        ASSERT_TRUE(began);
        // The tolerance absorbs float error but is less than half a canvas pixel, which is about
        // 2.2 design points here, so an edge that is off by one pixel still fails.
        EXPECT_NEAR(began->point.x, c.design.x, 0.2f);
        EXPECT_NEAR(began->point.y, c.design.y, 0.2f);
        // Without this release the next case's BEGAN would be refused as a second press.
        ASSERT_TRUE(input.mouse(Phase::ENDED, c.pageX, c.pageY));
    }
}

TEST_F(WebInputTest, OnlyTheFirstFingerIsFollowedUntilItLifts) {
    expectTouch(input.finger(Phase::BEGAN, 7, 0.5f, 0.5f), Type::TOUCH_BEGAN, 1, {200, 400});
    EXPECT_FALSE(input.finger(Phase::BEGAN, 9, 0.1f, 0.1f)) << "a second finger";
    EXPECT_FALSE(input.finger(Phase::MOVED, 9, 0.2f, 0.2f));
    // The end of an ignored finger must not release the followed one; the move of finger 7 on the
    // next line proves that it did not.
    EXPECT_FALSE(input.finger(Phase::ENDED, 9, 0.2f, 0.2f));
    expectTouch(input.finger(Phase::MOVED, 7, 0.25f, 0.5f), Type::TOUCH_MOVED, 1, {100, 400});
    // The end carries its own position rather than the last move's: y goes from 400 to (1 - 0.25)
    // * 800 = 600.
    expectTouch(input.finger(Phase::ENDED, 7, 0.25f, 0.25f), Type::TOUCH_ENDED, 1, {100, 600});

    EXPECT_FALSE(input.finger(Phase::MOVED, 7, 0.5f, 0.5f)) << "the lifted finger is gone";
    EXPECT_FALSE(input.finger(Phase::ENDED, 7, 0.5f, 0.5f));
    // Finger 9 was refused earlier and becomes the followed one through a new BEGAN. It reports
    // the same touch id 1 as finger 7 did, so the game sees one continuing touch slot.
    expectTouch(input.finger(Phase::BEGAN, 9, 0, 0), Type::TOUCH_BEGAN, 1, {0, 800});
    expectTouch(input.finger(Phase::MOVED, 9, 1, 0), Type::TOUCH_MOVED, 1, {400, 800});
}

TEST_F(WebInputTest, AFingerNeverSeenDownGivesNothing) {
    for (Phase phase : {Phase::MOVED, Phase::ENDED, Phase::CANCELLED}) {
        EXPECT_FALSE(input.finger(phase, 4, 0.5f, 0.5f)) << static_cast<int>(phase);
    }
    // Shows that the stray phases left no state behind that would block a real press with the same
    // id.
    expectTouch(input.finger(Phase::BEGAN, 4, 0.5f, 0.5f), Type::TOUCH_BEGAN, 1, {200, 400});
}

TEST_F(WebInputTest, ACancelEndsTheFollowedFinger) {
    ASSERT_TRUE(input.finger(Phase::BEGAN, 2, 0.5f, 0.5f));
    EXPECT_FALSE(input.finger(Phase::CANCELLED, 5, 0.5f, 0.5f)) << "not the followed finger";
    expectTouch(input.finger(Phase::CANCELLED, 2, 0.5f, 0.5f), Type::TOUCH_CANCELLED, 1,
                {200, 400});
    EXPECT_FALSE(input.finger(Phase::MOVED, 2, 0.5f, 0.5f));
    EXPECT_TRUE(input.finger(Phase::BEGAN, 5, 0.5f, 0.5f)) << "the next finger is followed";
    // Finger 5 must be up before the mouse is tried, or the press below would be ignored for
    // another reason than the cancel under test.
    ASSERT_TRUE(input.finger(Phase::ENDED, 5, 0.5f, 0.5f));
    EXPECT_TRUE(input.mouse(Phase::BEGAN, 0.5f, 0.5f)) << "and so is the mouse";
}

// A hover is no touch; the game only hears that the mouse moved.
void expectHover(const std::optional<InputEvent>& event) {
    ASSERT_TRUE(event.has_value());
    // Only the type is checked, so the touch id and point of a hover are left open by these tests.
    EXPECT_EQ(event->type, Type::POINTER_MOVED);
}

TEST_F(WebInputTest, TheMouseIsATouchOnlyWhilePressed) {
    expectHover(input.mouse(Phase::MOVED, 0.5f, 0.5f));
    EXPECT_FALSE(input.mouse(Phase::ENDED, 0.5f, 0.5f)) << "a release pressed outside";
    EXPECT_FALSE(input.mouse(Phase::CANCELLED, 0.5f, 0.5f));

    expectTouch(input.mouse(Phase::BEGAN, 0.5f, 0.5f), Type::TOUCH_BEGAN, 0, {200, 400});
    // The refused press must leave the first one in force, which the TOUCH_MOVED that follows
    // confirms.
    EXPECT_FALSE(input.mouse(Phase::BEGAN, 0.5f, 0.5f)) << "a second press before a release";
    expectTouch(input.mouse(Phase::MOVED, 0.75f, 0.5f), Type::TOUCH_MOVED, 0, {300, 400});
    expectTouch(input.mouse(Phase::ENDED, 0.75f, 0.5f), Type::TOUCH_ENDED, 0, {300, 400});
    expectHover(input.mouse(Phase::MOVED, 0.5f, 0.5f));
    EXPECT_FALSE(input.mouse(Phase::ENDED, 0.5f, 0.5f));

    ASSERT_TRUE(input.mouse(Phase::BEGAN, 0.5f, 0.5f));
    // A cancel clears the pressed state just as a release does, so the next move is a hover again.
    expectTouch(input.mouse(Phase::CANCELLED, 0.5f, 0.5f), Type::TOUCH_CANCELLED, 0, {200, 400});
    expectHover(input.mouse(Phase::MOVED, 0.5f, 0.5f));
}

TEST_F(WebInputTest, TheMouseIsIgnoredWhileAFingerIsDown) {
    ASSERT_TRUE(input.finger(Phase::BEGAN, 1, 0.5f, 0.5f));
    EXPECT_FALSE(input.mouse(Phase::BEGAN, 0.1f, 0.1f));
    // Even the hover is held back while a finger is down, although the same move with no finger
    // gives POINTER_MOVED.
    EXPECT_FALSE(input.mouse(Phase::MOVED, 0.2f, 0.2f));
    EXPECT_TRUE(input.finger(Phase::MOVED, 1, 0.6f, 0.6f)) << "the finger still has the touch";
    ASSERT_TRUE(input.finger(Phase::ENDED, 1, 0.6f, 0.6f));
    // The press made while the finger was down was never a touch, nor is its end.
    expectHover(input.mouse(Phase::MOVED, 0.2f, 0.2f));
    EXPECT_FALSE(input.mouse(Phase::ENDED, 0.2f, 0.2f));
    expectTouch(input.mouse(Phase::BEGAN, 0.5f, 0.5f), Type::TOUCH_BEGAN, 0, {200, 400});
}

TEST_F(WebInputTest, AFingerIsIgnoredWhileTheMouseIsPressed) {
    ASSERT_TRUE(input.mouse(Phase::BEGAN, 0.5f, 0.5f));
    EXPECT_FALSE(input.finger(Phase::BEGAN, 1, 0.1f, 0.1f));
    // The refused finger was never recorded, so its later phases are dropped by its id as well as
    // by the pressed mouse.
    EXPECT_FALSE(input.finger(Phase::MOVED, 1, 0.2f, 0.2f));
    EXPECT_FALSE(input.finger(Phase::ENDED, 1, 0.2f, 0.2f));
    EXPECT_TRUE(input.mouse(Phase::MOVED, 0.6f, 0.6f)) << "the mouse still has the touch";
    ASSERT_TRUE(input.mouse(Phase::ENDED, 0.6f, 0.6f));
    // The same finger id is accepted once it begins anew after the mouse is released; an earlier
    // refusal does not bar it.
    expectTouch(input.finger(Phase::BEGAN, 1, 0.5f, 0.5f), Type::TOUCH_BEGAN, 1, {200, 400});
}

TEST(WebInputKeysTest, LettersAndDigitsMapToTheirEngineCodes) {
    for (char c = 'A'; c <= 'Z'; ++c) {
        // Relies on the letter codes being consecutive in KeyCode: "KeyC" must give KEY_A + 2. The
        // digits below rely on the same order from KEY_0.
        EXPECT_EQ(WebInput::keyCodeFor(std::string("Key") + c), code(KeyCode::KEY_A) + (c - 'A'))
            << c;
    }
    for (char c = '0'; c <= '9'; ++c) {
        EXPECT_EQ(WebInput::keyCodeFor(std::string("Digit") + c), code(KeyCode::KEY_0) + (c - '0'))
            << c;
    }
}

// Several names may share one code: both Enter keys give KEY_ENTER, while Escape, Backspace and
// BrowserBack all act as the back key.
TEST(WebInputKeysTest, NamedKeysMapToTheirEngineCodes) {
    const struct {
        const char* name;
        KeyCode key;
    } cases[] = {
        {"ArrowLeft", KeyCode::KEY_LEFT_ARROW}, {"ArrowRight", KeyCode::KEY_RIGHT_ARROW},
        {"ArrowUp", KeyCode::KEY_UP_ARROW},     {"ArrowDown", KeyCode::KEY_DOWN_ARROW},
        {"Space", KeyCode::KEY_SPACE},          {"Enter", KeyCode::KEY_ENTER},
        {"NumpadEnter", KeyCode::KEY_ENTER},    {"Tab", KeyCode::KEY_TAB},
        {"Escape", KeyCode::KEY_BACK},          {"Backspace", KeyCode::KEY_BACK},
        {"BrowserBack", KeyCode::KEY_BACK},
    };
    for (const auto& c : cases) EXPECT_EQ(WebInput::keyCodeFor(c.name), code(c.key)) << c.name;
    // Pins the number itself. The loop above compares against the enum, so it would still pass if
    // KEY_BACK were renumbered.
    EXPECT_EQ(WebInput::keyCodeFor("Escape"), 6) << "the back key's code";
}

// The page names the buttons of the Gamepad API's standard layout; each must give
// what the same button of a controller gives on the desktop.
TEST(WebInputKeysTest, GamepadButtonsMapAsTheDesktopMapsAController) {
    const struct {
        const char* name;
        SDL_GameControllerButton button;
    } cases[] = {
        {"GamepadLeft", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {"GamepadRight", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {"GamepadUp", SDL_CONTROLLER_BUTTON_DPAD_UP},
        {"GamepadDown", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {"GamepadA", SDL_CONTROLLER_BUTTON_A},
        {"GamepadB", SDL_CONTROLLER_BUTTON_B},
        {"GamepadX", SDL_CONTROLLER_BUTTON_X},
        {"GamepadY", SDL_CONTROLLER_BUTTON_Y},
        {"GamepadStart", SDL_CONTROLLER_BUTTON_START},
        {"GamepadBack", SDL_CONTROLLER_BUTTON_BACK},
    };
    for (const auto& c : cases) {
        int desktop = eng::backend::keyCodeForButton(static_cast<Uint8>(c.button));
        // Without this check a button unmapped on both sides would pass, since 0 equals 0.
        EXPECT_NE(desktop, 0) << c.name;
        EXPECT_EQ(WebInput::keyCodeFor(c.name), desktop) << c.name;
    }
}

TEST(WebInputKeysTest, UnknownNamesAndNearMissesHaveNoCode) {
    // The characters @ and [ sit just outside A to Z in ASCII, and / and : just outside 0 to 9, so
    // they catch a range check that is off by one. The other entries vary length, letter case and
    // surrounding whitespace, and the last ends in a two-byte UTF-8 letter.
    for (const char* name :
         {"",        "Key",    "KeyAB",     "Keya",    "keya",       "Key@",
          "Key[",    "Key1",   "Digit",     "Digit10", "DigitA",     "Digit/",
          "Digit:",  "digit1", "KeyA ",     " KeyA",   "ArrowLeft2", "arrowleft",
          "Enter\n", "Esc",    "ShiftLeft", "Numpad5", "F1",         "Key\xc3\x84"}) {
        EXPECT_EQ(WebInput::keyCodeFor(name), 0) << '"' << name << '"';
    }
    // A name cut short inside a longer buffer is read only as far as its length.
    EXPECT_EQ(WebInput::keyCodeFor(std::string_view("KeyAB", 4)), code(KeyCode::KEY_A));
}

TEST(WebInputKeysTest, KeyEventsCarryTheCodeAndDropRepeatsAndUnknownKeys) {
    WebInput input;
    std::optional<InputEvent> down = input.key("ArrowLeft", true, false);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->type, Type::KEY_DOWN);
    EXPECT_EQ(down->keyCode, code(KeyCode::KEY_LEFT_ARROW));
    EXPECT_FALSE(input.key("ArrowLeft", true, true)) << "the browser's auto-repeat";
    // The release still produces its event after the repeat was dropped, so the game is not left
    // with a key held down.
    std::optional<InputEvent> up = input.key("ArrowLeft", false, false);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->type, Type::KEY_UP);
    EXPECT_EQ(up->keyCode, code(KeyCode::KEY_LEFT_ARROW));
    // A name whose code is 0 yields no event in either direction, so the game never receives key
    // code 0 from here.
    EXPECT_FALSE(input.key("ShiftLeft", true, false));
    EXPECT_FALSE(input.key("ShiftLeft", false, false));
}

TEST(WebInputVisibilityTest, OnlyAChangeOfVisibilityIsAnEvent) {
    WebInput input;
    // The steps run in order on one WebInput, and each expectation depends on the state left by
    // the step before. The first row shows that a new instance counts as visible: hidden = false
    // is no change.
    const struct {
        bool hidden;
        std::optional<Type> event;
    } steps[] = {
        {false, std::nullopt},  // shown at the start
        {true, Type::BACKGROUND}, {true, std::nullopt},     {false, Type::FOREGROUND},
        {false, std::nullopt},    {true, Type::BACKGROUND},
    };
    int index = 0;
    for (const auto& s : steps) {
        std::optional<InputEvent> event = input.visibility(s.hidden);
        // Asserting that both optionals agree makes the dereference of s.event below valid
        // whenever event holds a value.
        ASSERT_EQ(event.has_value(), s.event.has_value()) << "step " << index;
        if (event) {
            EXPECT_EQ(event->type, *s.event) << "step " << index;
        }
        ++index;
    }
}

}  // namespace
