/*
 * Forwards the game's requests to static methods of the host's class, looked up by the class path,
 * method name and signature. Queries go through askHost and actions through tellHost; both resolve
 * the method, call it and then release the reference held in the info. The leaderboard pair stays
 * on this side of the bridge.
 */
#include "services/PlatformHandler.h"

#include "platform/HostCalls.h"

#ifndef CUBETUMBLE_HOST_CLASS
#define CUBETUMBLE_HOST_CLASS "org/cubetumble/PlatformHost"
#endif

namespace {
// These signatures take no arguments; Z returns a boolean and V returns nothing, so the host's
// declarations must match.
constexpr char kQuerySignature[] = "()Z";
constexpr char kActionSignature[] = "()V";
}  // namespace

const char* PlatformHandler::hostClassPath() { return CUBETUMBLE_HOST_CLASS; }

bool PlatformHandler::isShowMoreGame() { return askHost("isShowMoreGame"); }

void PlatformHandler::showMoreGame() { tellHost("showMoreGame"); }

bool PlatformHandler::isShowRate() { return askHost("isShowRate"); }

void PlatformHandler::gotoRate() { tellHost("gotoRate"); }

void PlatformHandler::showExitView() { tellHost("showExitView"); }

void PlatformHandler::loadInterstitial() { tellHost("loadInterstitial"); }

void PlatformHandler::showInterstitial() { tellHost("showInterstitial"); }

bool PlatformHandler::isShowLeaderBoard() { return false; }

void PlatformHandler::showLeaderBoard() {}

bool PlatformHandler::askHost(const char* method) {
    eng::HostMethodInfo info;
    if (!eng::HostCalls::getStaticMethodInfo(info, hostClassPath(), method, kQuerySignature)) {
        return false;
    }
    bool answer = eng::HostCalls::callStaticBooleanMethod(info);
    // The release comes after the call, which still needs the info.
    eng::HostCalls::releaseLocalRef(info);
    return answer;
}

void PlatformHandler::tellHost(const char* method) {
    eng::HostMethodInfo info;
    if (!eng::HostCalls::getStaticMethodInfo(info, hostClassPath(), method, kActionSignature)) {
        return;
    }
    eng::HostCalls::callStaticVoidMethod(info);
    eng::HostCalls::releaseLocalRef(info);
}
