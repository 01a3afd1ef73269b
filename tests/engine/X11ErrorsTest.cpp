// The X server's error replies as our handler takes them: the game's window found gone
// ends the run once, anything else is said once and the run goes on; every line it writes
// carries the game's prefix. (scripts/reliability/kill-display.py --close-window destroys
// a real window from outside.)

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "backend/sdl/X11Errors.h"

namespace {

using eng::backend::X11Errors;

constexpr unsigned long kWindow = 0x400002;
constexpr int kBadWindow = 3, kBadDrawable = 9, kBadMatch = 8, kBadValue = 2;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(X11ErrorsTest, TheWindowGoneEndsTheRunOnceAndOtherRefusalsDoNot) {
    struct Case {
        const char* what;
        int code;
        unsigned long resource;
        bool gone;
    };
    const Case cases[] = {
        {"a request on the window, destroyed", kBadWindow, kWindow, true},
        {"a picture put on the window, destroyed", kBadDrawable, kWindow, true},
        {"another window gone", kBadWindow, kWindow + 1, false},
        {"a mismatch on the window", kBadMatch, kWindow, false},
        {"a bad value", kBadValue, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        X11Errors::setWindow(kWindow);
        testing::internal::CaptureStderr();
        X11Errors::onError(c.code, c.resource, 4, 0, "some text");
        X11Errors::onError(c.code, c.resource, 4, 0, "some text");  // the same again
        const std::vector<std::string> said = linesOf(testing::internal::GetCapturedStderr());
        EXPECT_EQ(X11Errors::windowGonePending(), c.gone);
        EXPECT_EQ(X11Errors::takeWindowGone(), c.gone);
        EXPECT_FALSE(X11Errors::takeWindowGone()) << "taken once";
        EXPECT_LE(said.size(), 1u);
        for (const std::string& line : said) EXPECT_EQ(line.rfind("cubetumble: ", 0), 0u) << line;
    }
    X11Errors::setWindow(0UL);
}

TEST(X11ErrorsTest, TheWindowsOwnDestructionAfterItWentIsNotASecondEnd) {
    X11Errors::setWindow(kWindow);
    testing::internal::CaptureStderr();
    X11Errors::onError(kBadWindow, kWindow, 131, 55, "BadWindow");
    ASSERT_TRUE(X11Errors::takeWindowGone());
    X11Errors::onError(kBadWindow, kWindow, 4, 0, "BadWindow");  // the run's end destroys it
    const std::vector<std::string> said = linesOf(testing::internal::GetCapturedStderr());
    EXPECT_FALSE(X11Errors::windowGonePending());
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("closed from outside"), std::string::npos) << said[0];
    // A new window starts afresh.
    X11Errors::setWindow(kWindow + 7);
    testing::internal::CaptureStderr();
    X11Errors::onError(kBadWindow, kWindow + 7, 4, 0, "BadWindow");
    EXPECT_EQ(linesOf(testing::internal::GetCapturedStderr()).size(), 1u);
    EXPECT_TRUE(X11Errors::takeWindowGone());
    X11Errors::setWindow(0UL);
}

}  // namespace
