#pragma once
// FloatReader: strtod and strtof of our own, for the browser build. Its C library
// reads numbers with long-double arithmetic done in software, which is a good part
// of the page's download for the few numbers the game reads; this reads them with
// a small exact integer arithmetic instead, to the same result.
//
// Each reads what strtod reads in the C locale: white space, a sign, then a decimal
// or hexadecimal number, "inf", "infinity" or "nan" (optionally "nan(chars)"),
// rounded to the nearest float or double (ties to even). *end (when end is not
// null) is set past what was read, or to text when nothing was. errno becomes
// ERANGE when the number overflows to infinity or underflows to zero or to an
// inexact denormal, as the C library does.

namespace eng {

double readDouble(const char* text, char** end);
float readFloat(const char* text, char** end);

}  // namespace eng
