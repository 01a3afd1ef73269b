// Choosing the language's text file (with the English fallback), reading texts
// by key with backslash line breaks, the replace rule and localized picture
// names. Text files are written by the test into a resource root of its own.

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestDriver.h"
#include "io/FileUtils.h"
#include "platform/Device.h"
#include "services/QxTextManager.h"

namespace {

// Every test starts with an empty temporary directory as the resource root, writes the plist files
// it needs there and only then makes a manager, because the manager loads its texts when it is
// made. The tests then compare the answers of the manager with what was written. The manager, the
// file utilities and the language override are shared by the whole process, so a test that changes
// them relies on the fixture to put them back.
class TextManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testsupport::makeTempDir("texts");
        eng::FileUtils::getInstance()->setResourceRoot(root_);
    }
    void TearDown() override {
        // These three outlive the fixture object, so without the resets the next test would meet
        // this one's texts, language and resource root. The directory goes last, when nothing
        // reads from it any more.
        QxTextManager::releaseInstance();
        eng::Device::setLanguageOverride("");
        eng::FileUtils::destroyInstance();
        testsupport::removeTree(root_);
    }
    // Writes qxgameinfo_<code>.plist holding entries (values as plist XML).
    void writeTextFile(const std::string& code, const std::map<std::string, std::string>& entries) {
        // The stream closes when the function returns, so the file is complete before a manager is
        // made. Writing the same code again replaces the whole file.
        std::ofstream out(root_ + "/qxgameinfo_" + code + ".plist");
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
        // Nothing is escaped or wrapped here: a value brings its own element, such as
        // <integer>42</integer>, and a bare & or < in a key or text would spoil the XML.
        for (const auto& [key, value] : entries) out << "<key>" << key << "</key>" << value;
        out << "</dict></plist>\n";
    }
    // A file whose "lang" text names it.
    void writeMarkedFile(const std::string& code) {
        // The text equals the file's code, so a lookup of "lang" tells which file was loaded.
        writeTextFile(code, {{"lang", "<string>" + code + "</string>"}});
    }
    // A fresh manager, as at the next start of the game.
    static QxTextManager* startWithLanguage(const std::string& locale) {
        // Without the release, getInstance would hand back the manager made earlier, with the
        // texts of its language. The override must also come before getInstance, which reads it
        // while making the new one.
        QxTextManager::releaseInstance();
        eng::Device::setLanguageOverride(locale);
        return QxTextManager::getInstance();
    }

    std::string root_;
};

TEST_F(TextManagerTest, PicksTheLanguageFileAndFallsBackToEnglish) {
    struct Case {
        const char* locale;
        std::set<std::string> files;
        const char* expected;  // "" when no text can be found at all
    };
    const Case cases[] = {
        {"ko", {"en", "ko"}, "ko"},
        {"ko", {"en"}, "en"},
        {"zh_CN", {"en", "zh"}, "zh"},
        {"fr-FR", {"en", "fr"}, "fr"},
        {"ru", {"en", "ru"}, "ru"},
        {"ja", {"en", "ja"}, "ja"},
        {"en", {"en", "zh", "fr"}, "en"},
        // German has no text file of its own, even when one lies there.
        {"de_DE", {"en", "de", "fr"}, "en"},
        {"ja", {"zh"}, ""},
        {"en", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " with " + std::to_string(c.files.size()) + " files");
        // Each case needs a directory of its own: the second one expects "en" for Korean, but
        // would still find the Korean file the first one wrote. The new path goes into root_ so
        // that the helpers and TearDown follow it.
        testsupport::removeTree(root_);
        root_ = testsupport::makeTempDir("texts");
        eng::FileUtils::getInstance()->setResourceRoot(root_);
        for (const std::string& code : c.files) writeMarkedFile(code);
        EXPECT_EQ(startWithLanguage(c.locale)->getStringByName("lang"), c.expected);
    }
}

TEST_F(TextManagerTest, TheLanguageIsReadOnceWhenTheManagerIsMade) {
    writeMarkedFile("en");
    writeMarkedFile("fr");
    QxTextManager* texts = startWithLanguage("fr");
    eng::Device::setLanguageOverride("en");
    EXPECT_EQ(texts->getStringByName("lang"), "fr");
    // Loading again follows the language of now and drops the old texts.
    writeTextFile("en", {{"only_en", "<string>yes</string>"}});
    // The English file was just rewritten without "lang", so an empty answer for that key shows
    // that neither the French text nor the earlier English one survived the reload.
    texts->loadQxStringData();
    EXPECT_EQ(texts->getStringByName("only_en"), "yes");
    EXPECT_EQ(texts->getStringByName("lang"), "");
}

TEST_F(TextManagerTest, BackslashesBecomeLineBreaks) {
    // The doubled backslash is C++ escaping: the file holds a single one, as in Sound\On.
    writeTextFile("en", {
                            {"plain", "<string>Game Over</string>"},
                            {"two", "<string>Sound\\On</string>"},
                            {"three", "<string>one\\two\\three</string>"},
                            {"edges", "<string>\\middle\\</string>"},
                            {"number", "<integer>42</integer>"},
                            {"cjk", "<string>游戏\\结束</string>"},
                        });
    QxTextManager* texts = startWithLanguage("en");
    struct Case {
        const char* key;
        const char* expected;
    };
    for (Case c :
         {Case{"plain", "Game Over"}, Case{"two", "Sound\nOn"}, Case{"three", "one\ntwo\nthree"},
          Case{"edges", "\nmiddle\n"}, Case{"number", "42"}, Case{"cjk", "游戏\n结束"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(texts->getStringByName(c.key), c.expected);
        EXPECT_EQ(texts->getStringByName(c.key), c.expected) << "a second request changed it";
    }
}

TEST_F(TextManagerTest, MissingKeysGiveEmptyTexts) {
    writeTextFile("en", {{"title", "<string>Paused</string>"}});
    QxTextManager* texts = startWithLanguage("en");
    // Asking again shows that a miss leaves nothing behind that would change the next answer.
    for (int request = 0; request < 3; ++request) {
        EXPECT_EQ(texts->getStringByName("no_such_key"), "") << "request " << request;
    }
    EXPECT_EQ(texts->getStringByName(""), "");
    EXPECT_EQ(texts->getStringByName(nullptr), "");
    EXPECT_EQ(texts->getStringByName("title"), "Paused");
}

TEST_F(TextManagerTest, AnEmptyOrBrokenLanguageFileFallsBackToEnglishWithOneLine) {
    writeTextFile("en", {{"title", "<string>Paused</string>"}});
    // The last case is well-formed XML, yet a file without texts must count as unusable too.
    const struct {
        const char* name;
        const char* content;
    } cases[] = {
        {"empty", ""},
        {"cut short", "<plist><dict><key>title</key><str"},
        {"no texts in it", "<plist><dict></dict></plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = root_ + "/qxgameinfo_ko.plist";
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the manager reads it. The English file stays in place for every case.
        std::ofstream(file, std::ios::trunc) << c.content;
        testing::internal::CaptureStderr();
        const std::string title = startWithLanguage("ko")->getStringByName("title");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(title, "Paused");
        // The capture spans both loading and lookup, so the two together may print just one line.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("qxgameinfo_ko.plist"), std::string::npos) << said;
        EXPECT_NE(said.find("English"), std::string::npos) << said;
    }
}

TEST_F(TextManagerTest, ReplaceAllNeverRescansWhatItInserted) {
    struct Case {
        std::string text, from, to, expected;
    };
    // Matches are taken from left to right without overlap: in "aaaa" the pair "aa" is found at 0
    // and 2, giving "bb". In the first case each of three letters becomes two, giving six;
    // searching the inserted text again would never end.
    const Case cases[] = {
        {"aaa", "a", "aa", "aaaaaa"},   {"a\\b\\c", "\\", "\n", "a\nb\nc"},
        {"aaaa", "aa", "b", "bb"},      {"abcabc", "bc", "", "aa"},
        {"abc", "x", "y", "abc"},       {"", "a", "b", ""},
        {"abc", "", "zz", "abc"},  // nothing to look for: unchanged, and no endless loop
        {"end.", ".", "...", "end..."},
    };
    // No text file is written in this test: the manager can be made without one, and replaceAll
    // needs no texts.
    QxTextManager* texts = startWithLanguage("en");
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "' '" + c.from + "' -> '" + c.to + "'");
        std::string text = c.text;
        std::string& result = texts->replaceAll(text, c.from, c.to);
        // The addresses are compared because the text is edited in place and the caller's own
        // string is returned, not a copy.
        EXPECT_EQ(&result, &text);
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(TextManagerTest, LocalPicturesAreEnglishForEveryLanguageButChinese) {
    struct Case {
        const char* locale;
        const char* name;
        const char* expected;
    };
    // The suffix goes in before the extension and leaves the folder alone, so imgs/a.jpg becomes
    // imgs/a_en.jpg. A bare ".png" still fits the rule, while "png" without its dot and the longer
    // ".jpeg" do not.
    const Case cases[] = {
        {"zh", "menu_title.png", "menu_title.png"},
        {"en", "menu_title.png", "menu_title_en.png"},
        {"de", "menu_title.png", "menu_title_en.png"},
        {"fr", "menu_title.png", "menu_title_en.png"},
        {"ru", "menu_title.png", "menu_title_en.png"},
        {"ko", "menu_title.png", "menu_title_en.png"},
        {"ja", "imgs/a.jpg", "imgs/a_en.jpg"},
        {"en", ".png", "_en.png"},
        // Names the rule does not fit come back as they are.
        {"en", "png", "png"},
        {"en", "", ""},
        {"en", "title.jpeg", "title.jpeg"},
        {"en", "title", "title"},
    };
    QxTextManager* texts = startWithLanguage("en");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.name);
        // Asked afresh at every call, unlike the texts.
        eng::Device::setLanguageOverride(c.locale);
        EXPECT_EQ(texts->getLocalImg(c.name), c.expected);
    }
    EXPECT_EQ(texts->getLocalImg(nullptr), "");
}

}  // namespace
