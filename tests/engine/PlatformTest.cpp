// Platform services: device language from the override and the environment,
// the platform log and its sink, and the host-call registry.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/HostCalls.h"
#include "platform/Log.h"

namespace {

using eng::Device;
using eng::HostCalls;
using eng::HostMethodInfo;
using eng::LanguageType;
using eng::LogLevel;

// Tests three platform services whose state belongs to the whole process, so each fixture puts
// that state back or clears it. The language tests set environment variables and the override,
// then ask Device for the result. The log tests install a sink that collects lines, and the
// host-call tests register functions, look them up, call through the lookup and release it. Sinks
// and registered functions capture the fixture, so they have to be removed before it goes away.
constexpr const char* LOCALE_VARS[] = {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "LANG"};

// Clears the locale variables for the test and puts the old values back.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : LOCALE_VARS) {
            const char* value = getenv(name);
            // Copied into a string because the pointer from getenv may not survive the unsetenv
            // below. An empty optional marks a variable that was not set at all, as distinct from
            // one set to an empty text.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        Device::setLanguageOverride("");
    }
    void TearDown() override {
        Device::setLanguageOverride("");
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) {
                setenv(LOCALE_VARS[i], saved_[i]->c_str(), 1);
            } else {
                // The variable did not exist before the test, so a value the test gave it is
                // removed.
                unsetenv(LOCALE_VARS[i]);
            }
        }
    }
    // Entry i belongs to LOCALE_VARS[i]; SetUp fills it in that order and TearDown relies on it.
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(LanguageTest, LocaleStringsMapToLanguages) {
    struct Case {
        const char* locale;
        LanguageType language;
    };
    const Case cases[] = {
        {"ko_KR.UTF-8", LanguageType::KOREAN},
        {"zh_TW", LanguageType::CHINESE},
        {"zh_CN.GB2312", LanguageType::CHINESE},
        {"C", LanguageType::ENGLISH},
        {"C.UTF-8", LanguageType::ENGLISH},
        {"POSIX", LanguageType::ENGLISH},
        {"", LanguageType::ENGLISH},
        {"de_DE@euro", LanguageType::GERMAN},
        {"pt_BR", LanguageType::PORTUGUESE},
        {"fr-FR", LanguageType::FRENCH},
        {"ja", LanguageType::JAPANESE},
        {"RU_ru", LanguageType::RUSSIAN},
        {"nb_NO", LanguageType::NORWEGIAN},
        {"uk_UA.UTF-8", LanguageType::UKRAINIAN},
        {"en_GB", LanguageType::ENGLISH},
        {"sv_SE", LanguageType::OTHER},
        {"xx", LanguageType::OTHER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(Device::languageFromLocale(c.locale), c.language);
        // LANG decides here only because SetUp removed the other three variables, which come
        // before it.
        setenv("LANG", c.locale, 1);
        EXPECT_EQ(Device::getCurrentLanguage(), c.language);
    }
}

TEST_F(LanguageTest, EnvironmentPrecedenceAndOverride) {
    EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::ENGLISH);  // nothing set

    setenv("LANG", "fr_FR.UTF-8", 1);
    // LANGUAGE wins over LANG, so the answer is Italian and not French.
    setenv("LANGUAGE", "it:de", 1);
    EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::ITALIAN);  // first of the list
    setenv("LC_MESSAGES", "es_ES", 1);
    EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::SPANISH);
    setenv("LC_ALL", "", 1);  // empty counts as not set
    EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::SPANISH);
    // Unlike an empty value, "C" counts as set: it gives English and hides the es_ES still in
    // LC_MESSAGES.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::ENGLISH);

    Device::setLanguageOverride("ko");
    EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::KOREAN);
    Device::setLanguageOverride("");
    EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::ENGLISH);
}

TEST(DeviceTest, ParseLanguageAcceptsOnlyLanguageCodes) {
    struct Case {
        const char* code;
        bool valid;
        LanguageType language;
    };
    // Stricter than languageFromLocale: an encoding suffix as in "ko_KR.UTF-8" is refused here but
    // accepted there. A well-formed code without a language of its own, such as "fil", is valid
    // and gives OTHER.
    const Case cases[] = {
        {"ko", true, LanguageType::KOREAN},
        {"zh_CN", true, LanguageType::CHINESE},
        {"fr-FR", true, LanguageType::FRENCH},
        {"es_419", true, LanguageType::SPANISH},
        {"EN", true, LanguageType::ENGLISH},
        {"fil", true, LanguageType::OTHER},
        {"", false, LanguageType::OTHER},
        {"k", false, LanguageType::OTHER},
        {"engl", false, LanguageType::OTHER},
        {"k1", false, LanguageType::OTHER},
        {"ko_", false, LanguageType::OTHER},
        {"ko_KOR", false, LanguageType::OTHER},
        {"ko_KR.UTF-8", false, LanguageType::OTHER},
        {"../x", false, LanguageType::OTHER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // No accepted row gives ARABIC, so finding it unchanged afterwards shows that a refused
        // code leaves the output alone.
        LanguageType parsed = LanguageType::ARABIC;
        EXPECT_EQ(Device::parseLanguage(c.code, parsed), c.valid);
        EXPECT_EQ(parsed, c.valid ? c.language : LanguageType::ARABIC);
    }
}

TEST(DeviceTest, LanguageCodesRoundTrip) {
    // Relies on the languages being numbered from 0 without gaps and on OTHER coming after them.
    // OTHER stays out of the loop because several codes map to it.
    for (int i = 0; i < static_cast<int>(LanguageType::OTHER); ++i) {
        auto language = static_cast<LanguageType>(i);
        SCOPED_TRACE(i);
        // Starts at a value the loop never expects, so a parse that wrote nothing would fail the
        // comparison.
        LanguageType parsed = LanguageType::OTHER;
        ASSERT_TRUE(Device::parseLanguage(Device::languageCode(language), parsed));
        EXPECT_EQ(parsed, language);
    }
    EXPECT_STREQ(Device::languageCode(LanguageType::OTHER), "");
}

// Owns copies of the texts, since the sink is handed references that need not outlive the call.
struct LogLine {
    LogLevel level;
    std::string tag;
    std::string message;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogSink([this](LogLevel level, const std::string& tag, const std::string& msg) {
            lines.push_back({level, tag, msg});
        });
    }
    void TearDown() override {
        // The sink captured this fixture, so it must be gone before the fixture is destroyed.
        eng::setLogSink(nullptr);
        // The minimum level is process-wide too, and one test raises it to WARN.
        eng::setLogMinimumLevel(LogLevel::INFO);
    }
    std::vector<LogLine> lines;
};

TEST_F(LogTest, SinkGetsFormattedLinesOfEveryLevel) {
    eng::platformLog(LogLevel::DEBUG, "Board", "cleared %d rows in %s", 4, "marathon");
    // A null tag arrives as an empty one, and 5000 characters must come through uncut, which a
    // message buffer of fixed size would not allow.
    eng::platformLog(LogLevel::ERROR, nullptr, "%s", std::string(5000, 'x').c_str());
    // Stops the test here if a line is missing, before the indexing below reads past the end.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::DEBUG);
    EXPECT_EQ(lines[0].tag, "Board");
    EXPECT_EQ(lines[0].message, "cleared 4 rows in marathon");
    EXPECT_EQ(lines[1].tag, "");
    EXPECT_EQ(lines[1].message.size(), 5000u);
}

TEST_F(LogTest, DefaultSinkWritesLevelsFromTheMinimum) {
    eng::setLogSink(nullptr);
    eng::setLogMinimumLevel(LogLevel::WARN);
    // Capturing starts before the first message, so the exact comparison also proves that the INFO
    // line was dropped for being under WARN.
    testing::internal::CaptureStderr();
    eng::platformLog(LogLevel::INFO, "Audio", "quiet");
    eng::platformLog(LogLevel::WARN, "Audio", "no device (%d)", 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cubetumble: W/Audio: no device (3)\n");
}

TEST_F(LogTest, SinkMayReplaceItselfWhileRunning) {
    // The outer sink replaces itself and then still uses its captured this and msg. The logger
    // therefore has to keep the running sink alive until it returns; the new one takes over from
    // the next message, so "one" is tagged first and "two" second.
    eng::setLogSink([this](LogLevel, const std::string&, const std::string& msg) {
        eng::setLogSink([this](LogLevel, const std::string&, const std::string& m) {
            lines.push_back({LogLevel::INFO, "second", m});
        });
        lines.push_back({LogLevel::INFO, "first", msg});
    });
    eng::platformLog(LogLevel::INFO, "t", "one");
    eng::platformLog(LogLevel::INFO, "t", "two");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].tag, "first");
    EXPECT_EQ(lines[1].tag, "second");
}

constexpr const char* HOST = "org/cubetumble/PlatformHost";

// Starts from a cleared registry holding two known methods, and checks after each test that every
// reference taken by a lookup was given back.
class HostCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostCalls::clearRegistry();
        // The baseline is whatever is outstanding now, so the balance check does not depend on a
        // count of zero.
        refsBefore = HostCalls::outstandingLocalRefs();
        // The signature has to match the function's return type: ()Z goes with bool and ()V with
        // void.
        ASSERT_TRUE(HostCalls::registerStaticMethod(HOST, "isOnline", "()Z", [] { return true; }));
        ASSERT_TRUE(
            HostCalls::registerStaticMethod(HOST, "vibrate", "()V", [this] { ++vibrations; }));
    }
    void TearDown() override {
        EXPECT_EQ(HostCalls::outstandingLocalRefs(), refsBefore);
        HostCalls::clearRegistry();
    }
    int refsBefore = 0;
    int vibrations = 0;
};

TEST_F(HostCallsTest, LookupsFindOnlyExactClassMethodAndSignature) {
    struct Case {
        const char* classPath;
        const char* method;
        const char* signature;
        bool found;
    };
    // Each failing row changes one part of a lookup that works. The dotted class path shows that
    // separators are not converted.
    const Case cases[] = {
        {HOST, "isOnline", "()Z", true},
        {HOST, "vibrate", "()V", true},
        {"org/cubetumble/Missing", "isOnline", "()Z", false},
        {"org.cubetumble.PlatformHost", "isOnline", "()Z", false},
        {HOST, "missing", "()Z", false},
        {HOST, "isOnline", "()V", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.classPath) + "." + c.method + c.signature);
        HostMethodInfo info;
        EXPECT_EQ(HostCalls::getStaticMethodInfo(info, c.classPath, c.method, c.signature),
                  c.found);
        EXPECT_EQ(info.classRef != 0, c.found);
        // Also called after a failed lookup, whose classRef is 0; it must then leave the count
        // alone, or the check in TearDown fails.
        HostCalls::releaseLocalRef(info);
    }
}

TEST_F(HostCallsTest, CallsReachTheRegisteredFunctionsAndRefsBalance) {
    HostMethodInfo online;
    HostMethodInfo vibrate;
    ASSERT_TRUE(HostCalls::getStaticMethodInfo(online, HOST, "isOnline", "()Z"));
    ASSERT_TRUE(HostCalls::getStaticMethodInfo(vibrate, HOST, "vibrate", "()V"));
    // Each successful lookup holds a reference of its own, even though both are for the same
    // class.
    EXPECT_EQ(HostCalls::outstandingLocalRefs(), refsBefore + 2);

    EXPECT_TRUE(HostCalls::callStaticBooleanMethod(online));
    HostCalls::callStaticVoidMethod(vibrate);
    HostCalls::callStaticVoidMethod(online);  // wrong kind: nothing
    // A void method asked for a boolean gives false and is not run, which is why the count below
    // stays at 1.
    EXPECT_FALSE(HostCalls::callStaticBooleanMethod(vibrate));
    EXPECT_EQ(vibrations, 1);

    HostCalls::releaseLocalRef(online);
    // The first release sets classRef to 0, so the second finds nothing to give back. Otherwise
    // the count would end one under the baseline.
    HostCalls::releaseLocalRef(online);  // twice is harmless
    HostCalls::releaseLocalRef(vibrate);
    EXPECT_EQ(online.classRef, 0);
}

TEST_F(HostCallsTest, RegistrationRefusesMismatchedOrEmptyMethods) {
    // Refused in turn: a bool function under a void signature, a void one under a boolean
    // signature, a signature with a parameter, and a std::function that holds nothing.
    EXPECT_FALSE(HostCalls::registerStaticMethod(HOST, "a", "()V", [] { return true; }));
    EXPECT_FALSE(HostCalls::registerStaticMethod(HOST, "b", "()Z", [] {}));
    EXPECT_FALSE(HostCalls::registerStaticMethod(HOST, "c", "(I)V", [] {}));
    EXPECT_FALSE(HostCalls::registerStaticMethod(HOST, "d", "()Z", std::function<bool()>()));
    EXPECT_FALSE(HostCalls::registerStaticMethod("", "e", "()V", [] {}));
    // Looks under both signatures, so an entry stored under the function's real type instead of
    // the stated one would be noticed too.
    for (const char* name : {"a", "b", "c", "d"}) {
        HostMethodInfo info;
        EXPECT_FALSE(HostCalls::getStaticMethodInfo(info, HOST, name, "()Z"));
        EXPECT_FALSE(HostCalls::getStaticMethodInfo(info, HOST, name, "()V"));
    }
}

TEST_F(HostCallsTest, StaleAndEmptyLookupsAreHarmless) {
    HostMethodInfo empty;
    EXPECT_FALSE(HostCalls::callStaticBooleanMethod(empty));
    HostCalls::callStaticVoidMethod(empty);

    HostMethodInfo released;
    ASSERT_TRUE(HostCalls::getStaticMethodInfo(released, HOST, "isOnline", "()Z"));
    // The copy keeps its old classRef after the original is released, so testing it against 0 is
    // not enough: the call has to notice that the reference is no longer held. isOnline itself
    // returns true, so false proves it was not run.
    HostMethodInfo copy = released;
    HostCalls::releaseLocalRef(released);
    EXPECT_FALSE(HostCalls::callStaticBooleanMethod(copy));

    HostMethodInfo gone;
    ASSERT_TRUE(HostCalls::getStaticMethodInfo(gone, HOST, "vibrate", "()V"));
    // The class goes away between lookup and call, so the call must check the registry again and
    // do nothing.
    HostCalls::unregisterClass(HOST);
    HostCalls::callStaticVoidMethod(gone);
    EXPECT_EQ(vibrations, 0);
    // The reference outlives its class and still has to be given back for the count to balance.
    HostCalls::releaseLocalRef(gone);
}

TEST_F(HostCallsTest, MethodMayUnregisterItsOwnClassWhileRunning) {
    // A capture too big for the small-function buffer, so a call through the
    // erased entry would read freed memory.
    ASSERT_TRUE(
        HostCalls::registerStaticMethod(HOST, "quit", "()V", [this, note = std::string(64, 'q')] {
            HostCalls::unregisterClass(HOST);
            // Reads both captures after the entry was removed; the 64 characters of note add
            // exactly 64, which shows that the function ran once and to its end.
            vibrations += static_cast<int>(note.size());
        }));
    HostMethodInfo quit;
    ASSERT_TRUE(HostCalls::getStaticMethodInfo(quit, HOST, "quit", "()V"));
    HostCalls::callStaticVoidMethod(quit);
    HostCalls::releaseLocalRef(quit);
    EXPECT_EQ(vibrations, 64);
    HostMethodInfo info;
    // Unregistering removes the whole class, including the methods SetUp added.
    EXPECT_FALSE(HostCalls::getStaticMethodInfo(info, HOST, "isOnline", "()Z"));
}

}  // namespace
