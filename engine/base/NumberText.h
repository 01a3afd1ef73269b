#pragma once
// Numbers to text and back, whatever the C locale: the shortest text that reads
// back bit for bit, and a parse of the whole text or nothing. std::to_chars and
// std::from_chars where the library has them for floating point; otherwise (the
// browser build's older library) printf and our strtod (FloatReader), held to the
// same rules.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "base/FloatReader.h"

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define ENG_FLOATING_CHARCONV 1
#else
#define ENG_FLOATING_CHARCONV 0
#endif

namespace eng {

namespace detail {
// strtof for a float: a double read and then narrowed can round twice.
template <typename Floating>
Floating readFloating(const char* text, char** end) {
    if constexpr (std::is_same_v<Floating, float>) {
        return readFloat(text, end);
    } else {
        return readDouble(text, end);
    }
}

// The fewest significant digits (%g) that read back as the same number.
template <typename Floating>
std::string formatFloatingByPrintf(Floating number) {
    char buffer[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(number));
        Floating back = readFloating<Floating>(buffer, nullptr);
        if (std::memcmp(&back, &number, sizeof number) == 0) break;
    }
    return buffer;
}

// What from_chars accepts: no leading '+' or space, no hexadecimal, nothing after
// the number, nothing out of range.
template <typename Floating>
bool parseFloatingByStrtod(std::string_view text, Floating& parsed) {
    if (text.empty() || text.front() == '+' ||
        text.find_first_of(" \t\r\n\f\vxXpP") != std::string_view::npos) {
        return false;
    }
    std::string copy(text);
    char* end = nullptr;
    errno = 0;
    Floating value = readFloating<Floating>(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    // Out of range is an overflow to infinity or an underflow to zero; a denormal is a number.
    if (errno == ERANGE && (value == 0 || std::isinf(value))) return false;
    parsed = value;
    return true;
}
}  // namespace detail

template <typename Number>
std::string formatNumber(Number number) {
    if constexpr (std::is_floating_point_v<Number> && !ENG_FLOATING_CHARCONV) {
        return detail::formatFloatingByPrintf(number);
    } else {
        char buffer[64];
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
        return std::string(buffer, error == std::errc() ? end : buffer);
    }
}

// Six significant digits, as printf's %g (and a default std::ostream) writes a
// number: for messages and reports that a person or a script reads, not for files
// that must read back the same number.
inline std::string formatSixDigits(double number) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", number);
    return buffer;
}

// False unless all of text is one number in range.
template <typename Number>
bool parseWholeNumber(std::string_view text, Number& parsed) {
    if constexpr (std::is_floating_point_v<Number> && !ENG_FLOATING_CHARCONV) {
        return detail::parseFloatingByStrtod(text, parsed);
    } else {
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        return error == std::errc() && end == text.data() + text.size();
    }
}

}  // namespace eng
