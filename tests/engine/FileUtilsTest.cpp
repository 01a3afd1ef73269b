// FileUtils: search order under the resource root, missing files, and names
// that try to climb out of the root.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/FileUtils.h"

namespace fs = std::filesystem;
using eng::FileUtils;

namespace {

// The folders come first because an ofstream does not create them and would write nothing. Binary
// mode keeps bytes such as \r\n as given, and the temporary stream closes at the end of the
// statement, so the file is complete when this returns.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A root with the same name in several folders, and a file just outside it.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X's, so the pattern has to be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/fileutils-XXXXXX";
        base_ = mkdtemp(pattern);
        root_ = base_ / "res";
        writeFile(root_ / "a.txt", "root");
        writeFile(root_ / "b.txt", "root b");
        writeFile(root_ / "hi/a.txt", "hi");
        writeFile(root_ / "lo/a.txt", "lo");
        writeFile(root_ / "lo/only-lo.txt", "lo only");
        writeFile(base_ / "outside.txt", "secret");
        files()->setResourceRoot(root_.string());
    }
    void TearDown() override {
        // The instance holds the root and the search paths, so it is dropped here to keep one
        // test's settings out of the next.
        FileUtils::destroyInstance();
        fs::remove_all(base_);
    }
    static FileUtils* files() { return FileUtils::getInstance(); }
    // The empty name is kept apart because root_ / "" would give the root itself, while a case
    // marked "" has to match the empty result of a failed lookup.
    std::string inRoot(const std::string& relative) const {
        return relative.empty() ? "" : (root_ / relative).string();
    }

    fs::path base_;
    fs::path root_;
};

TEST_F(FileUtilsTest, FindsTheFirstExistingFileInSearchOrderWithTheRootLast) {
    // With {"hi/", "lo"}, only-lo.txt is not in hi and is found in lo; b.txt is in no search path
    // and comes from the root. The last name is given its length of 10 because the literal would
    // otherwise end at the null byte and become a.txt, which exists.
    struct Case {
        std::vector<std::string> searchPaths;
        std::string name;
        std::string expected;  // relative to the root, "" for not found
    } cases[] = {
        {{}, "a.txt", "a.txt"},
        {{"hi", "lo"}, "a.txt", "hi/a.txt"},
        {{"lo", "hi"}, "a.txt", "lo/a.txt"},
        {{"hi/", "lo"}, "only-lo.txt", "lo/only-lo.txt"},
        {{"hi"}, "b.txt", "b.txt"},
        {{"hi"}, "lo/a.txt", "lo/a.txt"},
        {{"hi"}, "missing.txt", ""},
        {{"hi"}, "", ""},
        {{"hi"}, "hi", ""},  // a folder is not a file
        // Climbing out is refused even where the path would land back inside.
        {{}, "../outside.txt", ""},
        {{"hi"}, "../../outside.txt", ""},
        {{}, "hi/../a.txt", ""},
        {{}, std::string("a.txt\0.png", 10), ""},
    };
    for (const Case& c : cases) {
        files()->setSearchPaths(c.searchPaths);
        EXPECT_EQ(files()->fullPathForFilename(c.name), inRoot(c.expected)) << c.name;
        EXPECT_EQ(files()->isFileExist(c.name), !c.expected.empty()) << c.name;
    }
}

TEST_F(FileUtilsTest, AbsoluteNamesAreTakenAsTheyAre) {
    std::string outside = (base_ / "outside.txt").string();
    EXPECT_EQ(files()->fullPathForFilename(outside), outside);
    EXPECT_EQ(files()->fullPathForFilename((base_ / "nothing.txt").string()), "");
}

TEST_F(FileUtilsTest, AddSearchPathAtTheFrontWinsAndDuplicatesMove) {
    files()->setSearchPaths({"lo"});
    files()->addSearchPath("hi", true);
    // Adding a listed path at the back leaves the list as it was; adding it at the front below
    // moves it from second to first.
    files()->addSearchPath("lo");
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{"hi", "lo"}));
    EXPECT_EQ(files()->getStringFromFile("a.txt"), "hi");
    files()->addSearchPath("lo", true);
    EXPECT_EQ(files()->getStringFromFile("a.txt"), "lo");
}

TEST_F(FileUtilsTest, SearchPathsOutsideTheRootAreRefusedWithOneLineEach) {
    for (const std::string bad : {"..", "hi/../..", "/etc"}) {
        testing::internal::CaptureStderr();
        files()->addSearchPath(bad);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << bad;
    }
    EXPECT_TRUE(files()->getSearchPaths().empty());
    // outside.txt lies directly in base_, so it would be found here if ".." had been taken.
    EXPECT_EQ(files()->fullPathForFilename("outside.txt"), "");
}

TEST_F(FileUtilsTest, ReadsBytesExactlyAndMissingFilesAsEmpty) {
    // The length is needed because the first byte is null. The rest covers a byte that is not
    // valid UTF-8, a line end that must not be translated, and one three-byte character.
    const std::string bytes("\x00\xff\r\n\xe6\x96\xb9", 7);
    writeFile(root_ / "bin.dat", bytes);
    EXPECT_EQ(files()->getStringFromFile("bin.dat"), bytes);
    EXPECT_EQ(files()->getDataFromFile("bin.dat"),
              std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(files()->getStringFromFile("missing.txt").empty());
    EXPECT_TRUE(files()->getDataFromFile("missing.txt").empty());
    EXPECT_TRUE(files()->getValueMapFromFile("missing.plist").empty());
    EXPECT_TRUE(files()->getStringFromFile("../outside.txt").empty());
}

TEST_F(FileUtilsTest, ReadsAPropertyListFromTheSearchPaths) {
    writeFile(root_ / "lo/x.plist", "<plist><dict><key>n</key><integer>7</integer></dict></plist>");
    files()->setSearchPaths({"lo"});
    eng::ValueMap map = files()->getValueMapFromFile("x.plist");
    EXPECT_EQ(map["n"].asInt(), 7);
}

TEST(FileUtilsPaths, DirectoryOfAndIsAbsolutePath) {
    // A trailing slash ends the directory part, so /root/dir/ gives /root/dir; the double slash in
    // a//b.png is dropped whole, yet a file directly under / keeps the slash.
    struct Case {
        std::string path, directory;
        bool absolute;
    } cases[] = {
        {"imgs/pics/menu.plist", "imgs/pics", false},
        {"menu.plist", "", false},
        {"/menu.plist", "/", true},
        {"a//b.png", "a", false},
        {"/root/dir/", "/root/dir", true},
        {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileUtils::directoryOf(c.path), c.directory) << c.path;
        EXPECT_EQ(FileUtils::isAbsolutePath(c.path), c.absolute) << c.path;
    }
}

TEST_F(FileUtilsTest, CreateDirectoriesMakesParentsAndReportsWhatIsInTheWay) {
    std::string nested = (base_ / "x/y/z").string();
    EXPECT_TRUE(FileUtils::createDirectories(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(FileUtils::createDirectories(nested));  // already there

    std::string reason;
    EXPECT_FALSE(FileUtils::createDirectories((root_ / "a.txt/sub").string(), &reason));
    EXPECT_FALSE(reason.empty());
    // The path exists here, but as a file, so unlike the repeated call above it is a failure.
    EXPECT_FALSE(FileUtils::createDirectories((root_ / "a.txt").string(), &reason));
}

}  // namespace
