// UserDefault: values survive a restart, the file is replaced atomically, a
// failed flush keeps the old file and retries, and a damaged store is moved
// aside (kept) while the game starts from defaults.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cctype>
#include <cfloat>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "TestDriver.h"
#include "io/StoreFormat.h"
#include "io/UserDefault.h"

namespace fs = std::filesystem;
using eng::StoreFormat;
using eng::UserDefault;

namespace {

std::string readFile(const fs::path& path) {
    // Binary mode and the buffer iterators keep each byte, line ends and nulls included. A file
    // that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes) {
    // Replaces what the file held. The temporary stream closes at the end of the statement, so the
    // bytes can be read back at once. Missing folders are not created and a failure is not
    // reported.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Used on captured stderr, where a message counts as a line by its closing newline.
long lineCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// A store file in a folder that does not exist yet.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal. The save folder is not made here, which leaves it to the first
        // flush to create it.
        char pattern[] = "/tmp/store-XXXXXX";
        dir_ = mkdtemp(pattern);
        useStoreAt(dir_ / "save" / "store.txt");
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        UserDefault::setStorePath("");
        fs::remove_all(dir_);
    }
    void useStoreAt(const fs::path& path) {
        // The old instance goes first, so the next getInstance starts from the new path.
        UserDefault::destroyInstance();
        path_ = path;
        UserDefault::setStorePath(path_.string());
    }
    // A fresh instance reading what the last one left on disk, as after a restart.
    static UserDefault* restart() {
        // Destroying does not flush: values set since the last flush are lost, so a test must
        // flush what it expects to read back.
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    static UserDefault* store() { return UserDefault::getInstance(); }
    // Files beside the store whose name starts with "store.txt.broken-".
    std::vector<fs::path> brokenFiles() const {
        std::vector<fs::path> found;
        // Throws if the folder does not exist, and gives the files in no fixed order; callers with
        // several files have to sort.
        for (const auto& entry : fs::directory_iterator(path_.parent_path())) {
            if (entry.path().filename().string().rfind("store.txt.broken-", 0) == 0) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    fs::path dir_;
    fs::path path_;
};

// Each string attacks the line format in its own way: nothing at all, line breaks, a backslash
// followed by a letter, control and non-ASCII bytes, spaces at the edges, and text that looks like
// an end line. The one with a null byte gives its length, 26, since it would otherwise stop at the
// null.
const std::string kStrings[] = {
    "",
    "plain",
    "two\nlines\r\nand a tab\t!",
    "back\\slash \\n not an escape",
    std::string("\x01 control \x7f bytes \x00 inside", 26),
    "\xe6\x96\xb9\xe5\x9d\x97 \xd0\xba\xd1\x83\xd0\xb1",
    "  spaced out  ",
    "end 0 00000000",
};

TEST_F(UserDefaultTest, EveryTypeSurvivesARestart) {
    const int ints[] = {0, -1, 42, INT_MIN, INT_MAX};
    // Values that are easily lost in text: 0.1f has no exact binary form, -0.0f has a sign that ==
    // ignores, 1e-40f is subnormal, and infinity is not written in digits.
    const float floats[] = {0.1f,    -0.0f, 1e-40f,
                            FLT_MAX, -3.5f, std::numeric_limits<float>::infinity()};
    for (std::size_t i = 0; i < std::size(ints); ++i) {
        store()->setIntegerForKey("int" + std::to_string(i), ints[i]);
    }
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        store()->setFloatForKey("float" + std::to_string(i), floats[i]);
    }
    for (std::size_t i = 0; i < std::size(kStrings); ++i) {
        store()->setStringForKey("str" + std::to_string(i), kStrings[i]);
    }
    store()->setBoolForKey("yes", true);
    store()->setBoolForKey("no", false);
    ASSERT_TRUE(store()->flush());

    UserDefault* reread = restart();
    for (std::size_t i = 0; i < std::size(ints); ++i) {
        // The default 7 is not among the saved values, so a key that was lost cannot pass by
        // chance. The strings and booleans below use defaults that differ from the saved values
        // for the same reason.
        EXPECT_EQ(reread->getIntegerForKey("int" + std::to_string(i), 7), ints[i]);
    }
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        float got = reread->getFloatForKey("float" + std::to_string(i), 7);
        // Compares the bits, because -0.0f == 0.0f would hide a lost sign.
        EXPECT_EQ(std::memcmp(&got, &floats[i], sizeof got), 0) << floats[i];
    }
    for (std::size_t i = 0; i < std::size(kStrings); ++i) {
        EXPECT_EQ(reread->getStringForKey("str" + std::to_string(i), "default"), kStrings[i]);
    }
    EXPECT_TRUE(reread->getBoolForKey("yes", false));
    EXPECT_FALSE(reread->getBoolForKey("no", true));
    EXPECT_TRUE(reread->hasKey("no"));
    EXPECT_FALSE(reread->isDirty());
}

TEST_F(UserDefaultTest, AKeyHoldsOneTypeAndOtherTypesReadAsTheDefault) {
    store()->setIntegerForKey("k", 3);
    // A value of another type is neither converted nor reported; the caller's default comes back.
    EXPECT_EQ(store()->getStringForKey("k", "d"), "d");
    EXPECT_EQ(store()->getBoolForKey("k", true), true);
    // Setting replaces the integer together with its type, so k now reads as a string and no
    // longer as a number.
    store()->setStringForKey("k", "x");
    EXPECT_EQ(store()->getIntegerForKey("k", 7), 7);
    EXPECT_EQ(store()->getStringForKey("k"), "x");
    EXPECT_EQ(store()->getIntegerForKey("absent", 5), 5);
    EXPECT_FALSE(store()->hasKey("absent"));
}

TEST_F(UserDefaultTest, KeysThatWouldBreakTheFileAreRefusedWithOneLine) {
    // An entry is one line with spaces between type, key and value, so a space or line break in a
    // key would shift or split it. The empty key and the non-ASCII one are refused as well.
    for (const std::string key : {"", "has space", "tab\tkey", "new\nline", "\xd0\xba\xd1\x83"}) {
        testing::internal::CaptureStderr();
        store()->setIntegerForKey(key, 1);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(err), 1) << key;
        EXPECT_FALSE(store()->hasKey(key));
    }
    // A refused set must leave nothing behind that a flush would write.
    EXPECT_FALSE(store()->isDirty());
}

TEST_F(UserDefaultTest, OnlyRealChangesDirtyTheStore) {
    EXPECT_FALSE(store()->isDirty());
    // With nothing changed a flush succeeds without touching the disk, so true does not mean that
    // a file exists.
    EXPECT_TRUE(store()->flush());
    EXPECT_FALSE(fs::exists(path_)) << "nothing to save, nothing written";

    store()->setIntegerForKey("n", 1);
    store()->setFloatForKey("f", 0.0f);
    ASSERT_TRUE(store()->flush());
    store()->setIntegerForKey("n", 1);
    store()->setFloatForKey("f", 0.0f);
    EXPECT_FALSE(store()->isDirty());
    // The two zeros are equal for ==, but this counts as a change: the sign would be lost if the
    // store compared with ==.
    store()->setFloatForKey("f", -0.0f);
    EXPECT_TRUE(store()->isDirty());
    ASSERT_TRUE(store()->flush());
    store()->setBoolForKey("n", true);  // same key, another type
    EXPECT_TRUE(store()->isDirty());
}

TEST_F(UserDefaultTest, UnflushedValuesAreNotOnDisk) {
    store()->setIntegerForKey("kept", 1);
    ASSERT_TRUE(store()->flush());
    store()->setIntegerForKey("lost", 2);
    EXPECT_FALSE(restart()->hasKey("lost"));
    // store() is now the instance made by restart, so this value came from the disk.
    EXPECT_EQ(store()->getIntegerForKey("kept"), 1);
}

// A file with a correct end line around the given entry lines.
std::string sealed(const std::string& entries, std::size_t count) {
    // The checksum covers the header and the entries but not the end line itself. The count comes
    // from the caller, so a test can state a wrong one under a checksum that is right.
    std::string body = "engine-store 1\n" + entries;
    char end[32];
    std::snprintf(end, sizeof end, "end %zu %08x\n", count, StoreFormat::crc32(body));
    return body + end;
}

TEST_F(UserDefaultTest, TheFileIsPlainTextWithACheckedEndLine) {
    EXPECT_EQ(StoreFormat::crc32("123456789"), 0xCBF43926u);  // the standard check value
    store()->setIntegerForKey("best", 1200);
    store()->setBoolForKey("sound", true);
    store()->setStringForKey("name", "A\tB");
    ASSERT_TRUE(store()->flush());
    // Entries are written in key order, best, name, sound, and not in the order they were set. The
    // tab inside the name becomes a backslash and a t, which keeps the entry on one line.
    EXPECT_EQ(readFile(path_), sealed("i best 1200\ns name A\\tB\nb sound 1\n", 3));
    EXPECT_FALSE(testsupport::temporaryLeftBeside(path_.string()));

    // Another tool may write the same form, in any order.
    writeFile(path_, sealed("f volume 0.5\ni best 7\n", 2));
    EXPECT_EQ(restart()->getIntegerForKey("best"), 7);
    EXPECT_EQ(store()->getFloatForKey("volume"), 0.5f);
}

// The end line is read only in the form it is written: a count in decimal without a sign
// or leading zeros and eight lower-case hexadecimal digits, one space between.
TEST(StoreFormatTest, TheEndLineIsReadOnlyInTheFormItIsWritten) {
    // One entry, so the right count is 1. The rows below vary the spelling of the end line over
    // this same body and go straight to decode, without a store or a file.
    const std::string body = "engine-store 1\ni a 1\n";
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", StoreFormat::crc32(body));
    const std::string hex = crc;  // 991c73ed: letters among the digits
    std::string upper = hex;
    // toupper is undefined for negative values, which a plain char can have, hence the cast.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Many refused rows would pass a lenient number parser: 01 and +1 read as 1, and
    // 18446744073709551617 is 2^64 + 1, which wraps round to the correct count 1 in 64 bits. The
    // null byte is added as a one-character string because a literal would end before it.
    const struct {
        std::string endLine;
        bool accepted;
    } cases[] = {
        {"end 1 " + hex, true},
        {"end 01 " + hex, false},
        {"end +1 " + hex, false},
        {"end -1 " + hex, false},
        {"end  1 " + hex, false},
        {"end 1  " + hex, false},
        {"end 1\t" + hex, false},
        {"end 1 " + hex + " ", false},
        {"end 1 " + hex + "0", false},
        {"end 1 " + hex.substr(1), false},
        {"end 1 0x" + hex.substr(2), false},
        {"end 18446744073709551617 " + hex, false},
        {"end 1 " + hex + std::string(1, '\0'), false},
        {"end 1", false},
        {"end 1 " + upper, false},
        {"end ", false},
    };
    for (const auto& c : cases) {
        eng::StoreEntries entries;
        std::string reason;
        EXPECT_EQ(StoreFormat::decode(body + c.endLine + "\n", entries, reason), c.accepted)
            << c.endLine << ": " << reason;
    }
}

// One way of making the next flush fail, and of taking the cause away again.
struct FlushFailure {
    const char* name;
    // Called after a successful flush, so the store and its folder exist.
    std::function<void(const fs::path& store)> cause;
    // Has to leave things so that the next flush can succeed. It runs before the test's checks.
    std::function<void(const fs::path& store)> remove;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FlushFailure& failure, std::ostream* out) { *out << failure.name; }

const FlushFailure kFlushFailures[] = {
    // Planted where the store is: written through, it would send the game's bytes to
    // whatever it points at.
    {"a link stands where the store was",
     [](const fs::path& store) {
         // The real store stays beside the link under another name. Had the flush written through
         // the link, the new bytes would be in this file, and the test would see them once remove
         // has moved it back.
         fs::rename(store, store.string() + ".target");
         // A relative target is resolved from the link's own folder, so the bare file name is
         // enough.
         fs::create_symlink(store.filename().string() + ".target", store);
     },
     [](const fs::path& store) {
         // Removes the link itself, not the file it points to.
         fs::remove(store);
         fs::rename(store.string() + ".target", store);
     }},
    {"disk full while writing",
     [](const fs::path&) {
         // Tests run as root, so a full disk is played by a file size limit. The store
         // keeps the limit's signal from ending the process: were it not so, this test
         // would end the test run.
         rlimit limit{4096, RLIM_INFINITY};
         // Just the soft limit drops to 4096 bytes; the hard one stays unlimited so that it can be
         // raised again. The test's value of 10000 characters does not fit.
         setrlimit(RLIMIT_FSIZE, &limit);
     },
     [](const fs::path&) {
         rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &limit);
     }},
    {"store folder is gone and a file is in its place",
     [](const fs::path& store) {
         // Takes the old store along with its folder, so this case cannot check that the old bytes
         // survive; the test skips that part when the parent is not a folder.
         fs::remove_all(store.parent_path());
         writeFile(store.parent_path(), "not a folder");
     },
     [](const fs::path& store) { fs::remove(store.parent_path()); }},
};

class UserDefaultFlushFailure : public UserDefaultTest,
                                public ::testing::WithParamInterface<FlushFailure> {};

TEST_P(UserDefaultFlushFailure, KeepsTheOldFileSaysSoOnceAndRetriesLater) {
    const FlushFailure& failure = GetParam();
    store()->setStringForKey("level", "old");
    ASSERT_TRUE(store()->flush());
    const std::string oldBytes = readFile(path_);

    store()->setStringForKey("level", std::string(10000, 'n'));
    failure.cause(path_);
    testing::internal::CaptureStderr();
    bool flushed = store()->flush();
    std::string err = testing::internal::GetCapturedStderr();
    // Before the checks, because the size limit holds for the whole process and the old store must
    // be back under its own name to be compared.
    failure.remove(path_);

    EXPECT_FALSE(flushed);
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_NE(err.find(path_.string()), std::string::npos) << err;
    // The store must stay dirty after a failure, or the next flush would find nothing to do and
    // the value would be lost.
    EXPECT_TRUE(store()->isDirty());
    if (fs::is_directory(path_.parent_path())) {
        EXPECT_EQ(readFile(path_), oldBytes) << "the old store must be untouched";
        EXPECT_FALSE(testsupport::temporaryLeftBeside(path_.string())) << "temp file left behind";
    }

    // Nothing is set again: the value from the failed flush is still pending and goes out now.
    EXPECT_TRUE(store()->flush());
    EXPECT_EQ(restart()->getStringForKey("level"), std::string(10000, 'n'));
}

INSTANTIATE_TEST_SUITE_P(Causes, UserDefaultFlushFailure, ::testing::ValuesIn(kFlushFailures),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // spaces are replaced. A new case's name has to consist of letters,
                             // digits and spaces.
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(UserDefaultTest, FlushWithoutAStorePathFailsLoudly) {
    useStoreAt("");
    store()->setIntegerForKey("n", 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store()->flush());
    EXPECT_EQ(lineCount(testing::internal::GetCapturedStderr()), 1);
    // The failed flush leaves the value usable in memory.
    EXPECT_EQ(store()->getIntegerForKey("n"), 1);
}

TEST_F(UserDefaultTest, ADamagedStoreIsMovedAsideKeptAndTheGameStartsEmpty) {
    store()->setIntegerForKey("score", 42);
    store()->setStringForKey("name", "abc");
    ASSERT_TRUE(store()->flush());
    const std::string good = readFile(path_);
    std::string flipped = good;
    // Turns 42 into 32. The entry is still a well-formed integer, so nothing but the checksum can
    // tell that it changed.
    flipped[flipped.find("42")] = '3';

    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"bad checksum", flipped},
        {"truncated", good.substr(0, good.size() - 5)},
        {"end line missing", good.substr(0, good.find("end "))},
        {"empty file", ""},
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\x00\xff\xfe", 11)},
        {"unknown version", "engine-store 2\nend 0 00000000\n"},
        {"wrong count", sealed("i a 1\n", 2)},
        {"bad boolean", sealed("b a 2\n", 1)},
        {"int out of range", sealed("i a 99999999999\n", 1)},
        {"bad escape", sealed("s a x\\q\n", 1)},
        {"key twice", sealed("i a 1\ni a 2\n", 2)},
        {"unknown type", sealed("z a 1\n", 1)},
        {"blank line", sealed("\n", 1)},
        {"text after the end line", good + "i extra 1\n"},
    };
    for (const Case& c : cases) {
        // The instance has to go before the file is written, since the store is read when the next
        // one is made. Broken files of the previous case are cleared so that exactly one is
        // expected below.
        UserDefault::destroyInstance();
        for (const fs::path& old : brokenFiles()) fs::remove(old);
        writeFile(path_, c.bytes);

        testing::internal::CaptureStderr();
        UserDefault* reread = UserDefault::getInstance();
        std::string err = testing::internal::GetCapturedStderr();

        // score and a are the keys used in the damaged files. Neither may appear, even where the
        // entry itself could be read: a damaged store is dropped whole.
        EXPECT_FALSE(reread->hasKey("score")) << c.what;
        EXPECT_FALSE(reread->hasKey("a")) << c.what;
        // Moved and not copied, so the next start does not meet the same damage again.
        EXPECT_FALSE(fs::exists(path_)) << c.what;
        std::vector<fs::path> aside = brokenFiles();
        ASSERT_EQ(aside.size(), 1u) << c.what;
        EXPECT_EQ(readFile(aside[0]), c.bytes) << c.what;
        EXPECT_EQ(lineCount(err), 1) << c.what << ": " << err;
        // The one line names both places, so that a reader of the log can find the file that was
        // kept.
        EXPECT_NE(err.find(path_.string()), std::string::npos) << c.what;
        EXPECT_NE(err.find(aside[0].string()), std::string::npos) << c.what;
    }
}

TEST_F(UserDefaultTest, EachDamagedStoreIsKeptUnderItsOwnName) {
    // No flush has run yet to create the folder, and writeFile does not create it.
    fs::create_directories(path_.parent_path());
    for (const char* bytes : {"first", "second", "third"}) {
        UserDefault::destroyInstance();
        writeFile(path_, bytes);
        testing::internal::CaptureStderr();
        // Loading happens inside store(): it moves the broken file aside, and the set then gives
        // the flush something to write.
        store()->setIntegerForKey("after", 1);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(store()->flush());  // the new store does not replace the broken one
        fs::remove(path_);
    }
    std::vector<std::string> kept;
    for (const fs::path& file : brokenFiles()) kept.push_back(readFile(file));
    // Directory order is not fixed.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(UserDefaultTest, AStorePathThatIsAFolderIsMovedAsideNotOverwritten) {
    // Creates the save folder, a folder where the store file belongs, and one more inside it.
    fs::create_directories(path_ / "inside");
    writeFile(path_ / "inside/keep.txt", "keep");
    testing::internal::CaptureStderr();
    store()->setIntegerForKey("n", 1);
    EXPECT_EQ(lineCount(testing::internal::GetCapturedStderr()), 1);
    // The move has freed the path, so an ordinary file can take its place.
    ASSERT_TRUE(store()->flush());
    ASSERT_EQ(brokenFiles().size(), 1u);
    // The folder was moved with its content.
    EXPECT_EQ(readFile(brokenFiles()[0] / "inside/keep.txt"), "keep");
    EXPECT_EQ(restart()->getIntegerForKey("n"), 1);
}

// Another process saving the same file between this one's saves: what it wrote stays
// unless this one set the key since its last flush.
class UserDefaultSharedFile : public UserDefaultTest {
protected:
    void SetUp() override {
        UserDefaultTest::SetUp();
        // Registered with the class and not with one instance, so it stays across restart. It
        // holds a pointer to this fixture, which is why TearDown removes it by the number kept
        // here.
        listener_ = UserDefault::addReloadListener([this] { ++heard_; });
        // The state both processes start from: best 100 and sound true, saved, with nothing
        // pending. This first flush does not call the listener, as the tests expect counts from 0.
        store()->setIntegerForKey("best", 100);
        store()->setBoolForKey("sound", true);
        ASSERT_TRUE(store()->flush());
    }
    void TearDown() override {
        UserDefault::removeReloadListener(listener_);
        UserDefaultTest::TearDown();
    }
    // What the other process leaves on disk: the file with these values changed.
    void otherProcessSaves(const eng::StoreEntries& changes) {
        // Works on the file directly, so this process's store learns of the change only at its
        // next flush or reload. Keys not named in changes keep their values.
        eng::StoreEntries entries;
        std::string reason;
        ASSERT_TRUE(eng::StoreFormat::decode(readFile(path_), entries, reason)) << reason;
        for (const auto& [key, value] : changes) entries.insert_or_assign(key, value);
        writeFile(path_, eng::StoreFormat::encode(entries));
    }
    int heard_ = 0;
    int listener_ = 0;
};

TEST_F(UserDefaultSharedFile, AFlushWritesItsOwnChangesOverTheOtherProcessSave) {
    otherProcessSaves({{"best", 130}, {"mode", std::string("grow")}});
    // The one key this process changed. It still holds best as 100 in memory, but since that is
    // not a change of its own, the flush must not write it over the 130.
    store()->setBoolForKey("sound", false);
    ASSERT_TRUE(store()->flush());
    UserDefault* reread = restart();
    EXPECT_EQ(reread->getIntegerForKey("best"), 130);
    EXPECT_EQ(reread->getStringForKey("mode"), "grow");
    EXPECT_FALSE(reread->getBoolForKey("sound", true));
    // Two values came in, best and mode, but the listener is called once for the flush.
    EXPECT_EQ(heard_, 1) << "the flush brought other values in";
}

TEST_F(UserDefaultSharedFile, AReloadTakesTheFileButKeepsWhatIsUnsaved) {
    otherProcessSaves({{"best", 130}, {"sound", false}});
    store()->setIntegerForKey("level", 4);
    store()->setBoolForKey("sound", true);  // unchanged here, so the file's value wins
    store()->reload();
    EXPECT_EQ(store()->getIntegerForKey("best"), 130);
    EXPECT_FALSE(store()->getBoolForKey("sound", true));
    EXPECT_EQ(store()->getIntegerForKey("level"), 4);
    // level is still not on disk, so taking the file's values must not mark the store as saved.
    EXPECT_TRUE(store()->isDirty());
    EXPECT_EQ(heard_, 1);

    store()->reload();
    EXPECT_EQ(heard_, 1) << "nothing new: nobody is told";
    // A file gone or damaged since has nothing to take: the values stay.
    for (const char* bytes : {"", "engine-store 1\ni best 1\nend 1 00000000\n"}) {
        writeFile(path_, bytes);
        store()->reload();
        EXPECT_EQ(store()->getIntegerForKey("best"), 130);
        // Now the file is missing altogether. The call also works if there is no file left to
        // remove.
        fs::remove(path_);
        store()->reload();
        EXPECT_EQ(store()->getIntegerForKey("best"), 130);
    }
    // None of the four failed reloads changed a value, so nobody was told.
    EXPECT_EQ(heard_, 1);
}

}  // namespace
