/*
 * Works out the player's language from a locale string, taken from an override if one is set and
 * otherwise from the environment. Both go through languageFromLocale, which cuts out the language
 * letters and looks them up in one table. parseLanguage shares that table but checks the form
 * strictly first.
 */
#include "platform/Device.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace eng {

namespace {

// The table is searched in both directions and the first match wins, so order matters where a
// language repeats: "nb" reads as NORWEGIAN, but NORWEGIAN is written as "no".
struct LanguageName {
    const char* code;
    LanguageType language;
};

// Norwegian has three codes in use (macrolanguage, Bokmål, Nynorsk).
constexpr std::array<LanguageName, 21> LANGUAGES{{
    {"en", LanguageType::ENGLISH},   {"zh", LanguageType::CHINESE},
    {"fr", LanguageType::FRENCH},    {"it", LanguageType::ITALIAN},
    {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
    {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},
    {"ko", LanguageType::KOREAN},    {"ja", LanguageType::JAPANESE},
    {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
    {"ar", LanguageType::ARABIC},    {"no", LanguageType::NORWEGIAN},
    {"nb", LanguageType::NORWEGIAN}, {"nn", LanguageType::NORWEGIAN},
    {"pl", LanguageType::POLISH},    {"tr", LanguageType::TURKISH},
    {"uk", LanguageType::UKRAINIAN}, {"ro", LanguageType::ROMANIAN},
    {"bg", LanguageType::BULGARIAN},
}};

std::string& overrideLocale() {
    static std::string locale;
    return locale;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// The cast is needed because tolower is undefined for negative values, which a plain char may
// hold.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

LanguageType languageFromCode(std::string_view code) {
    std::string lowered;
    for (char c : code) lowered += lower(c);
    for (const LanguageName& entry : LANGUAGES) {
        // The whole code must match: "ZH" is lowered and found, while "eng" is not in the table
        // and gives OTHER.
        if (lowered == entry.code) return entry.language;
    }
    return LanguageType::OTHER;
}

// Accepts forms such as "CN" or "419". An empty region fails, so parseLanguage refuses "en-".
bool isRegion(std::string_view region) {
    if (region.size() == 2) return isAsciiLetter(region[0]) && isAsciiLetter(region[1]);
    if (region.size() == 3) {
        return isAsciiDigit(region[0]) && isAsciiDigit(region[1]) && isAsciiDigit(region[2]);
    }
    return false;
}

// The first setting the C library would use for messages, or "" when none is set.
std::string localeFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as unset, and the next one is tried.
        if (!value || !*value) continue;
        std::string_view text(value);
        // "de:en" gives "de". A list starting with a colon leaves nothing, so the search goes on
        // to LANG.
        if (std::string_view(name) == "LANGUAGE") text = text.substr(0, text.find(':'));
        if (!text.empty()) return std::string(text);
    }
    return {};
}

}  // namespace

LanguageType Device::languageFromLocale(const std::string& locale) {
    std::string_view text(locale);
    // "de_DE.UTF-8@euro" gives "de", and "C.UTF-8" gives "C", which the next line treats as
    // English. Without a separator the whole string is the code.
    std::string_view code = text.substr(0, text.find_first_of("_-.@"));
    if (code.empty() || code == "C" || code == "POSIX") return LanguageType::ENGLISH;
    return languageFromCode(code);
}

LanguageType Device::getCurrentLanguage() {
    if (!overrideLocale().empty()) return languageFromLocale(overrideLocale());
    return languageFromLocale(localeFromEnvironment());
}

void Device::setLanguageOverride(const std::string& locale) { overrideLocale() = locale; }

// The reference is to the live setting, so a later setLanguageOverride changes what it shows.
const std::string& Device::languageOverride() { return overrideLocale(); }

const char* Device::languageCode(LanguageType language) {
    for (const LanguageName& entry : LANGUAGES) {
        if (entry.language == language) return entry.code;
    }
    // OTHER has no row in the table and ends here.
    return "";
}

bool Device::parseLanguage(const std::string& code, LanguageType& language) {
    std::string_view text(code);
    std::size_t separator = text.find_first_of("_-");
    std::string_view name = text.substr(0, separator);
    if (name.size() < 2 || name.size() > 3) return false;
    for (char c : name) {
        if (!isAsciiLetter(c)) return false;
    }
    // Everything after the first separator must be a region, so "en_US.UTF-8" is refused here
    // although languageFromLocale accepts it.
    if (separator != std::string_view::npos && !isRegion(text.substr(separator + 1))) {
        return false;
    }
    // Assigned only after the checks have passed, which keeps the caller's value intact on
    // failure.
    language = languageFromCode(name);
    return true;
}

}  // namespace eng
