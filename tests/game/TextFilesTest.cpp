// The six text files the build copies into the resources: each one parses,
// holds every key the screens ask for with a text that is not empty, and is
// the one the text manager picks for its language. The tight captions are
// measured in the game's font so that they stay on their buttons.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "backend/Backend.h"
#include "backend/sdl/SdlBackend.h"
#include "base/AutoreleasePool.h"
#include "io/FileUtils.h"
#include "platform/Device.h"
#include "scene/Label.h"
#include "services/QxLabelUtils.h"
#include "services/QxTextManager.h"

namespace {

const char* const kLanguages[] = {"en", "zh", "fr", "ru", "ko", "ja"};

// Every key the screens ask for, and the page's own lines (page_*: updated, turn a
// sideways phone).
const char* const kKeys[] = {
    "btn_play_str",        "btn_help_str",        "btn_more_game_str",
    "btn_rank_str",        "btn_rate_str",        "btn_sound_on_str",
    "btn_sound_off_str",   "mode_choose_title",   "mode_classic",
    "mode_grow",           "mode_move",           "mode_expend",
    "btn_continue_str",    "btn_restart_str",     "help_title",
    "btn_back_str",        "info_help_0",         "info_help_1",
    "info_help_2",         "info_help_3",         "info_help_4",
    "info_help_5",         "info_help_6",         "info_help_7",
    "game_score_str",      "game_next_str",       "game_level_str",
    "game_line_str",       "btn_move_left",       "btn_move_right",
    "btn_transform",       "btn_move_down",       "pause_title",
    "pause_continue_str",  "pause_settings_str",  "pause_restart_str",
    "pause_exit_str",      "settings_title",      "settings_gesture_str",
    "settings_shadow_str", "settings_sound_str",  "game_over_title",
    "best_record",         "btn_ok_str",          "btn_home_page_str",
    "page_updated_str",    "page_turn_phone_str",
};
static_assert(std::size(kKeys) == 47);

std::string textFile(const std::string& code) { return "qxgameinfo_" + code + ".plist"; }

class TextFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::backend::Backend::install(eng::backend::createSdlBackend());
        eng::FileUtils::getInstance()->setResourceRoot(TEST_RESOURCES_DIR);
    }
    void TearDown() override {
        QxTextManager::releaseInstance();
        // Labels go while the backend that opened their font is still there.
        eng::AutoreleasePool::current().drain();
        eng::backend::Backend::install(nullptr);
        eng::Device::setLanguageOverride("");
        eng::FileUtils::destroyInstance();
    }
    static QxTextManager* startWithLanguage(const std::string& code) {
        QxTextManager::releaseInstance();
        eng::Device::setLanguageOverride(code);
        return QxTextManager::getInstance();
    }
};

TEST_F(TextFilesTest, EveryFileHoldsATextForEveryKey) {
    for (const char* code : kLanguages) {
        SCOPED_TRACE(code);
        eng::ValueMap texts = eng::FileUtils::getInstance()->getValueMapFromFile(textFile(code));
        ASSERT_FALSE(texts.empty()) << textFile(code) << " is missing or does not parse";
        for (const char* key : kKeys) {
            auto found = texts.find(key);
            ASSERT_NE(found, texts.end()) << key;
            EXPECT_EQ(found->second.getType(), eng::Value::Type::STRING) << key;
            const std::string text = found->second.asString();
            EXPECT_FALSE(text.empty()) << key;
            EXPECT_EQ(text.find("\\\\"), std::string::npos) << key << ": an empty line";
            EXPECT_EQ(text.find('\n'), std::string::npos) << key << ": breaks are backslashes";
        }
    }
}

TEST_F(TextFilesTest, EachLanguageReadsItsOwnFile) {
    for (const char* code : kLanguages) {
        SCOPED_TRACE(code);
        eng::ValueMap file = eng::FileUtils::getInstance()->getValueMapFromFile(textFile(code));
        QxTextManager* texts = startWithLanguage(code);
        for (const char* key : {"btn_play_str", "info_help_3"}) {
            std::string expected = file[key].asString();
            texts->replaceAll(expected, "\\", "\n");
            EXPECT_EQ(texts->getStringByName(key), expected) << key;
        }
    }
    // Different words: no file is a copy of another.
    EXPECT_NE(startWithLanguage("en")->getStringByName("btn_play_str"),
              startWithLanguage("fr")->getStringByName("btn_play_str"));
}

// Widths in the game font at the size each screen uses, outline included.
TEST_F(TextFilesTest, TightCaptionsFitTheirButtons) {
    struct Fit {
        const char* key;
        float fontSize;
        int outline;
        float maxWidth;  // points
    };
    // Circle buttons are 120 points wide and 15 apart; the control squares 130;
    // the long buttons 340; the titles of the side panels have their panel's 220
    // points less a margin of 8 % at either side; help lines wrap at 420.
    const Fit fits[] = {
        {"btn_help_str", 30, 2, 135},       {"btn_more_game_str", 30, 2, 135},
        {"btn_rank_str", 30, 2, 135},       {"btn_rate_str", 30, 2, 135},
        {"btn_sound_on_str", 30, 2, 135},   {"btn_sound_off_str", 30, 2, 135},
        {"btn_home_page_str", 30, 2, 135},  {"btn_move_left", 28, 2, 125},
        {"btn_move_right", 28, 2, 125},     {"btn_transform", 28, 2, 125},
        {"btn_move_down", 28, 2, 125},      {"btn_continue_str", 46, 2, 320},
        {"btn_restart_str", 46, 2, 320},    {"pause_restart_str", 48, 4, 320},
        {"pause_continue_str", 48, 4, 320}, {"game_level_str", 36, 2, 185},
        {"game_line_str", 36, 2, 185},      {"btn_play_str", 98, 6, 370},
        {"game_score_str", 48, 2, 185},
    };
    for (const char* code : kLanguages) {
        QxTextManager* texts = startWithLanguage(code);
        for (const Fit& fit : fits) {
            SCOPED_TRACE(std::string(code) + " " + fit.key);
            eng::Label* label = QxLabelUtils::createLabelWithSizeColorAndOutline(
                texts->getStringByName(fit.key), fit.fontSize, QxLabelUtils::defaultTextColor,
                fit.outline, eng::colors::BLACK);
            ASSERT_TRUE(label->hasFont());
            EXPECT_LE(label->getContentSize().width, fit.maxWidth) << label->getString();
        }
        for (int page = 0; page < 8; ++page) {
            std::string key = "info_help_" + std::to_string(page);
            std::istringstream lines(texts->getStringByName(key.c_str()));
            for (std::string line; std::getline(lines, line);) {
                SCOPED_TRACE(std::string(code) + " " + key + ": " + line);
                EXPECT_LE(QxLabelUtils::createLabelWithFontSize(line, 30)->getContentSize().width,
                          420)
                    << "the line would wrap where nobody chose to break it";
            }
        }
    }
}

}  // namespace
