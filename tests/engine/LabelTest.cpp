// Line breaking on a fake font (10 px a character), then real labels drawn
// offscreen with the game's font: fill inside, outline around, wrapping, left
// alignment, CJK text, and a missing font that shows nothing.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "OffscreenStage.h"
#include "backend/Backend.h"
#include "core/Director.h"
#include "scene/Label.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "scene/TextLayout.h"

namespace {

using eng::Color4B;
using eng::backend::Image;
using Lines = std::vector<std::string>;

// 10 px per code point: counts every byte that does not continue a sequence.
int tenPerCharacter(const std::string& s) {
    int n = 0;
    // A continuing byte has 10 as its top two bits. The two bytes of "é", C3 and A9, thus count
    // once and give 10 px, and a stray FF counts as a character of its own.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return 10 * n;
}

// A maxWidth of 0 sets no limit, so only the newlines in the text break it.
struct BreakCase {
    const char* name;
    std::string text;
    float maxWidth;
    Lines expected;
};

// Widths are easiest read as characters, 10 px each. At 30, "一二三。四五" would fit three and start the
// next line with the full stop, so 三 goes down with it: 一二, then 三。四, then 五. At 80, "hello" and
// its three spaces fill the line exactly, and the spaces vanish at the wrap. At 5 not even one
// character fits, yet each line still takes one, so breaking always moves forward.
const BreakCase kBreakCases[] = {
    {"no limit keeps the line", "hello world", 0, {"hello world"}},
    {"explicit breaks only", "one\ntwo", 0, {"one", "two"}},
    {"empty line kept", "a\n\nb", 0, {"a", "", "b"}},
    {"windows line ends", "ab\r\ncd", 0, {"ab", "cd"}},
    {"empty text", "", 100, {}},
    {"break at a space", "hello world", 60, {"hello", "world"}},
    {"greedy fill", "the quick brown fox", 100, {"the quick", "brown fox"}},
    {"spaces at a wrap dropped", "hello   world", 80, {"hello", "world"}},
    {"leading spaces kept", "  ab cd", 50, {"  ab", "cd"}},
    {"long word cut", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
    {"long word after a short one", "ab abcdefgh", 40, {"ab", "abcd", "efgh"}},
    {"narrower than a character", "abc", 5, {"a", "b", "c"}},
    {"newline and wrap", "aaa bbb\nccc", 50, {"aaa", "bbb", "ccc"}},
    {"ideographs break anywhere", "一二三四五六", 30, {"一二三", "四五六"}},
    {"hangul breaks anywhere", "가나다라", 20, {"가나", "다라"}},
    {"full stop never starts a line", "一二三。四五", 30, {"一二", "三。四", "五"}},
    {"comma and bang stay behind", "一二，三！", 20, {"一", "二，", "三！"}},
    {"brackets hold their contents", "一二（三）", 30, {"一二", "（三）"}},
    {"latin word inside cjk", "用Cube玩", 50, {"用Cube", "玩"}},
    {"two-byte characters never split", "ééééé", 20, {"éé", "éé", "é"}},
    {"stray byte is one character",
     "\xff"
     "abc",
     20,
     {"\xff"
      "a",
      "bc"}},
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of BreakCase. A
// failure then shows the case's name in place of the raw bytes of the struct.
void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class BreakLinesTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakLinesTest, Breaks) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(eng::breakLines(c.text, c.maxWidth, tenPerCharacter), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BreakLinesTest, ::testing::ValuesIn(kBreakCases),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "empty
                             // line kept" becomes empty_line_kept. Two cases whose names differ
                             // only in punctuation would clash and be refused.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // The cast matters because isalnum is undefined for a negative
                                 // char.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

// Breaking drops the spaces at a wrap, so the joined lines can match the text only once the spaces
// are taken out of both.
std::string withoutSpaces(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c != ' ') out += c;
    }
    return out;
}

// Whatever the width, no line is too wide and no character is lost or repeated.
TEST(BreakLines, KeepsEveryCharacterAndFitsEveryWidth) {
    // Mixes words parted by spaces, scripts that break between characters, and a last word of 20
    // letters, 200 px, that has to be cut at every width below the largest.
    const std::string text =
        "Clear rows to score, 连消得分更高！ 줄을 지우면 점수가 올라갑니다. supercalifragilistic";
    // The smallest width is exactly one character. Anything narrower would still get one character
    // a line, and the width check below would fail.
    for (float width : {10.0f, 35.0f, 60.0f, 95.0f, 200.0f}) {
        SCOPED_TRACE(width);
        std::string joined;
        for (const std::string& line : eng::breakLines(text, width, tenPerCharacter)) {
            EXPECT_LE(tenPerCharacter(line), width) << line;
            joined += line;
        }
        EXPECT_EQ(withoutSpaces(joined), withoutSpaces(text));
    }
}

// --- labels drawn offscreen ------------------------------------------------------

const char* const kFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
// The three colours lie far apart so that a pixel can be sorted by colour alone. Change one and
// the limits in the functions below must follow, though isBackground reads its own from
// kBackground.
constexpr Color4B kBackground{20, 20, 20, 255};
constexpr Color4B kFill{255, 230, 0, 255};
constexpr Color4B kOutline{0, 0, 255, 255};

bool isBackground(Color4B c) {
    return std::abs(c.r - kBackground.r) <= 2 && std::abs(c.g - kBackground.g) <= 2 &&
           std::abs(c.b - kBackground.b) <= 2;
}
// Only nearly pure colour counts. A pixel at a glyph's edge, halfway between fill and background
// at about 137, 125, 10, is neither fill nor background nor outline.
bool isFill(Color4B c) { return c.r > 200 && c.g > 180 && c.b < 60; }
bool isOutline(Color4B c) { return c.b > 200 && c.r < 60 && c.g < 60; }

// A label's box in frame pixels (rows from the top), with its lower-left at position.
struct Box {
    // The right and bottom edges are outside: with left 100 and width 50, x runs from 100 to 149.
    // A margin widens the box by that many pixels on all four sides.
    int left, top, width, height;
    bool contains(int x, int y, int margin = 0) const {
        return x >= left - margin && x < left + width + margin && y >= top - margin &&
               y < top + height + margin;
    }
};

class LabelTest : public ::testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test's body, so no test goes on with a
    // stage that reported an error or with a null scene_.
    void SetUp() override {
        ASSERT_TRUE(stage_.error().empty()) << stage_.error();
        scene_ = stage_.scene();
    }
    eng::Label* addLabel(const std::string& text, eng::Vec2 lowerLeft, float size = 32) {
        // The anchor at 0, 0 makes the position the label's lower-left corner, which boxOf depends
        // on.
        eng::Label* label = eng::Label::createWithTTF(text, kFont, size);
        label->setAnchorPoint({0, 0});
        label->setPosition(lowerLeft);
        scene_->addChild(label);
        return label;
    }
    Image draw() { return stage_.draw(); }
    // Label positions count up from the bottom and frame rows down from the top. In a frame 1000
    // high, a label at y 300 and 100 tall starts at row 600. The casts drop fractions, so an edge
    // may be a pixel off, and checks against the box need some slack.
    static Box boxOf(const eng::Label& label, const Image& frame) {
        eng::Size size = label.getContentSize();
        return {static_cast<int>(label.getPositionX()),
                frame.height - static_cast<int>(label.getPositionY() + size.height),
                static_cast<int>(size.width), static_cast<int>(size.height)};
    }
    // GoogleTest builds a new fixture for each test, so each one starts with its own stage. Giving
    // it kBackground is what lets isBackground recognise pixels no label has touched.
    testsupport::OffscreenStage stage_{kBackground};
    eng::Scene* scene_ = nullptr;
};

TEST_F(LabelTest, OutlinedWrappedTextStaysInItsBoxAndStartsEachLineAtTheLeft) {
    constexpr int kOutlineWidth = 3;
    eng::Label* label = addLabel("The quick brown fox jumps over the lazy dog", {100, 300});
    label->setTextColor(kFill);
    label->enableOutline(kOutline, kOutlineWidth);
    label->setMaxLineWidth(200);

    const auto lines = label->getLines().size();
    ASSERT_GE(lines, 3u);
    const int lineSkip = label->getLineHeight();
    // The outline adds its width once above and once below the whole block, not to every line:
    // three lines of 40 would make 126.
    EXPECT_NEAR(label->getContentSize().height, lines * lineSkip + 2 * kOutlineWidth, 2);
    // The wrapping limit holds for the text alone; the outline comes on top of it, so 206 is the
    // most allowed.
    EXPECT_LE(label->getContentSize().width, 200 + 2 * kOutlineWidth);

    Image frame = draw();
    ASSERT_FALSE(frame.empty());
    Box box = boxOf(*label, frame);
    int fill = 0, outline = 0, fillTouchingBackground = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            Color4B c = frame.pixel(x, y);
            // The margin of one pixel absorbs the fractions boxOf cuts off.
            if (!box.contains(x, y, 1)) {
                ASSERT_TRUE(isBackground(c)) << "ink outside the label at " << x << "," << y;
                continue;
            }
            outline += isOutline(c);
            if (!isFill(c)) continue;
            ++fill;
            // Looks at the pixel and its eight neighbours. A single background pixel among them
            // means the fill shows through a gap in its outline.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    fillTouchingBackground += isBackground(frame.pixel(x + dx, y + dy));
        }
    }
    // Without a least amount of ink the gap count below would be zero, and pass, on an empty
    // picture.
    EXPECT_GT(fill, 500);
    EXPECT_GT(outline, fill / 2);
    EXPECT_EQ(fillTouchingBackground, 0) << "the outline must surround the fill";

    // The middle of each line's band: its leftmost ink is at the label's left edge.
    for (std::size_t i = 0; i < lines; ++i) {
        // Starts past any column, so a band with no ink at all fails the check below. The scan of
        // each row stops at the leftmost ink found so far, so the value can only shrink.
        int leftmost = frame.width;
        // Skips the outline and a quarter of the line, then looks at half a line's height, to keep
        // the neighbouring lines' ink out. With a line height of 40, the second line is searched
        // from row 53 to row 72 of the box.
        int bandTop = box.top + static_cast<int>(i) * lineSkip + kOutlineWidth + lineSkip / 4;
        for (int y = bandTop; y < bandTop + lineSkip / 2; ++y)
            for (int x = box.left; x < box.left + box.width && x < leftmost; ++x)
                if (!isBackground(frame.pixel(x, y))) leftmost = x;
        EXPECT_LE(leftmost - box.left, 6) << "line " << i << ": " << label->getLines()[i];
    }
}

TEST_F(LabelTest, OutlineWidensTheLabelByItsMarginOnEverySide) {
    eng::Label* label = addLabel("Score 1200", {100, 300});
    eng::Size plain = label->getContentSize();
    ASSERT_GT(plain.width, 0);
    label->enableOutline(kOutline, 4);
    EXPECT_EQ(label->getContentSize(), eng::Size(plain.width + 8, plain.height + 8));
    label->enableOutline(kOutline, 0);  // width 0 means no outline
    EXPECT_EQ(label->getContentSize(), plain);
    // Outlined again first, so that disableOutline has a margin to take away; the line before had
    // already left the label plain.
    label->enableOutline(kOutline, 4);
    label->disableOutline();
    EXPECT_EQ(label->getContentSize(), plain);
}

// The short first line sits left, centred or right over the long second one.
TEST_F(LabelTest, AlignmentPlacesShortLinesInTheBox) {
    // The fraction is the share of the box's free width that should lie to the left of the short
    // line's ink.
    struct Case {
        eng::TextHAlignment align;
        float expectedCentreFraction;
    };
    for (Case c : {Case{eng::TextHAlignment::LEFT, 0.0f}, Case{eng::TextHAlignment::CENTER, 0.5f},
                   Case{eng::TextHAlignment::RIGHT, 1.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.align));
        eng::Label* label = addLabel("ii\nWWWWWWWW", {100, 300});
        label->setAlignment(c.align);
        Image frame = draw();
        Box box = boxOf(*label, frame);
        // These start crossed over, so if the first line shows no ink, maxX stays below minX and
        // the assertion after the loops stops the test.
        int minX = frame.width, maxX = -1;
        for (int y = box.top; y < box.top + label->getLineHeight(); ++y)
            for (int x = box.left; x < box.left + box.width; ++x)
                if (!isBackground(frame.pixel(x, y))) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        ASSERT_GE(maxX, minX);
        int inkWidth = maxX - minX;
        // In a box 300 wide with 20 of ink, 280 is free, so the ink should start 0, 140 or 280
        // from the left edge. The tolerance covers the blank that a glyph keeps at its sides.
        float expected = box.left + c.expectedCentreFraction * (box.width - inkWidth);
        EXPECT_NEAR(minX, expected, 6);
        // All three labels stand in the same place; one left behind would add its ink to the next
        // case's measurement.
        label->removeFromParent();
    }
}

TEST_F(LabelTest, TextTooLongForItsLabelIsCutWithAnEllipsis) {
    // The ellipsis is one character but three bytes in UTF-8, so the check compares the line's
    // last bytes, after making sure the line is long enough to hold them.
    const std::string ellipsis = "\u2026";
    auto endsInEllipsis = [&](const std::string& line) {
        return line.size() >= ellipsis.size() &&
               line.compare(line.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
    };
    const std::string endless(100000, 'W');
    // At 22 bytes a copy, 909 copies make 19998, still short of 20000, so the text ends up as 910
    // copies and 20020 bytes.
    const std::string sentence = "a few words that wrap ";
    std::string manyWords;
    while (manyWords.size() < 20000) manyWords += sentence;
    // The cases meet different limits: the width of a single line, the 256 lines a label may have,
    // and the height of a fixed box. A box and a wrap width are not combined.
    const struct {
        const char* name;
        std::string text;
        float box;  // a fixed box of this size a side; 0 for none
        float wrap;
        std::size_t mostLines;
    } cases[] = {
        {"one endless line", endless, 0, 0, 1},
        {"an endless word in a wrapping label", endless, 0, 300, 256},
        {"more lines than a box holds", manyWords, 200, 0, 5},
        {"more lines than any label shows", manyWords, 0, 300, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Label* label = eng::Label::createWithTTF(c.text, kFont, 32, eng::Size(c.box, c.box));
        ASSERT_NE(label, nullptr);
        scene_->addChild(label);
        if (c.wrap > 0) label->setMaxLineWidth(c.wrap);
        const std::vector<std::string>& lines = label->getLines();
        // The last line is read next, and back() on an empty list is undefined.
        ASSERT_FALSE(lines.empty());
        EXPECT_LE(lines.size(), c.mostLines);
        EXPECT_TRUE(endsInEllipsis(lines.back())) << lines.back().substr(0, 40);
        // The limits hold however long the text is: 100000 letters on one line must not make a
        // label wider than 4096 and a little slack.
        EXPECT_LE(label->getContentSize().width, 4096 + 64);
        EXPECT_LE(label->getContentSize().height, 256.0f * label->getLineHeight() + 64);
        label->removeFromParent();
    }
    // The other side of the rule: text with room enough keeps its single line unchanged, with no
    // ellipsis.
    eng::Label* fits = addLabel("Paused", {10, 10});
    ASSERT_EQ(fits->getLines().size(), 1u);
    EXPECT_EQ(fits->getLines()[0], "Paused");
}

TEST_F(LabelTest, MissingFontGivesAnEmptyLabelThatDrawsNothing) {
    eng::Label* label = eng::Label::createWithTTF("Hello", "fonts/no_such_font.ttf", 32);
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->hasFont());
    EXPECT_EQ(label->getContentSize(), eng::Size());
    // Neither new text nor an outline may give the label a size. With an outline of 2, a margin
    // added regardless of the font would show as 4 by 4.
    label->setString("Still nothing");
    label->enableOutline(kOutline, 2);
    EXPECT_EQ(label->getContentSize(), eng::Size());
    scene_->addChild(label);
    Image frame = draw();
    for (int y = 0; y < frame.height; y += 7)
        for (int x = 0; x < frame.width; x += 7) ASSERT_TRUE(isBackground(frame.pixel(x, y)));
}

TEST_F(LabelTest, ChineseAndKoreanRenderAndWrap) {
    for (const char* text : {"方块掉落，消除整行得分！", "블록을 쌓아 줄을 지우세요"}) {
        SCOPED_TRACE(text);
        eng::Label* label = addLabel(text, {100, 600});
        label->setTextColor(kFill);
        // Wider than 100 on one line, so the limit set next really has to break it.
        EXPECT_GT(label->getContentSize().width, 100);
        label->setMaxLineWidth(100);
        EXPECT_GE(label->getLines().size(), 2u);
        // With no outline there is no margin to allow for, so the limit holds as it stands.
        EXPECT_LE(label->getContentSize().width, 100);
        Image frame = draw();
        Box box = boxOf(*label, frame);
        int fill = 0;
        for (int y = box.top; y < box.top + box.height; ++y)
            for (int x = box.left; x < box.left + box.width; ++x) fill += isFill(frame.pixel(x, y));
        // The size checks above could pass without anything being drawn; this one asks for real
        // ink in the label's own colour.
        EXPECT_GT(fill, 200);
        label->removeFromParent();
    }
}

}  // namespace
