#pragma once
// PlistReader: reads XML property lists (a <plist> holding one <dict>) into a
// ValueMap. Input is never trusted: broken files give an empty map and one
// line on stderr, a bad entry inside a good file is skipped, nothing throws.

#include <string>
#include <string_view>

#include "base/Value.h"

namespace eng {

class PlistReader {
public:
    // Parses a whole document; sourceName only labels the stderr message. With problem
    // given, why a document gave nothing goes there instead, for a caller that says it
    // in its own line.
    static ValueMap parseValueMap(std::string_view xml, const std::string& sourceName = "plist",
                                  std::string* problem = nullptr);
    // Reads and parses the file at fullPath; empty when it cannot be read.
    static ValueMap readValueMap(const std::string& fullPath, std::string* problem = nullptr);
};

}  // namespace eng
