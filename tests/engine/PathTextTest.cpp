// Paths as text against std::filesystem::path on the same texts: the normal form, the
// joining and the ".." steps, for a table of the cases that matter and for random
// paths built of names, ".", "..", and single and doubled separators.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "io/PathText.h"

namespace {

namespace fs = std::filesystem;
namespace path_text = eng::path_text;

// Holds the text functions to std::filesystem, taking the library's answer as the right one. Both
// tests pass pairs of texts to expectSameAsLibrary, which compares the normal form, the join and
// the climbing check. The library has no climbing check, so this one splits the path into steps:
// "a/.." climbs although its normal form does not, while "..." and "..a" are plain names.
bool libraryClimbsUp(const std::string& path) {
    for (const fs::path& step : fs::path(path)) {
        if (step == "..") return true;
    }
    return false;
}

void expectSameAsLibrary(const std::string& path, const std::string& next) {
    // Compared as strings, since path objects count "a//b" and "a/b" as equal.
    EXPECT_EQ(path_text::lexicallyNormal(path), fs::path(path).lexically_normal().string())
        << '"' << path << '"';
    EXPECT_EQ(path_text::joined(path, next), (fs::path(path) / next).string())
        << '"' << path << "\" / \"" << next << '"';
    EXPECT_EQ(path_text::climbsUp(path), libraryClimbsUp(path)) << '"' << path << '"';
}

TEST(PathTextTest, TheCasesThatMatterReadAsTheLibraryReadsThem) {
    const char* paths[] = {
        "",        "/",     "//",    "a",          "a/",         "a//b",
        ".",       "./",    "./a",   "a/.",        "a/./b/",     "..",
        "../",     "../a",  "a/..",  "a/../",      "a/b/..",     "a/b/../",
        "a/../..", "../..", "/..",   "/../a/..",   "/a/b/..",    "/a/./b/.",
        "...",     "a/...", "..a/b", "/res/imgs/", "res//x.png", "/root/./imgs/../imgs//pic.png"};
    // An absolute second part such as "/abs" replaces the first one in a join.
    const char* nexts[] = {"", "b", "/abs", "b/", ".."};
    for (const char* path : paths) {
        for (const char* next : nexts) expectSameAsLibrary(path, next);
    }
}

TEST(PathTextTest, RandomPathsReadAsTheLibraryReadsThem) {
    std::mt19937 random(11);
    const char* steps[] = {"a", "bc", ".", "..", "...", "", "/"};
    for (int i = 0; i < 20000; ++i) {
        std::string path;
        const int count = static_cast<int>(random() % 7);
        for (int k = 0; k < count; ++k) {
            path += steps[random() % 7];
            // Leaving the separator out about a third of the time fuses steps into new names: "a"
            // and ".." become "a..".
            if (random() % 3) path += '/';
        }
        std::string next = random() % 2 ? "" : steps[random() % 7];
        expectSameAsLibrary(path, next);
    }
}

}  // namespace
