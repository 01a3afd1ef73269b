// The bridge to the host application: each operation reaches its host method
// by name and signature, a missing host makes queries false and actions
// silent, the leaderboard never asks the host, and every look-up's local
// reference is given back. Also the desktop host the executable registers.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestDriver.h"
#include "TestPlatformHost.h"
#include "app/AppDelegate.h"
#include "app/DesktopPlatformHost.h"
#include "core/Director.h"
#include "platform/HostCalls.h"
#include "services/PlatformHandler.h"

namespace {

// Checks PlatformHandler's static functions against hosts registered with HostCalls, which finds a
// method by class path, name and signature. TestPlatformHost answers under the bridge's own path
// unless given another and logs the calls it gets; some tests register their own callables
// instead. The fixture notes the number of outstanding local references before each test, and
// expectRefsReturned() compares with it after the calls. The last test stands outside the fixture
// and launches the game once per language to compare the words of the quit dialog.
struct Action {
    const char* method;
    void (*call)();
};
// Several tests loop over this table, so a new action is covered by adding a row. The name must
// match the host's method to the letter, and the method takes nothing and returns nothing.
// showLeaderBoard is left out because it does not reach the host.
const Action kActions[] = {
    {"showMoreGame", PlatformHandler::showMoreGame},
    {"gotoRate", PlatformHandler::gotoRate},
    {"showExitView", PlatformHandler::showExitView},
    {"loadInterstitial", PlatformHandler::loadInterstitial},
    {"showInterstitial", PlatformHandler::showInterstitial},
};

// Throws the queries' answers away; callers look at the host's log, a call counter or the
// reference count afterwards.
void callEverything() {
    PlatformHandler::isShowMoreGame();
    PlatformHandler::isShowRate();
    PlatformHandler::isShowLeaderBoard();
    PlatformHandler::showLeaderBoard();
    for (const Action& action : kActions) action.call();
}

class PlatformHandlerTest : public ::testing::Test {
protected:
    // The count is shared by the whole process, so each test compares with its own start and not
    // with zero.
    void SetUp() override { refsBefore_ = eng::HostCalls::outstandingLocalRefs(); }
    // Methods registered by hand or by the desktop host would otherwise still answer in the next
    // test. The Director goes too, because the exit dialog leaves it in the ending state.
    void TearDown() override {
        eng::HostCalls::unregisterClass(PlatformHandler::hostClassPath());
        eng::Director::destroyInstance();
    }
    void expectRefsReturned() const {
        EXPECT_EQ(eng::HostCalls::outstandingLocalRefs(), refsBefore_)
            << "a look-up's class reference was not released";
    }
    int refsBefore_ = 0;
};

TEST_F(PlatformHandlerTest, CallsTheBuiltInHostClass) {
    // Spelled out as a literal, since a host registered under any other path is not found.
    EXPECT_STREQ(PlatformHandler::hostClassPath(), "org/cubetumble/PlatformHost");
}

TEST_F(PlatformHandlerTest, WithoutTheHostClassQueriesSayNoAndActionsAreSkipped) {
    // A host registered under another class path is not the one the bridge calls.
    testsupport::TestPlatformHost elsewhere("org/elsewhere/PlatformHost");
    // This host would say yes, so a query that reached it by mistake would come back true.
    elsewhere.setShowMoreGame(true);
    elsewhere.setShowRate(true);
    EXPECT_FALSE(PlatformHandler::isShowMoreGame());
    EXPECT_FALSE(PlatformHandler::isShowRate());
    EXPECT_FALSE(PlatformHandler::isShowLeaderBoard());
    callEverything();
    EXPECT_TRUE(elsewhere.calls().empty());
    expectRefsReturned();
}

TEST_F(PlatformHandlerTest, QueriesPassOnTheHostsAnswers) {
    struct Case {
        bool moreGame, rate;
    };
    // All four pairs are needed to catch swapped look-ups: with moreGame true and rate false, a
    // bridge that asked the wrong method would return false for the first query.
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.moreGame) + " " + std::to_string(c.rate));
        testsupport::TestPlatformHost host;
        host.setShowMoreGame(c.moreGame);
        host.setShowRate(c.rate);
        EXPECT_EQ(PlatformHandler::isShowMoreGame(), c.moreGame);
        // Checked after each query, so that a failure tells which look-up kept its reference.
        expectRefsReturned();
        EXPECT_EQ(PlatformHandler::isShowRate(), c.rate);
        expectRefsReturned();
        EXPECT_FALSE(PlatformHandler::isShowLeaderBoard());
        EXPECT_EQ(host.calls(), (std::vector<std::string>{"isShowMoreGame", "isShowRate"}));
    }
}

TEST_F(PlatformHandlerTest, EachActionReachesItsOwnHostMethodOnce) {
    testsupport::TestPlatformHost host;
    for (const Action& action : kActions) {
        SCOPED_TRACE(action.method);
        host.clearCalls();
        action.call();
        // Comparing the whole log proves that the right method was called, that it was called once
        // and that no other was.
        EXPECT_EQ(host.calls(), std::vector<std::string>{action.method});
        expectRefsReturned();
    }
}

TEST_F(PlatformHandlerTest, TheLeaderboardNeverReachesTheHost) {
    testsupport::TestPlatformHost host;
    // The host is given working leaderboard methods that would answer yes, so the silence cannot
    // come from a missing method. They refer to this local, and TearDown() unregisters them before
    // another test runs.
    std::vector<std::string> asked;
    const char* path = PlatformHandler::hostClassPath();
    eng::HostCalls::registerStaticMethod(path, "isShowLeaderBoard", "()Z", [&asked] {
        asked.push_back("isShowLeaderBoard");
        return true;
    });
    eng::HostCalls::registerStaticMethod(path, "showLeaderBoard", "()V",
                                         [&asked] { asked.push_back("showLeaderBoard"); });
    EXPECT_FALSE(PlatformHandler::isShowLeaderBoard());
    PlatformHandler::showLeaderBoard();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(PlatformHandlerTest, AMethodWithAnotherSignatureIsNotCalled) {
    const char* path = PlatformHandler::hostClassPath();
    // The names exist but their result types are swapped: "()V" means no result and "()Z" a
    // boolean. A look-up that went by name alone would find them and raise this counter.
    int calls = 0;
    // The queries as actions, the actions as queries.
    eng::HostCalls::registerStaticMethod(path, "isShowMoreGame", "()V", [&calls] { ++calls; });
    eng::HostCalls::registerStaticMethod(path, "isShowRate", "()V", [&calls] { ++calls; });
    for (const Action& action : kActions) {
        eng::HostCalls::registerStaticMethod(path, action.method, "()Z", [&calls] {
            ++calls;
            return true;
        });
    }
    callEverything();
    EXPECT_FALSE(PlatformHandler::isShowMoreGame());
    EXPECT_FALSE(PlatformHandler::isShowRate());
    EXPECT_EQ(calls, 0);
    // Covers the case where the class is found but the method is not: the class reference has to
    // be given back then as well.
    expectRefsReturned();
}

TEST_F(PlatformHandlerTest, DesktopHostSaysNoAndQuitsOnlyForTheExitDialog) {
    ASSERT_TRUE(DesktopPlatformHost::registerWith(PlatformHandler::hostClassPath()));
    EXPECT_FALSE(PlatformHandler::isShowMoreGame());
    EXPECT_FALSE(PlatformHandler::isShowRate());
    for (const Action& action : kActions) {
        // The exit view ends the Director, which would make the isEnding() check fail for the
        // actions after it, so it is called last.
        if (std::string(action.method) == "showExitView") continue;
        SCOPED_TRACE(action.method);
        action.call();
        EXPECT_FALSE(eng::Director::getInstance()->isEnding());
    }
    // Each of the seven is really there: a missing one would be skipped silently.
    for (const char* method : {"isShowMoreGame", "isShowRate"}) {
        eng::HostMethodInfo info;
        EXPECT_TRUE(eng::HostCalls::getStaticMethodInfo(info, PlatformHandler::hostClassPath(),
                                                        method, "()Z"))
            << method;
        // The look-up above was made by the test itself, so the test returns the reference;
        // otherwise expectRefsReturned() at the end would count it.
        eng::HostCalls::releaseLocalRef(info);
    }
    for (const Action& action : kActions) {
        eng::HostMethodInfo info;
        EXPECT_TRUE(eng::HostCalls::getStaticMethodInfo(info, PlatformHandler::hostClassPath(),
                                                        action.method, "()V"))
            << action.method;
        eng::HostCalls::releaseLocalRef(info);
    }
    PlatformHandler::showExitView();
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
    expectRefsReturned();
}

// The desktop's quit dialog speaks the player's language: its question and both answers.
TEST(DesktopQuitDialog, AsksInThePlayersLanguage) {
    std::set<std::string> questions;
    for (const char* lang : {"en", "zh", "fr", "ru", "ko", "ja"}) {
        SCOPED_TRACE(lang);
        testsupport::TestDriver::Options launch;
        launch.lang = lang;
        // A new game for each pass, since the language is a launch option. It lives until the end
        // of the pass, so the question is asked while that game is running.
        testsupport::TestDriver driver([] { return std::make_unique<AppDelegate>(); }, launch);
        ASSERT_TRUE(driver.launched());
        const eng::backend::YesNoQuestion question = DesktopPlatformHost::quitQuestion();
        EXPECT_NE(question.question.find("Cubetumble"), std::string::npos) << question.question;
        EXPECT_FALSE(question.yes.empty());
        EXPECT_FALSE(question.no.empty());
        EXPECT_NE(question.yes, question.no);
        if (std::string(lang) == "en") {
            EXPECT_EQ(question.question, "Quit Cubetumble?");
            EXPECT_EQ(question.yes, "Yes");
        }
        // The three texts are joined into one entry, and the set drops duplicates: if one language
        // fell back to the English words, five entries would remain and not six.
        questions.insert(question.question + "|" + question.yes + "|" + question.no);
    }
    EXPECT_EQ(questions.size(), 6u) << "each language its own words";
}

}  // namespace
