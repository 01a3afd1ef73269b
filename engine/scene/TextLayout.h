#pragma once
// Line breaking for labels. Text is UTF-8; a line is never cut inside a
// character's byte sequence. Lines break at explicit "\n", then at spaces,
// and between any two CJK characters (ideographs, kana, hangul, full-width
// forms); closing punctuation such as "。" or "）" stays with the character
// before it. A word too wide for a line on its own is cut between characters.

#include <functional>
#include <string>
#include <vector>

namespace eng {

// Width in pixels of a piece of text as it would be drawn.
using MeasureText = std::function<int(const std::string& utf8)>;

// Splits text into lines no wider than maxWidth pixels (as measured), except
// where one character alone is wider. maxWidth <= 0 breaks at "\n" only.
// Spaces where a line wraps are dropped. Empty text gives no lines.
std::vector<std::string> breakLines(const std::string& text, float maxWidth,
                                    const MeasureText& measure);

// Byte length of the UTF-8 sequence starting at text[at]; 1 for a stray or
// broken byte, so walking text always advances and never splits a character.
std::size_t utf8SequenceLength(const std::string& text, std::size_t at);

}  // namespace eng
