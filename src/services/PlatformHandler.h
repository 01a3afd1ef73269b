#pragma once
// PlatformHandler: the game's one door to the host application (more games,
// rating, the exit dialog, interstitial ads). Every call looks the host's
// static method up again; a host without it makes queries answer false and
// actions do nothing. Main thread only.

class PlatformHandler {
public:
    PlatformHandler() = delete;

    // The slash-separated class path of the host's platform class (a build setting).
    static const char* hostClassPath();

    // Whether to show the more-games button; false when the host cannot say.
    static bool isShowMoreGame();
    static void showMoreGame();
    // Whether to show the rate button; false when the host cannot say.
    static bool isShowRate();
    static void gotoRate();
    // Asks the host for its exit dialog; whether the run ends is the host's call.
    static void showExitView();
    static void loadInterstitial();
    static void showInterstitial();
    // There is no leaderboard: always false, without asking the host.
    static bool isShowLeaderBoard();
    // Does nothing.
    static void showLeaderBoard();

private:
    static bool askHost(const char* method);
    static void tellHost(const char* method);
};
