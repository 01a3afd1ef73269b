#include "scene/TextLayout.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace eng {

namespace {

struct CodePoint {
    std::string bytes;
    char32_t value = 0;
};

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::vector<CodePoint> decode(const std::string& text) {
    std::vector<CodePoint> out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = utf8SequenceLength(text, at);
        auto lead = static_cast<unsigned char>(text[at]);
        char32_t value = lead;
        if (length > 1) {
            value = lead & (0x7F >> length);
            for (std::size_t i = 1; i < length; ++i) {
                value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
            }
        }
        out.push_back({text.substr(at, length), value});
        at += length;
    }
    return out;
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t'; }

// Scripts written without spaces: a line may end after any of their characters.
bool isCjk(char32_t c) {
    struct Range {
        char32_t first, last;
    };
    static constexpr std::array<Range, 6> kRanges{{{0x1100, 0x11FF},
                                                   {0x3000, 0x9FFF},
                                                   {0xAC00, 0xD7AF},
                                                   {0xF900, 0xFAFF},
                                                   {0xFF00, 0xFFEF},
                                                   {0x20000, 0x2FFFF}}};
    return std::any_of(kRanges.begin(), kRanges.end(),
                       [c](const Range& r) { return c >= r.first && c <= r.last; });
}

bool isOneOf(char32_t c, std::initializer_list<char32_t> set) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

// Closing punctuation and small kana look broken at the start of a line.
bool neverStartsLine(char32_t c) {
    return isOneOf(c, {U'、', U'。', U'，', U'！', U'？', U'）', U'．', U'：', U'；', U'」', U'』',
                       U'】', U'〉', U'》', U'〕', U'］', U'｝', U'％', U'ー', U'…',  U'”',  U'’',
                       U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ァ',
                       U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ',
                       U',',  U'.',  U'!',  U'?',  U';',  U':',  U')',  U']',  U'}',  U'%'});
}

// Opening brackets belong with what follows them.
bool neverEndsLine(char32_t c) {
    return isOneOf(c, {U'（', U'「', U'『', U'【', U'〈', U'《', U'〔', U'［', U'｛', U'“', U'‘',
                       U'(', U'[', U'{'});
}

bool mayBreakBetween(char32_t before, char32_t after) {
    return (isCjk(before) || isCjk(after)) && !neverStartsLine(after) && !neverEndsLine(before);
}

// A run of text that is never cut unless it is wider than a line on its own,
// with the spaces in front of it (dropped when the piece starts a wrapped line).
struct Piece {
    std::string gap;
    std::string text;
};

struct Paragraph {
    std::vector<Piece> pieces;
    std::string trailingGap;
};

Paragraph splitIntoPieces(const std::string& paragraph) {
    Paragraph out;
    Piece current;
    char32_t previous = 0;
    for (const CodePoint& cp : decode(paragraph)) {
        bool space = isSpace(cp.value);
        bool breakHere = space || mayBreakBetween(previous, cp.value);
        if (breakHere && !current.text.empty()) {
            out.pieces.push_back(std::move(current));
            current = Piece();
        }
        (space ? current.gap : current.text) += cp.bytes;
        previous = cp.value;
    }
    if (current.text.empty()) {
        out.trailingGap = std::move(current.gap);
    } else {
        out.pieces.push_back(std::move(current));
    }
    return out;
}

// Greedy filling: each piece goes on the current line if it fits, else starts the next.
struct LineFiller {
    float maxWidth;
    const MeasureText& measure;
    std::vector<std::string>& lines;
    std::string line;

    bool fits(const std::string& s) const { return static_cast<float>(measure(s)) <= maxWidth; }

    // Starts a line with text, cutting it between characters where it is too wide.
    void placeOnEmptyLine(const std::string& text) {
        if (fits(text)) {
            line = text;
            return;
        }
        std::string chunk;
        for (const CodePoint& cp : decode(text)) {
            // At least one character a line, so a very narrow width still progresses.
            if (!chunk.empty() && !fits(chunk + cp.bytes)) {
                lines.push_back(std::move(chunk));
                chunk.clear();
            }
            chunk += cp.bytes;
        }
        line = std::move(chunk);
    }

    void add(const Piece& piece, bool paragraphStart) {
        if (line.empty()) {
            // Leading spaces of a paragraph are the writer's; those at a wrap are not.
            placeOnEmptyLine(paragraphStart ? piece.gap + piece.text : piece.text);
            return;
        }
        std::string candidate = line + piece.gap + piece.text;
        if (fits(candidate)) {
            line = std::move(candidate);
            return;
        }
        lines.push_back(std::move(line));
        line.clear();
        placeOnEmptyLine(piece.text);
    }

    void finish(const std::string& trailingGap) {
        if (!trailingGap.empty() && fits(line + trailingGap)) line += trailingGap;
        lines.push_back(std::move(line));
        line.clear();
    }
};

std::vector<std::string> splitParagraphs(const std::string& text) {
    std::vector<std::string> paragraphs;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? end : end - start);
        // Files written on Windows end their lines with "\r\n".
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        paragraphs.push_back(std::move(paragraph));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return paragraphs;
}

}  // namespace

std::size_t utf8SequenceLength(const std::string& text, std::size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    if (at + length > text.size()) return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[at + i]))) return 1;
    }
    return length;
}

std::vector<std::string> breakLines(const std::string& text, float maxWidth,
                                    const MeasureText& measure) {
    if (text.empty()) return {};
    std::vector<std::string> paragraphs = splitParagraphs(text);
    if (maxWidth <= 0 || !measure) return paragraphs;
    std::vector<std::string> lines;
    for (const std::string& paragraph : paragraphs) {
        Paragraph split = splitIntoPieces(paragraph);
        LineFiller filler{maxWidth, measure, lines, {}};
        for (std::size_t i = 0; i < split.pieces.size(); ++i) filler.add(split.pieces[i], i == 0);
        filler.finish(split.trailingGap);
    }
    return lines;
}

}  // namespace eng
