#pragma once
// Device: what the game asks about the machine it runs on; for now the
// language the player reads.

#include <string>

namespace eng {

enum class LanguageType {
    ENGLISH,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TURKISH,
    UKRAINIAN,
    ROMANIAN,
    BULGARIAN,
    OTHER,
};

class Device {
public:
    Device() = delete;

    // The override when one is set, else the first of LC_ALL, LC_MESSAGES,
    // LANGUAGE (its first entry) and LANG that is set and not empty; "C",
    // "POSIX" or nothing at all mean English. Read afresh on every call.
    static LanguageType getCurrentLanguage();

    // Takes a locale string ("ko", "zh_CN", "fr-FR", "de_DE.UTF-8@euro") that
    // wins over the environment from now on; an empty string clears it.
    static void setLanguageOverride(const std::string& locale);
    static const std::string& languageOverride();

    // The lower-case ISO 639-1 code ("en", "zh", ...); "" for OTHER.
    static const char* languageCode(LanguageType language);

    // Strict check for the command line: two or three letters, optionally a
    // region after '_' or '-' (two letters or three digits). Returns false and
    // leaves `language` alone for anything else; a well-formed code of a
    // language we do not know gives OTHER.
    static bool parseLanguage(const std::string& code, LanguageType& language);

    // Lenient reading of a locale string as found in the environment: the
    // letters before the first '_', '-', '.' or '@' name the language.
    static LanguageType languageFromLocale(const std::string& locale);
};

}  // namespace eng
