/*
 * Each callback registered here appends its own name to calls_, and a query then returns the
 * member flag as it stands at that moment, so a setter takes effect on the next call without
 * registering again.
 */
#include "TestPlatformHost.h"

#include <algorithm>
#include <utility>

#include "platform/HostCalls.h"
#include "services/PlatformHandler.h"

namespace testsupport {

TestPlatformHost::TestPlatformHost() : TestPlatformHost(PlatformHandler::hostClassPath()) {}

TestPlatformHost::TestPlatformHost(std::string classPath) : classPath_(std::move(classPath)) {
    registerMethods();
}

TestPlatformHost::~TestPlatformHost() { eng::HostCalls::unregisterClass(classPath_); }

int TestPlatformHost::callCount(const std::string& method) const {
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), method));
}

void TestPlatformHost::registerMethods() {
    using eng::HostCalls;
    // The callbacks hold this and a reference to the flag, so they must not outlive the object.
    // The name is kept as a bare pointer, which works because string literals are passed in.
    auto query = [this](const char* name, const bool& answer) {
        HostCalls::registerStaticMethod(classPath_, name, "()Z", [this, name, &answer] {
            calls_.push_back(name);
            return answer;
        });
    };
    auto action = [this](const char* name) {
        HostCalls::registerStaticMethod(classPath_, name, "()V",
                                        [this, name] { calls_.push_back(name); });
    };
    query("isShowMoreGame", showMoreGame_);
    query("isShowRate", showRate_);
    for (const char* name :
         {"showMoreGame", "gotoRate", "showExitView", "loadInterstitial", "showInterstitial"}) {
        action(name);
    }
}

}  // namespace testsupport
