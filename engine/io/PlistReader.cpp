#include "io/PlistReader.h"

#include "io/CheckedFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <pugixml.hpp>

#include "base/NumberText.h"
#include "platform/Log.h"

namespace eng {

namespace {

// Hostile files could nest containers until the stack runs out.
constexpr int kMaxDepth = 64;

// All text and CDATA pieces of an element, as the bytes of the file.
std::string textOf(const pugi::xml_node& node) {
    // A CDATA section splits the text of an element into several nodes, so the pieces are joined:
    // "a<![CDATA[<]]>b" gives "a<b". Text inside child elements is not included.
    std::string text;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        }
    }
    return text;
}

// The number in text, ignoring surrounding whitespace and a leading '+'.
// It ignores the C locale, so "0.5" reads the same everywhere.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return std::nullopt;
    // A non-space character is known to exist here, so find_last_not_of() cannot fail. For " 42\n"
    // first is 1 and the last match is 2, which leaves the two characters "42".
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    if (text.front() == '+') text.remove_prefix(1);
    Number parsed{};
    if (!parseWholeNumber(text, parsed)) return std::nullopt;
    return parsed;
}

std::optional<Value> readInteger(const std::string& text) {
    std::optional<int> parsed = parseNumber<int>(text);
    return parsed ? std::optional<Value>(Value(*parsed)) : std::nullopt;
}

std::optional<Value> readReal(const std::string& text) {
    std::optional<double> parsed = parseNumber<double>(text);
    // Infinities and NaN are refused even if the number parser accepts them, so a real in the
    // result is finite.
    if (!parsed || !std::isfinite(*parsed)) return std::nullopt;
    return Value(*parsed);
}

// Walks the element tree into Values, counting the entries it had to drop.
class TreeReader {
public:
    std::optional<Value> readValue(const pugi::xml_node& node, int depth) {
        // The root dict has depth 0 and its entries depth 1, so an element at depth 64 is still
        // read. One at depth 65 is dropped with all its contents and counts as a single skipped
        // entry.
        if (depth > kMaxDepth) return std::nullopt;
        std::string_view kind = node.name();
        if (kind == "dict") return readDict(node, depth);
        if (kind == "array") return readArray(node, depth);
        // Dates and binary data are kept as their text.
        if (kind == "string" || kind == "date" || kind == "data") return Value(textOf(node));
        if (kind == "integer") return readInteger(textOf(node));
        if (kind == "real") return readReal(textOf(node));
        if (kind == "true") return Value(true);
        if (kind == "false") return Value(false);
        return std::nullopt;
    }

    // <key> and its value alternate; a key without a usable value is dropped, and
    // so is a value without a key.
    Value readDict(const pugi::xml_node& node, int depth) {
        ValueMap map;
        // Holds the key that waits for its value and is empty between pairs.
        std::optional<std::string> pendingKey;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            bool isKey = std::strcmp(child.name(), "key") == 0;
            // Handles whatever breaks the alternation. In <key>a</key><key>b</key><true/> the
            // second key pushes out "a", which counts as one skip, and the map ends up with only
            // b. A value that arrives with no key pending is counted and ignored.
            if (isKey || !pendingKey) {
                if (pendingKey || !isKey) ++skipped;
                pendingKey = isKey ? std::optional<std::string>(textOf(child)) : std::nullopt;
                continue;
            }
            if (std::optional<Value> value = readValue(child, depth + 1)) {
                // A key that occurs twice keeps its last value, and the earlier one is not counted
                // as skipped.
                map[*pendingKey] = std::move(*value);
            } else {
                ++skipped;
            }
            pendingKey.reset();
        }
        // The dict ended while a key was still waiting for its value.
        if (pendingKey) ++skipped;
        return Value(std::move(map));
    }

    int skipped = 0;

private:
    // Bad items leave no gap, so the items after them move down: if the second of three is
    // unusable, the third ends up at index 1.
    Value readArray(const pugi::xml_node& node, int depth) {
        ValueVector items;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::optional<Value> item = readValue(child, depth + 1)) {
                items.push_back(std::move(*item));
            } else {
                ++skipped;
            }
        }
        return Value(std::move(items));
    }
};

pugi::xml_node rootDict(const pugi::xml_document& document) {
    // Accepts a bare <dict> as well as one wrapped in <plist>, where only the first child element
    // is considered. pugixml gives a null node an empty name, so an empty <plist/> ends in the
    // null result without a separate check.
    pugi::xml_node top = document.document_element();
    if (std::strcmp(top.name(), "plist") == 0)
        top =
            top.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    return std::strcmp(top.name(), "dict") == 0 ? top : pugi::xml_node();
}

}  // namespace

namespace {
// One line on stderr, or into problem when the caller reports it itself.
void tell(std::string* problem, const std::string& line) {
    if (problem)
        *problem = line;
    else
        writeStandardError("cubetumble: plist: " + line + "\n");
}
}  // namespace

ValueMap PlistReader::parseValueMap(std::string_view xml, const std::string& sourceName,
                                    std::string* problem) {
    pugi::xml_document document;
    // Whitespace-only strings are text too: "<string> </string>" is one space.
    unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size(), options);
    if (!result) {
        tell(problem, sourceName + " is not a readable property list (" + result.description() +
                          " at byte " + std::to_string(result.offset) + ")");
        return {};
    }
    pugi::xml_node dict = rootDict(document);
    if (!dict) {
        tell(problem, sourceName + " does not hold a <dict> at its root");
        return {};
    }
    TreeReader reader;
    Value root = reader.readDict(dict, 0);
    if (reader.skipped > 0) {
        writeStandardError("cubetumble: plist: " + sourceName + ": skipped " +
                           std::to_string(reader.skipped) +
                           " entries that are incomplete, malformed or nested too deep\n");
    }
    return std::move(root.asValueMap());
}

ValueMap PlistReader::readValueMap(const std::string& fullPath, std::string* problem) {
    std::string bytes;
    std::string reason;
    switch (CheckedFile::read(fullPath, FileLimits::kPlist, bytes, reason)) {
        case CheckedRead::OK: return parseValueMap(bytes, fullPath, problem);
        case CheckedRead::MISSING: reason = std::strerror(ENOENT); break;
        case CheckedRead::REFUSED: break;
    }
    tell(problem, "cannot read " + fullPath + ": " + reason);
    return {};
}

}  // namespace eng
