/*
 * Turns a map of typed values into checked text and back. Encoding writes the header, one line per
 * entry in key order and an end line with the entry count and checksum. Decoding works from the
 * outside in: header, final newline, end line and checksum are verified before any entry is
 * parsed, and the count is compared last. Escaping keeps line breaks out of string values, and the
 * key rules keep spaces out of keys, which is what lets the reader split on both.
 */
#include "io/StoreFormat.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>

#include "base/NumberText.h"

namespace eng {

namespace {

// The newline belongs to the header, so a first line that merely starts the same way, such as
// "engine-store 10", is refused.
constexpr std::string_view kHeader = "engine-store 1\n";
constexpr std::string_view kEndPrefix = "end ";

// Each entry is its index pushed through eight single-bit steps, lowest bit first. For example,
// 128 shifts down to 1 in seven steps, and the eighth turns it into 0xEDB88320.
std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

template <typename Number>
std::optional<StoreValue> parseNumber(std::string_view text) {
    Number parsed{};
    if (!parseWholeNumber(text, parsed)) return std::nullopt;
    return StoreValue(parsed);
}

// The case numbers are positions in StoreValue, and so are the letters in typeLetter(). Reordering
// the variant's types means changing both, or values are written under the wrong type.
std::string formatValue(const StoreValue& value) {
    switch (value.index()) {
        case 0: return formatNumber(std::get<int>(value));
        case 1: return std::get<bool>(value) ? "1" : "0";
        case 2: return formatNumber(std::get<float>(value));
        default: return StoreFormat::escape(std::get<std::string>(value));
    }
}

char typeLetter(const StoreValue& value) {
    static constexpr char kLetters[] = {'i', 'b', 'f', 's'};
    return kLetters[value.index()];
}

std::optional<StoreValue> parseValue(char type, std::string_view field) {
    switch (type) {
        case 'i': return parseNumber<int>(field);
        case 'f': return parseNumber<float>(field);
        case 'b':
            // Just the two spellings formatValue() writes are taken; "true" or an empty field is
            // refused.
            if (field == "0" || field == "1") return StoreValue(field == "1");
            return std::nullopt;
        case 's': {
            std::string raw;
            if (!StoreFormat::unescape(field, raw)) return std::nullopt;
            return StoreValue(std::move(raw));
        }
        default: return std::nullopt;
    }
}

// "<type> <key> <value>"; the value may itself hold spaces (strings).
bool parseEntry(std::string_view line, StoreEntries& entries, std::string& reason) {
    // The search starts behind the type letter and its space. In "s title big cube" it stops at 7,
    // which gives the key "title" and leaves "big cube" whole as the value.
    std::size_t keyEnd = line.find(' ', 2);
    // Four characters is the shortest entry, "s k ", an empty string under a one-letter key. The
    // size is tested first so that line[1] exists.
    if (line.size() < 4 || line[1] != ' ' || keyEnd == std::string_view::npos) {
        reason = "malformed entry line";
        return false;
    }
    std::string key(line.substr(2, keyEnd - 2));
    if (!StoreFormat::isValidKey(key)) {
        reason = "invalid key";
        return false;
    }
    std::optional<StoreValue> value = parseValue(line[0], line.substr(keyEnd + 1));
    if (!value) {
        reason = "bad value for key " + key;
        return false;
    }
    // emplace() leaves an existing entry alone and reports it, so a repeated key fails the file
    // instead of one value silently winning.
    if (!entries.emplace(std::move(key), std::move(*value)).second) {
        reason = "key stored twice";
        return false;
    }
    return true;
}

// "end <count> <crc>" exactly as the writer puts it: the count in decimal without a
// sign or leading zeros, the CRC as eight lower-case hexadecimal digits, nothing more.
// (Read by hand: sscanf would bring the whole scanf machinery into the page.)
bool parseEndLine(std::string_view line, std::size_t& count, std::uint32_t& crc) {
    if (line.substr(0, kEndPrefix.size()) != kEndPrefix) return false;
    const std::string_view fields = line.substr(kEndPrefix.size());
    const std::size_t space = fields.find(' ');
    if (space == std::string_view::npos) return false;
    const std::string_view countText = fields.substr(0, space);
    const std::string_view crcText = fields.substr(space + 1);
    unsigned long long parsedCount = 0;
    // Formatting the number again and comparing catches spellings the parser may accept but the
    // writer never produces: "007" reads as 7, which formats as "7" and does not match.
    if (!parseWholeNumber(countText, parsedCount) || formatNumber(parsedCount) != countText) {
        return false;
    }
    constexpr std::size_t kCrcDigits = 8;
    std::uint32_t parsedCrc = 0;
    if (crcText.size() != kCrcDigits ||
        crcText.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
        return false;
    }
    // The result needs no check: eight hexadecimal digits were just confirmed, and they fit 32
    // bits exactly.
    std::from_chars(crcText.data(), crcText.data() + crcText.size(), parsedCrc, 16);
    count = static_cast<std::size_t>(parsedCount);
    crc = parsedCrc;
    return true;
}

bool decodeInto(std::string_view text, StoreEntries& entries, std::string& reason) {
    if (text.substr(0, kHeader.size()) != kHeader) {
        reason = "missing or unknown header";
        return false;
    }
    if (text.empty() || text.back() != '\n') {
        reason = "file is cut short";
        return false;
    }
    // The search starts before the final newline, so it finds the one that ends the previous line.
    // When the text is the header alone there is none, and npos + 1 wraps to 0, which the endStart
    // test below refuses.
    std::size_t endStart = text.rfind('\n', text.size() - 2) + 1;
    std::string_view endLine = text.substr(endStart, text.size() - 1 - endStart);
    std::size_t count = 0;
    std::uint32_t crc = 0;
    if (endStart < kHeader.size() || endLine.substr(0, kEndPrefix.size()) != kEndPrefix ||
        !parseEndLine(endLine, count, crc)) {
        reason = "missing or malformed end line";
        return false;
    }
    // The checksum covers the header and all entry lines with their newlines, the same bytes
    // encode() had when it computed it.
    std::string_view body = text.substr(0, endStart);
    if (StoreFormat::crc32(body) != crc) {
        reason = "checksum does not match";
        return false;
    }
    // The body ends right after a newline, so find() always succeeds here and pos lands exactly on
    // the end.
    for (std::size_t pos = kHeader.size(); pos < body.size();) {
        std::size_t lineEnd = body.find('\n', pos);
        if (!parseEntry(body.substr(pos, lineEnd - pos), entries, reason)) return false;
        pos = lineEnd + 1;
    }
    if (entries.size() != count) {
        reason = "entry count does not match";
        return false;
    }
    return true;
}

}  // namespace

bool StoreFormat::isValidKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key) {
        // Bytes of 0x80 and above fail either way: as negative values where char is signed, as
        // values above '~' where it is not.
        if (c <= ' ' || c > '~') return false;
    }
    return true;
}

std::string StoreFormat::encode(const StoreEntries& entries) {
    std::string text(kHeader);
    for (const auto& [key, value] : entries) {
        text += typeLetter(value);
        text += ' ';
        text += key;
        text += ' ';
        text += formatValue(value);
        text += '\n';
    }
    // The longest line needs 34 characters, with a 20-digit count, so 64 leave room.
    char endLine[64];
    std::snprintf(endLine, sizeof endLine, "end %zu %08x\n", entries.size(),
                  static_cast<unsigned>(crc32(text)));
    return text + endLine;
}

bool StoreFormat::decode(std::string_view text, StoreEntries& entries, std::string& reason) {
    // Cleared before parsing so old entries cannot clash with new ones or upset the count, and
    // again after a failure because parsing may have stopped halfway.
    entries.clear();
    if (decodeInto(text, entries, reason)) return true;
    entries.clear();
    return false;
}

// Starts from all ones and inverts at the end, as the standard CRC-32 does: no bytes give 0, and
// "123456789" gives 0xCBF43926.
std::uint32_t StoreFormat::crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = makeCrcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (char byte : bytes) c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string StoreFormat::escape(std::string_view raw) {
    std::string text;
    text.reserve(raw.size());
    for (char c : raw) {
        // Compared as unsigned, because where char is signed a UTF-8 byte would be negative and
        // pass for a control character.
        auto byte = static_cast<std::uint8_t>(c);
        switch (c) {
            case '\\': text += "\\\\"; break;
            case '\n': text += "\\n"; break;
            case '\r': text += "\\r"; break;
            case '\t': text += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
                    text += hex;
                } else {
                    text += c;  // UTF-8 stays readable
                }
        }
    }
    return text;
}

bool StoreFormat::unescape(std::string_view text, std::string& raw) {
    raw.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The writer always escapes these two, so a bare one means the text did not come from
        // escape().
        if (c == '\n' || c == '\r') return false;
        if (c != '\\') {
            raw += c;
            continue;
        }
        // Steps onto the character behind the backslash; a backslash at the very end has none and
        // is an error.
        if (++i >= text.size()) return false;
        switch (text[i]) {
            case '\\': raw += '\\'; break;
            case 'n': raw += '\n'; break;
            case 'r': raw += '\r'; break;
            case 't': raw += '\t'; break;
            case 'x': {
                // Here i is at the x. For \x0a the digits give 0 and 10, so the byte is 10; i then
                // moves to the last digit and the loop steps past it. A digit beyond the end
                // counts as invalid.
                int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
                int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
                if (high < 0 || low < 0) return false;
                raw += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default: return false;
        }
    }
    return true;
}

}  // namespace eng
