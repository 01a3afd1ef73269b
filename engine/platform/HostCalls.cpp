/*
 * Lets code register functions under a class path, method name and signature, and lets other code
 * look them up and call them by those strings. A look-up fills a HostMethodInfo with a numbered
 * reference that stays live until releaseLocalRef. Calls go through findMethod, which checks the
 * reference and then searches the registry again, so they follow the registrations as they are at
 * that moment.
 */
#include "platform/HostCalls.h"

#include <climits>
#include <map>
#include <set>
#include <utility>
#include <variant>

#include "platform/Log.h"

namespace eng {

namespace {

constexpr const char* TAG = "HostCalls";
// A registration must carry exactly the signature that matches its function type: this one for
// functions returning bool, the next for those returning nothing.
constexpr const char* BOOLEAN_SIGNATURE = "()Z";
constexpr const char* VOID_SIGNATURE = "()V";

using Method = std::variant<std::function<bool()>, std::function<void()>>;
using MethodKey = std::pair<std::string, std::string>;  // name, signature

// References are kept apart from the methods, so clearing or unregistering classes does not
// release them.
struct Registry {
    std::map<std::string, std::map<MethodKey, Method>> classes;
    std::set<int> liveRefs;
    int lastRef = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

bool addMethod(const std::string& classPath, const std::string& methodName,
               const std::string& signature, const char* expectedSignature, bool hasFunction,
               Method method) {
    // hasFunction is passed separately because an empty function wrapped in the variant no longer
    // shows that it is empty without unpacking it.
    if (classPath.empty() || methodName.empty() || !hasFunction || signature != expectedSignature) {
        platformLog(LogLevel::WARN, TAG, "refused %s.%s%s", classPath.c_str(), methodName.c_str(),
                    signature.c_str());
        return false;
    }
    // Registering the same name and signature again replaces the earlier function; the class entry
    // is created when needed.
    registry().classes[classPath][{methodName, signature}] = std::move(method);
    return true;
}

// The method behind a live look-up; callers copy it before calling, so it may
// unregister itself while it runs.
Method* findMethod(const HostMethodInfo& info) {
    Registry& r = registry();
    // A released or never filled look-up stops here, even if its method is still registered.
    if (info.classRef == 0 || !r.liveRefs.contains(info.classRef)) return nullptr;
    auto cls = r.classes.find(info.classPath);
    if (cls == r.classes.end()) return nullptr;
    auto method = cls->second.find({info.methodName, info.signature});
    return method == cls->second.end() ? nullptr : &method->second;
}

}  // namespace

bool HostCalls::registerStaticMethod(const std::string& classPath, const std::string& methodName,
                                     const std::string& signature, std::function<bool()> method) {
    // Tested before the call, not inside its argument list, where the order of evaluation is
    // unspecified and the move might come first.
    bool hasFunction = static_cast<bool>(method);
    return addMethod(classPath, methodName, signature, BOOLEAN_SIGNATURE, hasFunction,
                     std::move(method));
}

bool HostCalls::registerStaticMethod(const std::string& classPath, const std::string& methodName,
                                     const std::string& signature, std::function<void()> method) {
    bool hasFunction = static_cast<bool>(method);
    return addMethod(classPath, methodName, signature, VOID_SIGNATURE, hasFunction,
                     std::move(method));
}

void HostCalls::unregisterClass(const std::string& classPath) {
    // Look-ups already made for this class now find nothing, but still count as outstanding until
    // released. If the class is registered again, they work again.
    registry().classes.erase(classPath);
}

void HostCalls::clearRegistry() { registry().classes.clear(); }

bool HostCalls::getStaticMethodInfo(HostMethodInfo& info, const std::string& classPath,
                                    const std::string& methodName, const std::string& signature) {
    // Cleared first, so a failed look-up leaves classRef at 0 and a call through it does nothing.
    info = HostMethodInfo{};
    Registry& r = registry();
    auto cls = r.classes.find(classPath);
    if (cls == r.classes.end()) {
        platformLog(LogLevel::DEBUG, TAG, "no class %s", classPath.c_str());
        return false;
    }
    if (!cls->second.contains({methodName, signature})) {
        platformLog(LogLevel::DEBUG, TAG, "no method %s.%s%s", classPath.c_str(),
                    methodName.c_str(), signature.c_str());
        return false;
    }
    // Skips 0 ("none") should the counter ever wrap.
    r.lastRef = r.lastRef == INT_MAX ? 1 : r.lastRef + 1;
    info.classRef = r.lastRef;
    // Each successful look-up adds its own number, even for the same method, so each needs its own
    // release.
    r.liveRefs.insert(info.classRef);
    info.classPath = classPath;
    info.methodName = methodName;
    info.signature = signature;
    return true;
}

bool HostCalls::callStaticBooleanMethod(const HostMethodInfo& info) {
    Method* found = findMethod(info);
    // False can mean a dead look-up, a missing method, one that returns nothing, or a method that
    // itself answered false; the caller cannot tell them apart.
    if (!found) return false;
    auto* method = std::get_if<std::function<bool()>>(found);
    if (!method) return false;
    std::function<bool()> call = *method;
    return call();
}

void HostCalls::callStaticVoidMethod(const HostMethodInfo& info) {
    Method* found = findMethod(info);
    if (!found) return;
    auto* method = std::get_if<std::function<void()>>(found);
    // A method registered as returning bool is not run from here: get_if gives null for the other
    // kind.
    if (!method) return;
    std::function<void()> call = *method;
    call();
}

void HostCalls::releaseLocalRef(HostMethodInfo& info) {
    if (info.classRef != 0) registry().liveRefs.erase(info.classRef);
    // Zeroing makes a second release of the same info harmless. A copy of the info shares the
    // number, so it goes dead as well.
    info.classRef = 0;
}

// Back at 0 once each successful look-up has been released, which makes it usable as a check for
// forgotten releases.
int HostCalls::outstandingLocalRefs() { return static_cast<int>(registry().liveRefs.size()); }

}  // namespace eng
