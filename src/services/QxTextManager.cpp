#include "services/QxTextManager.h"

#include <cstdio>
#include <string_view>

#include "io/FileUtils.h"
#include "platform/Device.h"

namespace {

QxTextManager* instance = nullptr;

constexpr char kTextFileName[] = "qxgameinfo.plist";
constexpr char kEnglishTextFile[] = "qxgameinfo_en.plist";
// Where the language piece goes: the dot before "plist".
constexpr std::size_t kExtensionDot = std::string_view(kTextFileName).rfind('.');
// "name.png": the dot sits four characters from the end.
constexpr std::size_t kExtensionLength = 4;

// Languages without a text file of their own read English.
const char* languagePiece(eng::LanguageType language) {
    switch (language) {
        case eng::LanguageType::CHINESE: return "_zh.";
        case eng::LanguageType::FRENCH: return "_fr.";
        case eng::LanguageType::RUSSIAN: return "_ru.";
        case eng::LanguageType::KOREAN: return "_ko.";
        case eng::LanguageType::JAPANESE: return "_ja.";
        default: return "_en.";
    }
}

std::string textFileFor(eng::LanguageType language) {
    std::string name = kTextFileName;
    // Only the dot is replaced, since each piece brings its own: for French "qxgameinfo.plist"
    // becomes "qxgameinfo_fr.plist".
    return name.replace(kExtensionDot, 1, languagePiece(language));
}

}  // namespace

QxTextManager* QxTextManager::getInstance() {
    if (!instance) {
        instance = new QxTextManager();
        instance->loadQxStringData();
    }
    return instance;
}

void QxTextManager::releaseInstance() {
    QxTextManager* old = instance;
    instance = nullptr;
    if (old) old->release();
}

QxTextManager::~QxTextManager() = default;

void QxTextManager::loadQxStringData() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string english = files->fullPathForFilename(kEnglishTextFile);
    std::string path = files->fullPathForFilename(textFileFor(eng::Device::getCurrentLanguage()));
    if (path.empty() || !files->isFileExist(path)) path = english;
    if (path.empty()) return;
    std::string problem;
    texts = files->getValueMapFromFile(path, &problem);
    if (!texts.empty()) return;
    // A language's file that is empty or broken would leave every label blank and no
    // game to start: English stands in, and one line says why.
    if (problem.empty()) problem = path + " holds no texts";
    if (path != english) {
        texts = files->getValueMapFromFile(english);
        std::fprintf(stderr, "cubetumble: %s; showing the texts in English\n", problem.c_str());
    } else {
        std::fprintf(stderr, "cubetumble: %s; the labels stay blank\n", problem.c_str());
    }
}

std::string QxTextManager::getStringByName(const char* key) {
    if (!key) return std::string();
    // An absent key is kept with an empty value, so it stays empty later on.
    std::string text = texts[key].asString();
    // Each backslash in a text marks a line break. The change is made on a copy, so the stored
    // text keeps its backslashes.
    return replaceAll(text, "\\", "\n");
}

std::string& QxTextManager::replaceAll(std::string& text, const std::string& from, std::string to) {
    // An empty pattern matches at every position, so the loop would never end.
    if (from.empty()) return text;
    std::size_t position = 0;
    while ((position = text.find(from, position)) != std::string::npos) {
        text.replace(position, from.size(), to);
        // Stepping past the inserted text keeps it from being matched again: "a" to "aa" turns
        // "aba" into "aabaa" and stops.
        position += to.size();
    }
    return text;
}

std::string QxTextManager::getLocalImg(const char* name) {
    if (!name) return std::string();
    std::string picture = name;
    // Chinese uses the plain picture name; every other language gets the English picture, even
    // those with their own text file.
    if (eng::Device::getCurrentLanguage() == eng::LanguageType::CHINESE) return picture;
    // This guards the unsigned subtraction below, which would wrap around for a shorter name.
    if (picture.size() < kExtensionLength) return picture;
    const std::size_t dot = picture.size() - kExtensionLength;
    // "logo.png" has its dot at index 4 and becomes "logo_en.png"; a name ending in ".jpeg" fails
    // this test and is returned unchanged.
    if (picture[dot] != '.') return picture;
    return picture.replace(dot, 1, "_en.");
}
