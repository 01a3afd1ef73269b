// The store file reader on any bytes. Odd first byte: the bytes are taken as they are, so the
// header, end line and checksum checks are what gets exercised. Even first byte: the rest is
// sealed with a correct end line first, so the entry parser itself sees every kind of damage.
// Whatever decodes must encode and decode again to the same entries; a failed decode leaves
// no entries and names a reason.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "io/StoreFormat.h"
#include "support/FuzzCheck.h"

namespace {

// A correct end line for body: its line count after the header and its checksum.
std::string sealed(std::string_view body) {
    std::size_t lines = 0;
    for (char c : body) lines += c == '\n';
    std::string text(body);
    if (!text.empty() && text.back() != '\n') {
        text += '\n';
        ++lines;
    }
    char endLine[64];
    std::snprintf(endLine, sizeof endLine, "end %zu %08x\n", lines > 0 ? lines - 1 : 0,
                  static_cast<unsigned>(eng::StoreFormat::crc32(text)));
    return text + endLine;
}

// Same keys, types and bits (NaN equals itself, -0 differs from 0).
bool sameEntries(const eng::StoreEntries& a, const eng::StoreEntries& b) {
    if (a.size() != b.size()) return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        if (x->first != y->first || x->second.index() != y->second.index()) return false;
        if (const float* f = std::get_if<float>(&x->second)) {
            if (std::bit_cast<std::uint32_t>(*f) !=
                std::bit_cast<std::uint32_t>(std::get<float>(y->second)))
                return false;
        } else if (x->second != y->second) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string text = data[0] & 1 ? std::string(rest) : sealed(rest);

    eng::StoreEntries entries;
    std::string reason;
    if (!eng::StoreFormat::decode(text, entries, reason)) {
        fuzzing::check(entries.empty(), "a failed decode leaves no entries");
        fuzzing::check(!reason.empty(), "a failed decode says why");
        return 0;
    }
    eng::StoreEntries again;
    fuzzing::check(eng::StoreFormat::decode(eng::StoreFormat::encode(entries), again, reason),
                   "what was read can be written and read again");
    fuzzing::check(sameEntries(entries, again), "a rewrite keeps every entry as it was");
    return 0;
}
