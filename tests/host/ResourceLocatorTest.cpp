// Where the game finds its resources: the override, the installed layout, the
// build folder, in that order, over folders made for each case.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "setup/ResourceLocator.h"

namespace {

namespace fs = std::filesystem;

// Builds a small folder tree for each row of a table, asks locateResources for the resource folder
// and compares the path and the warning with the row. SetUp makes a new temporary root, the test
// body fills it, and TearDown deletes it, so no row sees another's folders.
struct Case {
    const char* name;
    // Made under the case's root; "prefix/bin" holds the executable.
    std::vector<const char*> folders;
    const char* overrideDir;  // relative to the root; "" = not set
    const char* expected;     // relative to the root; "BUILT-IN" = the fallback given
    bool warns;
    const char* plainFile = "";  // a file, not a folder, made under the root
};

const Case kCases[] = {
    {"installed prefix",
     {"prefix/bin", "prefix/share/cubetumble"},
     "",
     "prefix/share/cubetumble",
     false},
    {"build folder", {"prefix/bin", "prefix/bin/resources"}, "", "prefix/bin/resources", false},
    {"installed wins over beside",
     {"prefix/bin", "prefix/bin/resources", "prefix/share/cubetumble"},
     "",
     "prefix/share/cubetumble",
     false},
    {"override wins over both",
     {"prefix/bin", "prefix/bin/resources", "prefix/share/cubetumble", "mine"},
     "mine",
     "mine",
     false},
    {"missing override falls back with a warning",
     {"prefix/bin", "prefix/share/cubetumble"},
     "absent",
     "prefix/share/cubetumble",
     true},
    {"nothing found gives the built-in folder", {"prefix/bin"}, "", "BUILT-IN", false},
    {"a file is not a folder",
     {"prefix/bin", "prefix/share"},
     "",
     "BUILT-IN",
     false,
     "prefix/share/cubetumble"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Case's namespace; a
// failure then shows the row's name instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ResourceLocatorTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "cubetumble-resources-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so the string must be writable. On failure the
        // ASSERT leaves SetUp with root_ still empty, which TearDown checks before deleting.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        if (!root_.empty()) fs::remove_all(root_);
    }

    fs::path root_;
};

TEST_P(ResourceLocatorTest, FindsTheFirstFolderInOrder) {
    const Case& c = GetParam();
    for (const char* folder : c.folders) fs::create_directories(root_ / folder);
    // The stream makes no parent folders, so the row must list them: "prefix/share" for
    // "prefix/share/cubetumble".
    if (*c.plainFile) std::ofstream(root_ / c.plainFile) << "not a folder";
    // An unset override must stay empty; joined to root_ it would name the root, an existing
    // folder.
    const std::string overrideDir = *c.overrideDir ? (root_ / c.overrideDir).string() : "";
    auto found = cubetumble::locateResources(overrideDir, (root_ / "prefix/bin").string(),
                                             "../share/cubetumble", "BUILT-IN");
    const std::string expected =
        std::string(c.expected) == "BUILT-IN" ? "BUILT-IN" : (root_ / c.expected).string();
    // Compared as text, so "../share/cubetumble" seen from prefix/bin must come back as
    // prefix/share/cubetumble, without the "..".
    EXPECT_EQ(found.dir, expected);
    EXPECT_EQ(!found.warning.empty(), c.warns) << found.warning;
    if (c.warns) {
        EXPECT_NE(found.warning.find(overrideDir), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ResourceLocatorTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // Test names take only letters, digits and underscores: "installed
                             // prefix" becomes installed_prefix. Row names must still differ after
                             // this.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
