// Numbers to text and back. The browser build's library lacks floating-point
// charconv, so there the printf/strtod fallback writes and reads the stored floats:
// it must read back what it wrote bit for bit, be as short as the shortest form, and
// accept and reject exactly the texts charconv does. Checked here against charconv.

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "base/NumberText.h"

namespace {

using eng::detail::formatFloatingByPrintf;
using eng::detail::parseFloatingByStrtod;

template <typename Floating>
using Bits = std::conditional_t<sizeof(Floating) == 4, std::uint32_t, std::uint64_t>;

template <typename Floating>
Bits<Floating> bitsOf(Floating number) {
    Bits<Floating> bits;
    std::memcpy(&bits, &number, sizeof bits);
    return bits;
}

template <typename Floating>
Floating fromBits(Bits<Floating> bits) {
    Floating number;
    std::memcpy(&number, &bits, sizeof number);
    return number;
}

// Digits of the significand, leading and trailing zeros aside: "1.50e+03" and
// "1500" both have two.
int significantDigits(std::string_view text) {
    std::size_t exponent = text.find_first_of("eE");
    std::string digits;
    for (char c : text.substr(0, exponent)) {
        if (c >= '0' && c <= '9') digits += c;
    }
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 1;
    return static_cast<int>(digits.find_last_not_of('0') - first + 1);
}

#if ENG_FLOATING_CHARCONV

// Scientific, since the plain form of a large whole float spells out all its digits.
template <typename Floating>
std::string shortestByCharconv(Floating number) {
    char buffer[64];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
    EXPECT_EQ(error, std::errc());
    return std::string(buffer, end);
}

template <typename Floating>
bool parseByCharconv(std::string_view text, Floating& parsed) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    return error == std::errc() && end == text.data() + text.size();
}

// The fallback's text reads back as number (by charconv and by the fallback itself)
// and has no more digits than charconv's shortest form.
template <typename Floating>
void expectFallbackFormatsAsCharconv(Floating number) {
    const std::string text = formatFloatingByPrintf(number);
    const std::string shortest = shortestByCharconv(number);
    SCOPED_TRACE(testing::Message() << "bits 0x" << std::hex << bitsOf(number) << " \"" << text
                                    << "\" shortest \"" << shortest << '"');
    Floating byCharconv{};
    ASSERT_TRUE(parseByCharconv(text, byCharconv));
    EXPECT_EQ(bitsOf(byCharconv), bitsOf(number));
    Floating byFallback{};
    ASSERT_TRUE(parseFloatingByStrtod(text, byFallback)) << "the fallback rejects its own text";
    EXPECT_EQ(bitsOf(byFallback), bitsOf(number));
    EXPECT_EQ(significantDigits(text), significantDigits(shortest));
}

template <typename Floating>
void sweepRandomFinite(unsigned seed, int count) {
    std::mt19937_64 random(seed);
    for (int done = 0; done < count;) {
        auto number = fromBits<Floating>(static_cast<Bits<Floating>>(random()));
        if (!std::isfinite(number)) continue;
        expectFallbackFormatsAsCharconv(number);
        if (testing::Test::HasFailure()) return;  // one case tells enough
        ++done;
    }
}

TEST(NumberTextTest, FallbackFormatsFloatsAsShortAsCharconvAndReadsThemBack) {
    using Limits = std::numeric_limits<float>;
    const float cases[] = {0.0f,
                           -0.0f,
                           1.0f,
                           -1.0f,
                           0.1f,
                           1.0f / 3.0f,
                           2.0f / 3.0f,
                           0.5f,
                           100.0f,
                           1e10f,
                           16777216.0f,
                           16777217.0f,  // rounds to 2^24: the next float up is 16777218
                           123456.789f,
                           0.3f,
                           -7.25e-3f,
                           Limits::denorm_min(),  // about 1e-45
                           1e-40f,
                           FLT_MIN,
                           FLT_MAX,
                           -FLT_MAX,
                           Limits::epsilon(),
                           std::nextafter(1.0f, 2.0f)};
    for (float number : cases) expectFallbackFormatsAsCharconv(number);
}

TEST(NumberTextTest, FallbackFormatsRandomFiniteFloatsAsCharconvDoes) {
    sweepRandomFinite<float>(20240611, 4000);
}

TEST(NumberTextTest, FallbackFormatsDoublesAsCharconvDoes) {
    using Limits = std::numeric_limits<double>;
    for (double number : {0.0, -0.0, 0.1, 1.0 / 3.0, 1e300, Limits::denorm_min(), DBL_MIN, DBL_MAX,
                          9007199254740993.0}) {
        expectFallbackFormatsAsCharconv(number);
    }
}

TEST(NumberTextTest, FallbackFormatsRandomFiniteDoublesAsCharconvDoes) {
    sweepRandomFinite<double>(7, 1000);
}

TEST(NumberTextTest, FormatNumberReadsBackForNonFiniteFloats) {
    for (float number :
         {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        const std::string text = eng::formatNumber(number);
        EXPECT_EQ(text, formatFloatingByPrintf(number));
        float byCharconv = 0, byFallback = 0;
        EXPECT_TRUE(parseByCharconv(text, byCharconv)) << text;
        EXPECT_TRUE(parseFloatingByStrtod(text, byFallback)) << text << " is lost on a reload";
        EXPECT_EQ(byFallback, number) << text;
    }
}

// What the store and plist readers need from a number's text: all of it one number,
// no sign '+', no spaces, no hexadecimal, nothing out of range; both ways agree.
struct ParseCase {
    const char* text;
    bool asFloat;   // accepted for a float
    bool asDouble;  // accepted for a double
};

const ParseCase kParseCases[] = {
    {"0.5", true, true},
    {"-2", true, true},
    {"1e10", true, true},
    {"1E5", true, true},
    {"2.5e-3", true, true},
    {".5", true, true},
    {"5.", true, true},
    {"-0", true, true},
    {"00012", true, true},
    {"3.4028235e38", true, true},  // FLT_MAX's shortest text
    {"3.4028235e+38", true, true},
    {"-3.4028235e+38", true, true},
    {"1e-45", true, true},               // the smallest float, denormal
    {"1.0000000596046448", true, true},  // just above half way from 1 to the next float
    {"5e-324", false, true},             // the smallest double, denormal
    {"1e39", false, true},               // out of range for a float
    {"-1e39", false, true},
    {"3.40282357e38", false, true},  // rounds past FLT_MAX
    {"1e-50", false, true},          // under the smallest float
    {"1e400", false, false},
    {"1e-400", false, false},
    {"inf", true, true},
    {"-inf", true, true},
    {"nan", true, true},
    {"", false, false},
    {" 1", false, false},
    {"1 ", false, false},
    {"+1", false, false},
    {"0x10", false, false},
    {"0x1p3", false, false},
    {"1.5x", false, false},
    {"1e", false, false},
    {"e5", false, false},
    {"-", false, false},
    {".", false, false},
    {"1,5", false, false},
    {"1.5.2", false, false},
};

template <typename Floating>
void expectFallbackParsesAsCharconv(const ParseCase& c, bool accepted) {
    Floating byCharconv{}, byFallback{};
    const bool charconvOk = parseByCharconv(c.text, byCharconv);
    const bool fallbackOk = parseFloatingByStrtod(c.text, byFallback);
    EXPECT_EQ(charconvOk, accepted) << "charconv";
    EXPECT_EQ(fallbackOk, accepted) << "fallback";
    if (!charconvOk || !fallbackOk) return;
    if (std::isnan(byCharconv)) {
        EXPECT_TRUE(std::isnan(byFallback));
        EXPECT_EQ(std::signbit(byFallback), std::signbit(byCharconv));
    } else {
        EXPECT_EQ(bitsOf(byFallback), bitsOf(byCharconv)) << byFallback << " vs " << byCharconv;
    }
}

TEST(NumberTextTest, FallbackAcceptsAndRejectsTheTextsCharconvDoesWithTheSameValue) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        {
            SCOPED_TRACE("float");
            expectFallbackParsesAsCharconv<float>(c, c.asFloat);
        }
        {
            SCOPED_TRACE("double");
            expectFallbackParsesAsCharconv<double>(c, c.asDouble);
        }
    }
}

TEST(NumberTextTest, FallbackReadsOnlyAsFarAsTheTextsLength) {
    // A field cut out of a longer line: what follows it is not part of the number.
    const std::string_view line = "0.25 7";
    float parsed = 0;
    ASSERT_TRUE(parseFloatingByStrtod(line.substr(0, 4), parsed));
    EXPECT_EQ(parsed, 0.25f);
    ASSERT_TRUE(parseFloatingByStrtod(line.substr(5), parsed));
    EXPECT_EQ(parsed, 7.0f);
    EXPECT_FALSE(parseFloatingByStrtod(std::string_view("1\0", 2), parsed)) << "an inner NUL";
}

#endif  // ENG_FLOATING_CHARCONV

TEST(NumberTextTest, FormattedFloatsReadBackThroughParseWholeNumber) {
    for (float number : {0.1f, -3.75f, 1e-45f, FLT_MAX, 16777218.0f, 1.0f / 3.0f}) {
        float parsed = 0;
        const std::string text = eng::formatNumber(number);
        ASSERT_TRUE(eng::parseWholeNumber(text, parsed)) << text;
        EXPECT_EQ(bitsOf(parsed), bitsOf(number)) << text;
    }
}

TEST(NumberTextTest, WholeNumbersAreReadWholeAndInRange) {
    const struct {
        const char* text;
        bool accepted;
        int value;
    } cases[] = {
        {"0", true, 0},
        {"-17", true, -17},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"12abc", false, 0},
        {"1.5", false, 0},
        {"0x10", false, 0},
        {"", false, 0},
        {"-", false, 0},
    };
    for (const auto& c : cases) {
        int parsed = 0;
        EXPECT_EQ(eng::parseWholeNumber(std::string_view(c.text), parsed), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(parsed, c.value) << c.text;
        }
    }
    for (int number : {0, -1, 42, 2147483647, -2147483647 - 1}) {
        int parsed = 0;
        ASSERT_TRUE(eng::parseWholeNumber(eng::formatNumber(number), parsed));
        EXPECT_EQ(parsed, number);
    }
}

// Messages and the page's reports once went through a default stream; the text
// must stay what it wrote.
TEST(NumberTextTest, SixDigitsReadAsADefaultStreamWritesThem) {
    const double numbers[] = {0.0,       -0.0,    1.0,        -2.5,      390.5f, 123456.0,
                              1234567.0, 0.0001,  0.00001234, 1e21,      0.1f,   -16.75,
                              1.0 / 3,   FLT_MAX, INFINITY,   -INFINITY, NAN};
    for (double number : numbers) {
        std::ostringstream stream;
        stream << number;
        EXPECT_EQ(eng::formatSixDigits(number), stream.str());
        std::ostringstream narrow;
        narrow << static_cast<float>(number);
        EXPECT_EQ(eng::formatSixDigits(static_cast<float>(number)), narrow.str());
    }
}

}  // namespace
