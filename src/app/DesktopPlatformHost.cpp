/*
 * Answers the game's platform calls on the desktop with small functions registered by name and
 * signature. Two of them read environment switches, four do nothing, and showExitView leads to
 * askToQuit. That builds the question once, offers it first to the backend's host and then to a
 * panel in the running scene, and ends the run directly if no panel can be made.
 */
#include "app/DesktopPlatformHost.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/QxKeyBackListener.h"
#include "backend/Backend.h"
#include "core/Director.h"
#include "menus/QuitConfirmLayer.h"
#include "platform/HostCalls.h"
#include "scene/Scene.h"
#include "services/QxTextManager.h"

bool DesktopPlatformHost::registerWith(const std::string& classPath) {
    // The variable is read at each query, not once at registration.
    auto showMoreGames = [] { return isSwitchedOn("CUBETUMBLE_SHOW_MORE_GAMES"); };
    auto showRate = [] { return isSwitchedOn("CUBETUMBLE_SHOW_RATE"); };
    auto ignore = [] {};
    auto quit = [] { askToQuit(); };
    using eng::HostCalls;
    bool ok = HostCalls::registerStaticMethod(classPath, "isShowMoreGame", "()Z", showMoreGames);
    // The right side of &= still runs after a refusal, so the remaining methods are registered and
    // only the result turns false.
    ok &= HostCalls::registerStaticMethod(classPath, "isShowRate", "()Z", showRate);
    ok &= HostCalls::registerStaticMethod(classPath, "showMoreGame", "()V", ignore);
    ok &= HostCalls::registerStaticMethod(classPath, "gotoRate", "()V", ignore);
    ok &= HostCalls::registerStaticMethod(classPath, "loadInterstitial", "()V", ignore);
    ok &= HostCalls::registerStaticMethod(classPath, "showInterstitial", "()V", ignore);
    ok &= HostCalls::registerStaticMethod(classPath, "showExitView", "()V", quit);
    return ok;
}

eng::backend::YesNoQuestion DesktopPlatformHost::quitQuestion() {
    QxTextManager* texts = QxTextManager::getInstance();
    eng::backend::YesNoQuestion question;
    question.title = "Cubetumble";
    auto text = [texts](const char* key, const char* english) {
        std::string found = texts->getStringByName(key);
        // An empty text counts as missing, so each of the three strings falls back to English on
        // its own.
        return found.empty() ? std::string(english) : found;
    };
    question.question = text("quit_question", "Quit Cubetumble?");
    question.yes = text("quit_yes", "Yes");
    question.no = text("quit_no", "No");
    return question;
}

bool DesktopPlatformHost::isSwitchedOn(const char* name) {
    const char* value = std::getenv(name);
    return value && std::strcmp(value, "1") == 0;
}

void DesktopPlatformHost::askToQuit() {
    eng::Director* director = eng::Director::getInstance();
    const eng::backend::YesNoQuestion question = quitQuestion();
    // An empty optional means the host gave no answer and the panel takes over; a held false is a
    // no, and the game goes on.
    if (const std::optional<bool> yes = eng::backend::Backend::get().host().askYesNo(question)) {
        if (*yes) director->end();
        return;
    }
    // The game's own panel: a desktop's message box draws its words in fonts that may
    // lack the language's letters.
    eng::Scene* scene = director->getRunningScene();
    if (scene && scene->getChildByTag(KEY_BACK_PANEL_TAG)) return;  // asked already
    QuitConfirmLayer* panel = scene ? QuitConfirmLayer::create(question) : nullptr;
    if (!panel) {
        director->end();  // nowhere to ask: the player asked to quit
        return;
    }
    scene->addChild(panel);
}
