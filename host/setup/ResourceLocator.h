#pragma once
// Where the game's resources folder is: in an installed prefix, in the build
// folder, or wherever $CUBETUMBLE_RESOURCES points.

#include <string>

namespace cubetumble {

// The answer of locateResources, with the warning to print when the override was unusable.
struct ResourceLocation {
    std::string dir;
    std::string warning;  // empty unless the override named no folder
};

// The first folder of: overrideDir (when not empty), exeDir/installedRelative (the
// installed layout, "../share/cubetumble"), exeDir/resources (the build folder);
// builtIn when none exists. An override that is not a folder is skipped, with a warning.
ResourceLocation locateResources(const std::string& overrideDir, const std::string& exeDir,
                                 const std::string& installedRelative, const std::string& builtIn);

// locateResources for this process: $CUBETUMBLE_RESOURCES and the running executable's
// folder; prints the warning, if any, on stderr.
std::string findResourcesDir(const std::string& builtIn);

}  // namespace cubetumble
