// Our strtod and strtof against the C library's: the same number to the bit, the same
// end of what was read, the same range errors; for texts of every form, for random
// numbers written in several ways, and for the halfway points between two numbers,
// where the rounding is decided by the last of hundreds of digits.

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "base/FloatReader.h"

namespace {

template <typename Floating>
struct Read {
    Floating value;
    long used;
    bool outOfRange;
};

template <typename Floating>
Read<Floating> byLibrary(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    Floating value = sizeof(Floating) == 4 ? std::strtof(text.c_str(), &end)
                                           : static_cast<Floating>(std::strtod(text.c_str(), &end));
    return {value, end - text.c_str(), errno == ERANGE};
}

template <typename Floating>
Read<Floating> byOurs(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    Floating value = sizeof(Floating) == 4
                         ? eng::readFloat(text.c_str(), &end)
                         : static_cast<Floating>(eng::readDouble(text.c_str(), &end));
    return {value, end - text.c_str(), errno == ERANGE};
}

template <typename Floating>
void expectSameAsLibrary(const std::string& text) {
    const Read<Floating> expected = byLibrary<Floating>(text), actual = byOurs<Floating>(text);
    const char* kind = sizeof(Floating) == 4 ? "float" : "double";
    if (std::isnan(expected.value)) {
        EXPECT_TRUE(std::isnan(actual.value)) << kind << " " << text;
    } else {
        EXPECT_EQ(std::memcmp(&expected.value, &actual.value, sizeof(Floating)), 0)
            << kind << " " << text << ": " << expected.value << " read as " << actual.value;
    }
    EXPECT_EQ(actual.used, expected.used) << kind << " " << text;
    EXPECT_EQ(actual.outOfRange, expected.outOfRange) << kind << " " << text;
}

void expectBothSameAsLibrary(const std::string& text) {
    expectSameAsLibrary<double>(text);
    expectSameAsLibrary<float>(text);
}

TEST(FloatReaderTest, EveryFormReadsAsTheLibraryReadsIt) {
    const char* texts[] = {
        // plain numbers, signs, points, exponents, and what is left unread
        "0", "-0", "1", "+1.5", "  2.5x", ".5", "5.", ".", " ", "-", "+", ".e5", "1e", "1e+",
        "1e-5", "1E5", "12.34.56", "1,5", "000000.000e-5", "\t\n\v\f\r 7", "0e99999",
        // special values
        "inf", "-Infinity", "INFINITE", "infinit", "nan", "-nan", "nan(abc_1)", "nan(", "NaN()",
        "nan(a-b)",
        // hexadecimal
        "0x1p3", "0x", "0x.", "0xg", "0x.8", "0X1.8P-1", "0x1p", "0x1p+", "0x1.fffffffffffff8p1023",
        "0x1.fffffffffffffp1023", "0x0.0000000000001p-1022", "0x1.00000000000008p0", "0x1.000001p0",
        "0x1.0000018p0", "0x123456789abcdef0123456789abcdef0123456789p-200",
        // at and beyond the ends of the range
        "1e400", "-1e400", "1e-400", "2.4703282292062327e-324", "2.4703282292062328e-324",
        "4.9e-324", "1e-320", "3.4028235e38", "3.4028236e38", "1.17549435e-38", "1.1754942e-38",
        "1e-45", "7e-46", "1e999999999999", "1e-99999999999",
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649"
        "017977587207096330286416692887910946555547851940402630657488671505820681908902000708383"
        "676273854845817711531764475730270069855571366959622842914819860834936475292719074168444"
        "365510704342711559699508093042880177904174497791"};
    for (const char* text : texts) expectBothSameAsLibrary(text);
}

TEST(FloatReaderTest, RandomNumbersReadBackAsTheLibraryReadsThem) {
    std::mt19937_64 random(27);
    const char* formats[] = {"%.17g", "%.16g", "%.9g", "%.6g", "%a", "%.25e", "%.3e"};
    char text[128];
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t bits = random();
        double number;
        std::memcpy(&number, &bits, sizeof number);
        if (!std::isfinite(number)) continue;
        std::snprintf(text, sizeof text, formats[i % 7], number);
        expectBothSameAsLibrary(text);
        std::uint32_t narrowBits = static_cast<std::uint32_t>(random());
        float narrow;
        std::memcpy(&narrow, &narrowBits, sizeof narrow);
        if (!std::isfinite(narrow)) continue;
        std::snprintf(text, sizeof text, formats[(i / 7) % 7], static_cast<double>(narrow));
        expectBothSameAsLibrary(text);
    }
    // Long runs of digits, beyond what the reader keeps of them.
    for (int i = 0; i < 2000; ++i) {
        std::string digits;
        const int count = 1 + static_cast<int>(random() % (i % 10 == 0 ? 1000 : 30));
        for (int k = 0; k < count; ++k) digits += static_cast<char>('0' + random() % 10);
        digits.insert(digits.begin() + static_cast<long>(random() % digits.size()), '.');
        digits += 'e';
        digits += std::to_string(static_cast<long>(random() % 800) - 400);
        expectBothSameAsLibrary(digits);
    }
}

// Exactly halfway between two neighbours the tie goes to the even one; a digit more
// either way decides it. A long double holds a double's halfway point exactly, a
// double a float's.
TEST(FloatReaderTest, HalfwayPointsRoundAsTheLibraryRoundsThem) {
    std::mt19937_64 random(3);
    char text[1200];
    for (int i = 0; i < 3000; ++i) {
        std::uint64_t bits = random() >> 1;
        double low;
        std::memcpy(&low, &bits, sizeof low);
        const double high = std::nextafter(low, INFINITY);
        if (!std::isfinite(high)) continue;
        const long double halfway = (static_cast<long double>(low) + high) / 2;
        std::snprintf(text, sizeof text, "%.*Le", i % 2 ? 800 : 30, halfway);
        expectSameAsLibrary<double>(text);
        std::string above = text;
        above.insert(above.find('e'), "0000001");
        expectSameAsLibrary<double>(above);

        const float narrowLow = static_cast<float>(low);
        const float narrowHigh = std::nextafter(narrowLow, INFINITY);
        if (!std::isfinite(narrowHigh)) continue;
        std::snprintf(text, sizeof text, "%.*e", i % 2 ? 120 : 20,
                      (static_cast<double>(narrowLow) + narrowHigh) / 2);
        expectSameAsLibrary<float>(text);
    }
}

}  // namespace
