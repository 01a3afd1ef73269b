#pragma once
// QxTools: the text form of stored numbers. Values go to the store as their
// decimal text in a Base64-style encoding with an alphabet of our own, so the
// store file does not show plain scores.

#include <string>

class QxTools {
public:
    // The 64 characters that stand for the 6-bit values 0 to 63; "=" pads.
    static const char* const ALPHABET;
    static constexpr char PAD = '=';

    // Decimal text of value as "%d" writes it: "-1", "0", "1200".
    static std::string qxIntToStr(int value);
    // Encodes length bytes from data: 4 characters per started group of 3 bytes, the
    // last group padded with "=". Empty for a length of 0 or less or a null pointer.
    static std::string qxEncodeData(const char* data, int length);
    // Decodes up to the first "=" or character outside the alphabet; a lone trailing
    // character adds nothing. Never fails: odd input gives fewer bytes.
    static std::string qxDecodeData(std::string text);
};
