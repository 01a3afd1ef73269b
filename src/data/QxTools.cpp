/*
 * Converts bytes to text, four characters for three bytes, and back again, through one alphabet
 * string and a reverse table computed from it at compile time. Encoding cuts the input into 6-bit
 * values and looks each up in the alphabet; decoding finds each character's position and joins the
 * bits again. Both directions depend on the same string, so changing its order makes text encoded
 * earlier decode to different bytes.
 */
#include "data/QxTools.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view kAlphabet =
    "PKCEek-8JBcIyUDr9isQNnOz42G0FgL6HYpaum1Vlf5XwAdhMt_Sobv73WTxjZqR";
static_assert(kAlphabet.size() == 64);

constexpr int kNotInAlphabet = -1;

// Position of every byte value in the alphabet, or kNotInAlphabet.
constexpr std::array<int, 256> makeDecodeTable() {
    std::array<int, 256> table{};
    for (int& entry : table) entry = kNotInAlphabet;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    }
    return table;
}

constexpr std::array<int, 256> kDecodeTable = makeDecodeTable();

constexpr bool alphabetIsSound() {
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        char c = kAlphabet[i];
        // A pad character inside the alphabet would end decoding in the middle of the data.
        if (c == QxTools::PAD || c < '!' || c > '~') return false;
        // A repeated character keeps the index of its last occurrence in the table, so its earlier
        // occurrence fails here.
        if (kDecodeTable[static_cast<unsigned char>(c)] != static_cast<int>(i)) return false;
    }
    return true;
}
static_assert(alphabetIsSound(), "64 distinct printable characters, no pad");

// Appends the first `count` characters of the four that encode bytes x, y, z.
void appendGroup(std::string& out, unsigned x, unsigned y, unsigned z, int count) {
    // "-1" is 0x2D, 0x31 and gives 11, 19, 4: with a count of 3 that is "IQe", and the caller adds
    // one pad.
    const unsigned values[4] = {x >> 2, ((x & 0x03) << 4) | (y >> 4), ((y & 0x0F) << 2) | (z >> 6),
                                z & 0x3F};
    for (int i = 0; i < count; ++i) out += kAlphabet[values[i]];
}

// Appends the first `count` of the three bytes that the positions a, b, c, d stand for.
void appendBytes(std::string& out, const int (&p)[4], int count) {
    const unsigned char bytes[3] = {
        static_cast<unsigned char>((p[0] << 2) | ((p[1] >> 4) & 0x03)),
        static_cast<unsigned char>(((p[1] & 0x0F) << 4) | ((p[2] >> 2) & 0x0F)),
        static_cast<unsigned char>(((p[2] & 0x03) << 6) | p[3])};
    for (int i = 0; i < count; ++i) out += static_cast<char>(bytes[i]);
}

}  // namespace

const char* const QxTools::ALPHABET = kAlphabet.data();

std::string QxTools::qxIntToStr(int value) {
    char buffer[64] = {};
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

std::string QxTools::qxEncodeData(const char* data, int length) {
    std::string out;
    if (!data || length <= 0) return out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // Rounds down to whole groups: a length of 7 gives 6 here and a rest of 1, written as two
    // characters and two pads.
    int full = length / 3 * 3;
    for (int i = 0; i < full; i += 3) appendGroup(out, bytes[i], bytes[i + 1], bytes[i + 2], 4);
    int rest = length - full;
    if (rest > 0) {
        unsigned y = rest == 2 ? bytes[full + 1] : 0;
        appendGroup(out, bytes[full], y, 0, rest + 1);
        out.append(3 - rest, PAD);
    }
    return out;
}

std::string QxTools::qxDecodeData(std::string text) {
    std::string out;
    int group[4] = {};
    int filled = 0;
    for (char c : text) {
        int position = kDecodeTable[static_cast<unsigned char>(c)];
        if (c == PAD || position == kNotInAlphabet) break;
        group[filled++] = position;
        if (filled == 4) {
            appendBytes(out, group, 3);
            filled = 0;
        }
    }
    // Leftover characters yield one byte fewer than their number: "IQe" fills three slots and
    // gives two bytes.
    if (filled >= 2) {
        for (int i = filled; i < 4; ++i) group[i] = 0;
        appendBytes(out, group, filled - 1);
    }
    return out;
}
