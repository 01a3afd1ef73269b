#pragma once
// StoreFormat: the text form of the persistent store. One entry a line:
//   engine-store 1
//   i <key> <int>      b <key> 0|1      f <key> <float>      s <key> <escaped text>
//   end <entry count> <crc32 of every byte before this line, 8 hex digits>
// Strings escape \\ \n \r \t and other control bytes as \xHH, so any bytes
// survive; the end line catches truncated and damaged files.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

// A stored value; the alternative is the key's type.
using StoreValue = std::variant<int, bool, float, std::string>;
using StoreEntries = std::map<std::string, StoreValue>;

class StoreFormat {
public:
    // Keys are printable ASCII without spaces, so a line splits unambiguously.
    static bool isValidKey(std::string_view key);
    static std::string encode(const StoreEntries& entries);
    // Fills entries from a whole file; false with a reason when any part of it is
    // wrong (entries is then left empty).
    static bool decode(std::string_view text, StoreEntries& entries, std::string& reason);
    // CRC-32 (the zlib/PNG polynomial) of bytes.
    static std::uint32_t crc32(std::string_view bytes);

    static std::string escape(std::string_view raw);
    // False when text holds an escape that escape() never writes.
    static bool unescape(std::string_view text, std::string& raw);
};

}  // namespace eng
