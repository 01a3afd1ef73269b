/*
 * Tests candidate folders in order and falls back to a built-in path. findResourcesDir collects
 * what depends on the process, and locateResources decides from its arguments and the disk alone.
 */
#include "setup/ResourceLocator.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

// The resources seen from the installed executable; CMake derives it from the install folders.
#ifndef CUBETUMBLE_INSTALLED_RESOURCES
#define CUBETUMBLE_INSTALLED_RESOURCES "../share/cubetumble"
#endif

namespace cubetumble {

namespace {
bool isFolder(const std::filesystem::path& path) {
    // With an error_code, a path that is missing or cannot be examined gives false instead of an
    // exception.
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}
}  // namespace

ResourceLocation locateResources(const std::string& overrideDir, const std::string& exeDir,
                                 const std::string& installedRelative, const std::string& builtIn) {
    ResourceLocation found;
    if (!overrideDir.empty()) {
        if (isFolder(overrideDir)) return {overrideDir, ""};
        found.warning = "CUBETUMBLE_RESOURCES=" + overrideDir +
                        " is not a folder; looking beside the executable instead";
    }
    // Set without a check, so the result may name a folder that does not exist.
    found.dir = builtIn;
    if (exeDir.empty()) return found;
    const std::filesystem::path base(exeDir);
    for (const auto& candidate : {base / installedRelative, base / "resources"}) {
        if (isFolder(candidate)) {
            // Folds the dots away: /usr/bin/../share/cubetumble becomes /usr/share/cubetumble.
            found.dir = candidate.lexically_normal().string();
            break;
        }
    }
    return found;
}

std::string findResourcesDir(const std::string& builtIn) {
    const char* env = std::getenv("CUBETUMBLE_RESOURCES");
    std::error_code ec;
    // Where this link cannot be read, exeDir stays empty and only the override and builtIn are
    // left.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string exeDir = ec ? "" : exe.parent_path().string();
    ResourceLocation location =
        locateResources(env ? env : "", exeDir, CUBETUMBLE_INSTALLED_RESOURCES, builtIn);
    if (!location.warning.empty())
        std::fprintf(stderr, "cubetumble: %s\n", location.warning.c_str());
    return location.dir;
}

}  // namespace cubetumble
