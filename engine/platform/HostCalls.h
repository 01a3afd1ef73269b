#pragma once
// HostCalls: calls from the game into the host it runs in, by class path
// ("org/example/PlatformHost"), method name and signature ("()Z" returns a
// bool, "()V" returns nothing). The host registers its static methods at
// start-up; the game looks a method up, calls it and releases the class
// reference the look-up handed out. A class or method the host does not have
// is reported as missing, and calls through a stale look-up do nothing.

#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace eng {

struct HostMethodInfo {
    int classRef = 0;  // opaque local class reference; 0 = none
    std::string classPath;
    std::string methodName;
    std::string signature;
};

class HostCalls {
public:
    HostCalls() = delete;

    // Registers (or replaces) a method. False, and nothing registered, when
    // the class path or name is empty, the function is empty or the
    // signature does not match the function's kind.
    static bool registerStaticMethod(const std::string& classPath, const std::string& methodName,
                                     const std::string& signature, std::function<bool()> method);
    static bool registerStaticMethod(const std::string& classPath, const std::string& methodName,
                                     const std::string& signature, std::function<void()> method);
    // Lambdas: a callable returning bool converts to both function kinds, so
    // pick the kind from what it really returns.
    template <typename F>
    requires std::invocable<F&> &&
        (std::is_same_v<std::invoke_result_t<F&>, bool> ||
         std::is_void_v<std::invoke_result_t<
             F&>>)static bool registerStaticMethod(const std::string& classPath,
                                                   const std::string& methodName,
                                                   const std::string& signature, F&& method) {
        using Result = std::invoke_result_t<F&>;
        using Kind = std::conditional_t<std::is_void_v<Result>, void, bool>;
        return registerStaticMethod(classPath, methodName, signature,
                                    std::function<Kind()>(std::forward<F>(method)));
    }

    // Removes a class and all its methods; unknown classes are ignored.
    static void unregisterClass(const std::string& classPath);
    // Removes every class. Outstanding references stay counted.
    static void clearRegistry();

    // Fills `info` and hands out one local class reference (release it with
    // releaseLocalRef) when the method exists with that signature; otherwise
    // returns false and leaves `info` without a reference.
    static bool getStaticMethodInfo(HostMethodInfo& info, const std::string& classPath,
                                    const std::string& methodName, const std::string& signature);

    // Call through a look-up. A released or stale reference, a method that has
    // gone or one of the other kind gives false / does nothing. The method may
    // change the registry while it runs.
    static bool callStaticBooleanMethod(const HostMethodInfo& info);
    static void callStaticVoidMethod(const HostMethodInfo& info);

    // Releases the reference `info` holds and clears it; harmless twice.
    static void releaseLocalRef(HostMethodInfo& info);
    // References handed out and not yet released.
    static int outstandingLocalRefs();
};

}  // namespace eng
