#include "base/FloatReader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace eng {

namespace {

// A whole number of any size, in 32-bit words, lowest first; no leading zero words.
class BigNumber {
public:
    explicit BigNumber(std::uint32_t value = 0) {
        if (value) words_.push_back(value);
    }

    bool isZero() const { return words_.empty(); }

    int bitLength() const {
        if (words_.empty()) return 0;
        int bits = 32 * static_cast<int>(words_.size() - 1);
        for (std::uint32_t top = words_.back(); top; top >>= 1) ++bits;
        return bits;
    }

    void multiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& word : words_) {
            std::uint64_t product = std::uint64_t{word} * factor + carry;
            word = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry) words_.push_back(static_cast<std::uint32_t>(carry));
    }

    void multiplyByPowerOfTen(int exponent) {
        for (; exponent >= 9; exponent -= 9) multiplyAdd(1000000000u, 0);
        static constexpr std::uint32_t kPowers[] = {1,      10,      100,      1000,     10000,
                                                    100000, 1000000, 10000000, 100000000};
        if (exponent > 0) multiplyAdd(kPowers[exponent], 0);
    }

    void shiftLeft(int bits) {
        if (isZero() || bits <= 0) return;
        const int wordShift = bits / 32, bitShift = bits % 32;
        if (bitShift) {
            std::uint32_t carry = 0;
            for (std::uint32_t& word : words_) {
                std::uint32_t next = word >> (32 - bitShift);
                word = (word << bitShift) | carry;
                carry = next;
            }
            if (carry) words_.push_back(carry);
        }
        words_.insert(words_.begin(), static_cast<std::size_t>(wordShift), 0u);
    }

    void shiftRightOne() {
        std::uint32_t carry = 0;
        for (std::size_t i = words_.size(); i-- > 0;) {
            std::uint32_t next = words_[i] << 31;
            words_[i] = (words_[i] >> 1) | carry;
            carry = next;
        }
        trim();
    }

    // -1, 0 or 1 as this is below, equal to or above other.
    int compare(const BigNumber& other) const {
        if (words_.size() != other.words_.size())
            return words_.size() < other.words_.size() ? -1 : 1;
        for (std::size_t i = words_.size(); i-- > 0;) {
            if (words_[i] != other.words_[i]) return words_[i] < other.words_[i] ? -1 : 1;
        }
        return 0;
    }

    // Only when other is not above this.
    void subtract(const BigNumber& other) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < words_.size(); ++i) {
            std::int64_t difference = std::int64_t{words_[i]} - borrow -
                                      (i < other.words_.size() ? std::int64_t{other.words_[i]} : 0);
            borrow = difference < 0;
            words_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
        }
        trim();
    }

private:
    void trim() {
        while (!words_.empty() && words_.back() == 0) words_.pop_back();
    }

    std::vector<std::uint32_t> words_;
};

// What the text holds: digits * base^exponent10 * 2^exponent2, or a special value.
struct Scanned {
    enum class Kind { NOTHING, NUMBER, INFINITE, NOT_A_NUMBER } kind = Kind::NOTHING;
    bool negative = false;
    BigNumber digits;
    bool nonzero = false;
    long exponent10 = 0;  // decimal numbers
    long exponent2 = 0;   // hexadecimal numbers
    const char* end = nullptr;
};

// More digits than this cannot change the rounding, but for whether any of the
// rest is not zero: a double lies halfway between two within 767 digits.
constexpr int kMaxDecimalDigits = 800;
constexpr int kMaxHexDigits = 40;
// Exponents beyond these are infinite or zero for any digits that can follow.
constexpr long kExponentLimit = 100000;

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithWord(const char* text, const char* word) {
    for (; *word; ++text, ++word) {
        if (lower(*text) != *word) return false;
    }
    return true;
}

// "e-12" or "p+3" after a number; p is left at the letter when no digits follow.
const char* readExponent(const char* p, char letter, long& exponent) {
    if (lower(*p) != letter) return p;
    const char* q = p + 1;
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    if (!isDigit(*q)) return p;
    long value = 0;
    for (; isDigit(*q); ++q) value = std::min(kExponentLimit, value * 10 + (*q - '0'));
    exponent = negative ? -value : value;
    return q;
}

// The digits of one base with at most one point among them; false when there is none.
template <int Base>
bool readDigits(const char*& p, Scanned& out, long& scale) {
    constexpr int kMaxDigits = Base == 10 ? kMaxDecimalDigits : kMaxHexDigits;
    auto digitValue = [](char c) { return Base == 10 ? (isDigit(c) ? c - '0' : -1) : hexValue(c); };
    bool any = false, point = false, dropped = false;
    int kept = 0;
    for (;; ++p) {
        if (*p == '.' && !point) {
            point = true;
            continue;
        }
        int value = digitValue(*p);
        if (value < 0) break;
        any = true;
        if (value == 0 && kept == 0) {
            if (point) --scale;  // a leading zero after the point
            continue;
        }
        if (kept < kMaxDigits) {
            out.digits.multiplyAdd(Base, static_cast<std::uint32_t>(value));
            ++kept;
            if (point) --scale;
        } else {
            dropped = dropped || value != 0;
            if (!point) ++scale;
        }
    }
    if (dropped) {
        // One more digit stands for the rest: not zero, below any half.
        out.digits.multiplyAdd(Base, 1);
        --scale;
    }
    out.nonzero = kept > 0;
    return any;
}

Scanned scan(const char* text) {
    Scanned out;
    const char* p = text;
    while (isSpace(*p)) ++p;
    if (*p == '+' || *p == '-') out.negative = *p++ == '-';
    if (startsWithWord(p, "inf")) {
        out.kind = Scanned::Kind::INFINITE;
        out.end = p + (startsWithWord(p, "infinity") ? 8 : 3);
        return out;
    }
    if (startsWithWord(p, "nan")) {
        out.kind = Scanned::Kind::NOT_A_NUMBER;
        p += 3;
        if (*p == '(') {
            const char* q = p + 1;
            while (isDigit(*q) || (lower(*q) >= 'a' && lower(*q) <= 'z') || *q == '_') ++q;
            if (*q == ')') p = q + 1;
        }
        out.end = p;
        return out;
    }
    if (*p == '0' && lower(p[1]) == 'x' &&
        (hexValue(p[2]) >= 0 || (p[2] == '.' && hexValue(p[3]) >= 0))) {
        const char* q = p + 2;
        long scale = 0;
        readDigits<16>(q, out, scale);
        long exponent = 0;
        q = readExponent(q, 'p', exponent);
        out.exponent2 = exponent + 4 * scale;
        out.kind = Scanned::Kind::NUMBER;
        out.end = q;
        return out;
    }
    long scale = 0;
    if (!readDigits<10>(p, out, scale)) {
        out.end = text;
        return out;
    }
    long exponent = 0;
    p = readExponent(p, 'e', exponent);
    out.exponent10 = exponent + scale;
    out.kind = Scanned::Kind::NUMBER;
    out.end = p;
    return out;
}

// The nearest Floating to digits * 10^exponent10 * 2^exponent2 (not zero digits):
// the quotient of two exact whole numbers, divided out to one bit past the
// mantissa, with whether anything remained.
template <typename Floating>
Floating nearest(const Scanned& number, bool& outOfRange) {
    using Limits = std::numeric_limits<Floating>;
    constexpr int kMantissaBits = Limits::digits;  // 24 or 53, the leading one included
    constexpr int kMinExponent =
        Limits::min_exponent - 1;  // of the smallest normal, 2^-126 or 2^-1022
    constexpr int kMaxExponent = Limits::max_exponent - 1;  // 127 or 1023

    // Far outside the range whatever the digits (below 10^801, or 2^164 in hexadecimal):
    // infinite or zero without the arithmetic.
    if (number.exponent10 > 310 || number.exponent2 > 1100) {
        outOfRange = true;
        return Limits::infinity();
    }
    if (number.exponent10 < -1200 || number.exponent2 < -1300) {
        outOfRange = true;
        return 0;
    }
    BigNumber numerator = number.digits, denominator(1);
    if (number.exponent10 >= 0) {
        numerator.multiplyByPowerOfTen(static_cast<int>(number.exponent10));
    } else {
        denominator.multiplyByPowerOfTen(static_cast<int>(-number.exponent10));
    }
    if (number.exponent2 >= 0) {
        numerator.shiftLeft(static_cast<int>(number.exponent2));
    } else {
        denominator.shiftLeft(static_cast<int>(-number.exponent2));
    }
    // The power of two at or below the number: 2^power <= number < 2^(power + 1).
    int power = numerator.bitLength() - denominator.bitLength();
    {
        BigNumber low = numerator, high = denominator;
        if (power >= 0) {
            high.shiftLeft(power);
        } else {
            low.shiftLeft(-power);
        }
        if (low.compare(high) < 0) --power;
    }
    if (power > kMaxExponent) {
        outOfRange = true;
        return Limits::infinity();
    }
    // The weight of the last mantissa bit; denormals have fewer bits.
    const int unit = std::max(power, kMinExponent) - (kMantissaBits - 1);
    // halves = floor(number / 2^(unit - 1)), below 2^(kMantissaBits + 1).
    if (unit - 1 <= 0) {
        numerator.shiftLeft(1 - unit);
    } else {
        denominator.shiftLeft(unit - 1);
    }
    denominator.shiftLeft(kMantissaBits);
    std::uint64_t halves = 0;
    for (int bit = kMantissaBits; bit >= 0; --bit) {
        if (numerator.compare(denominator) >= 0) {
            numerator.subtract(denominator);
            halves |= std::uint64_t{1} << bit;
        }
        denominator.shiftRightOne();
    }
    const bool rest = !numerator.isZero();
    std::uint64_t mantissa = halves >> 1;
    const bool half = halves & 1;
    if (half && (rest || (mantissa & 1))) ++mantissa;
    const bool inexact = half || rest;
    const Floating result = std::ldexp(static_cast<Floating>(mantissa), unit);
    // A denormal is out of range when it is inexact (one that rounds up to the smallest
    // normal number is not a denormal).
    const bool denormal = mantissa < (std::uint64_t{1} << (kMantissaBits - 1));
    if (std::isinf(result) || mantissa == 0 || (denormal && inexact)) outOfRange = true;
    return result;
}

template <typename Floating>
Floating read(const char* text, char** end) {
    const Scanned number = scan(text);
    if (end) *end = const_cast<char*>(number.end);
    Floating value = 0;
    switch (number.kind) {
        case Scanned::Kind::NOTHING: return 0;
        case Scanned::Kind::NOT_A_NUMBER: return std::numeric_limits<Floating>::quiet_NaN();
        case Scanned::Kind::INFINITE: value = std::numeric_limits<Floating>::infinity(); break;
        case Scanned::Kind::NUMBER: {
            if (!number.nonzero) break;
            bool outOfRange = false;
            value = nearest<Floating>(number, outOfRange);
            if (outOfRange) errno = ERANGE;
            break;
        }
    }
    return number.negative ? -value : value;
}

}  // namespace

double readDouble(const char* text, char** end) { return read<double>(text, end); }

float readFloat(const char* text, char** end) { return read<float>(text, end); }

}  // namespace eng
