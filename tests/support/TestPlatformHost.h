#pragma once
// TestPlatformHost: a stand-in for the host application's platform class. It
// registers the seven methods the bridge calls, answers the two queries as the
// test sets them and records every call. It leaves the registry (its class
// removed) when it goes; keep one alive for as long as the game may call it.

#include <string>
#include <vector>

namespace testsupport {

class TestPlatformHost {
public:
    // Registers under classPath; the default is the class the bridge is built for.
    TestPlatformHost();
    explicit TestPlatformHost(std::string classPath);
    ~TestPlatformHost();
    TestPlatformHost(const TestPlatformHost&) = delete;
    TestPlatformHost& operator=(const TestPlatformHost&) = delete;

    // Answers to "isShowMoreGame" and "isShowRate"; both false at first.
    void setShowMoreGame(bool show) { showMoreGame_ = show; }
    void setShowRate(bool show) { showRate_ = show; }

    // Method names in the order they were called.
    const std::vector<std::string>& calls() const { return calls_; }
    int callCount(const std::string& method) const;
    void clearCalls() { calls_.clear(); }
    const std::string& classPath() const { return classPath_; }

private:
    void registerMethods();

    std::string classPath_;
    bool showMoreGame_ = false;
    bool showRate_ = false;
    std::vector<std::string> calls_;
};

}  // namespace testsupport
