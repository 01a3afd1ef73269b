// The executable's command line: every option, a one-line error for each kind
// of bad argument, and where the data folder comes from.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestDriver.h"
#include "app/AppDelegate.h"
#include "cli/CommandLine.h"
#include "services/QxTextManager.h"
#include "setup/HostSetup.h"

namespace {

using cubetumble::CommandLineResult;
using cubetumble::LaunchOptions;

// The parser reads argv as main gets it, so the program's name goes in front; without it the first
// option under test would sit in slot 0. args is taken by value so that this insertion stays
// local.
CommandLineResult parse(std::vector<const char*> args, LaunchOptions& options, std::string& error) {
    args.insert(args.begin(), "cubetumble");
    return cubetumble::parseCommandLine(static_cast<int>(args.size()), args.data(), options, error);
}

// The options go in one command line, so a value taken by the wrong option shows up as a mismatch
// further down. ASSERT on the result stops the test before it reads half-filled options, and the
// parser's error is printed with the failure.
TEST(CommandLineTest, AcceptsEveryOption) {
    LaunchOptions options;
    std::string error;
    ASSERT_EQ(parse({"--offscreen", "--frames", "60", "--fast", "--screenshot", "/tmp/s.png",
                     "--data-dir", "/tmp/d", "--lang", "ko", "--seed", "42", "--size", "1000x600",
                     "--key-repeat", "200,33"},
                    options, error),
              CommandLineResult::RUN)
        << error;
    EXPECT_TRUE(options.offscreen);
    EXPECT_TRUE(options.fast);
    EXPECT_EQ(options.frames, 60);
    EXPECT_EQ(options.screenshot, "/tmp/s.png");
    EXPECT_EQ(options.dataDir, "/tmp/d");
    EXPECT_EQ(options.lang, "ko");
    // The seed is an optional, so "not given" differs from a seed of 0. This must be an ASSERT:
    // the next line dereferences it.
    ASSERT_TRUE(options.seed.has_value());
    EXPECT_EQ(*options.seed, 42u);
    // In "1000x600" the width comes before the x and the height after it.
    EXPECT_EQ(options.width, 1000);
    EXPECT_EQ(options.height, 600);
    // "200,33" is the delay before the first repeat, then the interval between repeats, both in
    // milliseconds.
    EXPECT_EQ(options.keyRepeatDelayMs, 200);
    EXPECT_EQ(options.keyRepeatIntervalMs, 33);
}

TEST(CommandLineTest, TakesTheAutoplayTuningAndTheGameCount) {
    LaunchOptions options;
    std::string error;
    ASSERT_EQ(parse({"--autoplay", "--autoplay-style", "careless", "--autoplay-pause-every", "2.5",
                     "--games", "3", "--verbose"},
                    options, error),
              CommandLineResult::RUN)
        << error;
    EXPECT_TRUE(options.autoplayCareless);
    // 2.5 x 60 = 150, so a fraction of a second is accepted and stored as whole frames.
    EXPECT_EQ(options.autoplayPauseFrames, 150) << "game seconds at 60 frames a second";
    EXPECT_EQ(options.games, 3);
    EXPECT_TRUE(options.verbose);

    // A fresh LaunchOptions shows what stays when an option is not given. 0 pause frames and -1
    // games stand for "not asked for"; the same numbers cannot be typed in, since a pause of 0 and
    // negative game counts are rejected below.
    LaunchOptions defaults;
    ASSERT_EQ(parse({"--autoplay", "--autoplay-style", "best"}, defaults, error),
              CommandLineResult::RUN);
    EXPECT_FALSE(defaults.autoplayCareless);
    EXPECT_EQ(defaults.autoplayPauseFrames, 0);
    EXPECT_EQ(defaults.games, -1);
    EXPECT_FALSE(defaults.verbose);
    // A person's games count too.
    ASSERT_EQ(parse({"--games", "1"}, defaults, error), CommandLineResult::RUN) << error;
}

TEST(CommandLineTest, HelpAndVersionWinOverTheRest) {
    LaunchOptions options;
    std::string error;
    // Help is the result even though a valid option that would start a run comes first.
    EXPECT_EQ(parse({"--offscreen", "--help"}, options, error), CommandLineResult::HELP);
    EXPECT_EQ(parse({"-h"}, options, error), CommandLineResult::HELP);
    EXPECT_EQ(parse({"--version"}, options, error), CommandLineResult::VERSION);
    // The spaces are part of the check: two before the short name and at least one after the long
    // one keep the option apart from its description.
    EXPECT_NE(cubetumble::usageText("cubetumble").find("  -h, --help "), std::string::npos);
}

// A value after '=' is the same value as the next argument; an option without a value
// takes none that way either.
TEST(CommandLineTest, TakesAValueAfterAnEqualsSign) {
    LaunchOptions options;
    std::string error;
    ASSERT_EQ(parse({"--frames=5", "--size=1000x600", "--lang=fr", "--data-dir=/tmp/a=b"}, options,
                    error),
              CommandLineResult::RUN)
        << error;
    EXPECT_EQ(options.frames, 5);
    EXPECT_EQ(options.width, 1000);
    EXPECT_EQ(options.lang, "fr");
    // The argument is split at its first '=' and later ones belong to the value, so a path may
    // contain the sign.
    EXPECT_EQ(options.dataDir, "/tmp/a=b");
    // The first case spells out its vector type because the list's element type is deduced from
    // it; the bare braces after it give the compiler nothing to deduce from. The cases are an
    // empty value, a value of the wrong kind, and a value given to long and short options that
    // take none.
    for (std::vector<const char*> bad : {std::vector<const char*>{"--frames="},
                                         {"--frames=x"},
                                         {"--offscreen=1"},
                                         {"--help=1"},
                                         {"-h=1"}}) {
        EXPECT_EQ(parse(bad, options, error), CommandLineResult::ERROR) << bad.front();
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(CommandLineTest, RejectsBadArgumentsWithOneLine) {
    // Several rows sit just past a limit. 4294967296 is 2^32, one more than 32 unsigned bits hold,
    // and 99999999999999 overflows a 32-bit int. 10x600 and 9000x600 are well formed but have a
    // width out of range, as 170,9000 has an interval out of range. The size wants a small x and
    // exactly two numbers, the key repeat a comma. The autoplay tuning is refused without
    // --autoplay itself, and a word without dashes is not an option.
    const std::vector<std::vector<const char*>> bad = {
        {"--frames"},
        {"--frames", "-3"},
        {"--frames", "ten"},
        {"--frames", "99999999999999"},
        {"--screenshot", "shot.jpg"},
        {"--seed", "4294967296"},
        {"--seed", "x"},
        {"--lang", "klingon!"},
        {"--lang", ""},
        {"--lang", "e"},
        {"--lang", "english"},
        {"--lang", "zh_"},
        {"--lang", "zh_Hans"},
        {"--lang", "de_DE.UTF-8"},
        {"--data-dir", ""},
        {"--autoplay", "--autoplay-style", "sloppy"},
        {"--autoplay", "--autoplay-style"},
        {"--autoplay", "--autoplay-pause-every", "0"},
        {"--autoplay", "--autoplay-pause-every", "-1"},
        {"--autoplay", "--autoplay-pause-every", "soon"},
        {"--autoplay", "--autoplay-pause-every", "1e9"},
        {"--autoplay-style", "careless"},
        {"--autoplay-pause-every", "3"},
        {"--games", "0"},
        {"--games", "-2"},
        {"--games", "many"},
        {"--size"},
        {"--size", "1000"},
        {"--size", "1000x"},
        {"--size", "x600"},
        {"--size", "1000x600x2"},
        {"--size", "-1000x600"},
        {"--size", "1000X600"},
        {"--size", "10x600"},
        {"--size", "9000x600"},
        {"--key-repeat", "170"},
        {"--key-repeat", "170x50"},
        {"--key-repeat", "0,50"},
        {"--key-repeat", "170,"},
        {"--key-repeat", "170,50,3"},
        {"--key-repeat", "170,9000"},
        {"--window"},
        {"offscreen"},
    };
    // Options and error are new for each row, so an error text left by one row cannot make the
    // next one pass.
    for (const auto& args : bad) {
        LaunchOptions options;
        std::string error;
        EXPECT_EQ(parse(args, options, error), CommandLineResult::ERROR) << args.front();
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// The table is the one list: each of its options is in the help with its value's name,
// and one that wants a value says so when it has none.
TEST(CommandLineTest, TheHelpAndTheErrorsComeFromTheTable) {
    const std::string help = cubetumble::usageText("cubetumble");
    for (const cubetumble::OptionSpec& option : cubetumble::commandLineOptions()) {
        // Rebuilds the start of the option's help line: short name and comma if it has one, long
        // name, then the value's name if it takes one, as in "-h, --help". An option added to the
        // table without reaching the help text fails here.
        std::string shown = option.name;
        if (option.shortName) shown = std::string(option.shortName) + ", " + shown;
        if (option.valueName) shown += std::string(" ") + option.valueName;
        EXPECT_NE(help.find("  " + shown), std::string::npos) << shown;
        // Switches stop here, because given alone they are valid or fail for some other reason
        // than a missing value.
        if (!option.valueName) continue;
        LaunchOptions options;
        std::string error;
        // The option is the last argument, so nothing follows that could be its value. The missing
        // value has to be reported before other rules: --autoplay-style alone must say that it
        // needs a value, not that it needs --autoplay.
        EXPECT_EQ(parse({option.name}, options, error), CommandLineResult::ERROR);
        EXPECT_EQ(error, std::string(option.name) + " needs a value");
    }
    // modeNamed is the inverse of indexing kModeNames: the name at index 2 must give 2 again.
    // Reordering the names therefore changes which mode a typed name selects.
    for (int mode = 0; mode < 4; ++mode) {
        EXPECT_EQ(cubetumble::modeNamed(cubetumble::kModeNames[mode]), mode);
    }
    // Names are matched with their case, and an unknown one gives -1, which is not an index.
    EXPECT_EQ(cubetumble::modeNamed("Classic"), -1);
}

TEST(CommandLineTest, TakesEveryWellFormedLanguageCode) {
    // The accepted forms are a language of two or three letters, alone or followed by '_' or '-'
    // and a region of two letters or three digits. Compare "es_419" here with "zh_Hans" and "zh_"
    // among the rejected ones.
    for (const char* code :
         {"en", "zh", "fr", "ru", "ko", "ja", "zh_CN", "pt_BR", "fr-FR", "de", "es_419", "haw"}) {
        LaunchOptions options;
        std::string error;
        EXPECT_EQ(parse({"--lang", code}, options, error), CommandLineResult::RUN) << code;
        // The code is kept as typed: "fr-FR" is not rewritten with an underscore.
        EXPECT_EQ(options.lang, code);
    }
}

// A language without texts of its own reads English, as the device language does.
TEST(CommandLineTest, ALanguageWithoutTextsRunsInEnglish) {
    // Takes a code the whole way: through the parser, into the launch of a complete app, and out
    // as the text of the play button. The driver is local to the call, so every language gets a
    // launch of its own, and the text is read while that app still exists.
    auto playText = [](const std::string& code) {
        LaunchOptions options;
        std::string error;
        EXPECT_EQ(parse({"--lang", code.c_str()}, options, error), CommandLineResult::RUN);
        testsupport::TestDriver::Options launch;
        launch.lang = options.lang;
        testsupport::TestDriver driver([] { return std::make_unique<AppDelegate>(); }, launch);
        EXPECT_TRUE(driver.launched()) << code;
        driver.step();
        return QxTextManager::getInstance()->getStringByName("btn_play_str");
    };
    const std::string english = playText("en");
    // Without this check, a lookup that found nothing would return the same empty text for every
    // fallback language and the comparisons below would pass.
    ASSERT_FALSE(english.empty());
    EXPECT_NE(playText("fr"), english) << "French has its own texts";
    for (const char* code : {"de", "pt_BR", "haw"}) EXPECT_EQ(playText(code), english) << code;
}

// The environment variables of the data folder, set for one case and put back after it.
class DataFolderEnvironment {
public:
    // The position of a name here is also the index of its old value in saved_, so a variable that
    // a test changes has to be in this list to be put back.
    static constexpr const char* kNames[] = {"CUBETUMBLE_DATA_DIR", "XDG_DATA_HOME",
                                             "XDG_STATE_HOME", "HOME"};
    DataFolderEnvironment() {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            const char* value = std::getenv(kNames[i]);
            // The value is copied into a string because the pointer from getenv may become invalid
            // once the variable is set again. nullopt keeps "was not set" apart from "was set to
            // nothing".
            saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    ~DataFolderEnvironment() {
        // Running in the destructor restores the environment even when a failed ASSERT leaves the
        // test early.
        for (std::size_t i = 0; i < std::size(kNames); ++i) set(kNames[i], saved_[i]);
    }
    // No value removes the variable, while an empty string sets it to empty; the cases below need
    // both. The 1 passed to setenv lets it replace an existing value.
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    std::optional<std::string> saved_[std::size(kNames)];
};

// The saved data and the window's state: a folder named for the run holds both; else
// each has its XDG folder, where a relative value counts as unset.
TEST(CommandLineTest, TheDataFolderGivenOnTheCommandLineWinsOverTheEnvironment) {
    const struct {
        const char* flag;      // --data-dir, or nullptr
        const char* env;       // $CUBETUMBLE_DATA_DIR, or nullptr
        const char* xdg;       // $XDG_DATA_HOME, or nullptr
        const char* xdgState;  // $XDG_STATE_HOME, or nullptr
        std::string folder;
        std::string stateFolder;
    } cases[] = {
        {"/flag", "/env", "/xdg", "/state", "/flag", "/flag"},
        {nullptr, "/env", "/xdg", "/state", "/env", "/env"},
        {nullptr, "", "/xdg", "/state", "/xdg/cubetumble", "/state/cubetumble"},  // empty: unset
        {nullptr, nullptr, nullptr, nullptr, "/home/player/.local/share/cubetumble",
         "/home/player/.local/state/cubetumble"},
        {nullptr, nullptr, "xdg", "state", "/home/player/.local/share/cubetumble",
         "/home/player/.local/state/cubetumble"},
        {nullptr, nullptr, "./xdg", "/s", "/home/player/.local/share/cubetumble", "/s/cubetumble"},
    };
    // The two folders are decided separately. In the last row "./xdg" is relative, so the data
    // falls back to $HOME/.local/share, while "/s" is absolute and gives /s/cubetumble for the
    // state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // Must come before the first set, since its constructor records the values to put back. It
        // is built anew for every row, so no row sees the variables of the one before.
        DataFolderEnvironment restore;
        auto maybe = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
        DataFolderEnvironment::set("CUBETUMBLE_DATA_DIR", maybe(c.env));
        DataFolderEnvironment::set("XDG_DATA_HOME", maybe(c.xdg));
        DataFolderEnvironment::set("XDG_STATE_HOME", maybe(c.xdgState));
        DataFolderEnvironment::set("HOME", std::string("/home/player"));
        LaunchOptions options;
        std::string error;
        std::vector<const char*> args;
        // Without a flag the argument list stays empty, which the parser has to accept as a plain
        // run.
        if (c.flag) args = {"--data-dir", c.flag};
        ASSERT_EQ(parse(args, options, error), CommandLineResult::RUN) << error;
        EXPECT_EQ(cubetumble::resolveDataDir(options), c.folder);
        EXPECT_EQ(cubetumble::resolveStateDir(options), c.stateFolder);
    }
}

// A window state an older version left among the saves moves once, as it was; one
// already in the state folder is never replaced by it.
TEST(CommandLineTest, AnOldWindowStateMovesToTheStateFolderOnce) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "cubetumble-state-XXXXXX").string();
    // mkdtemp replaces the X's in pattern itself, so root can be built from it only after this
    // call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const std::string data = (root / "share/cubetumble").string();
    const std::string state = (root / "state/cubetumble").string();
    const std::string held = "cubetumble-window 1\nx 10\ny 20\nwidth 300\nheight 500\n";
    auto write = [](const std::string& path, const std::string& text) {
        // Parents are made here and nowhere else before the first move, so the state folder does
        // not exist yet and moveOldWindowState has to create it.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    };
    auto read = [](const std::string& path) {
        // A file that cannot be opened reads as an empty string, so a missing state file fails the
        // comparison with held.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    write(cubetumble::windowStateFileIn(data), held);
    std::string error;
    ASSERT_TRUE(cubetumble::moveOldWindowState(data, state, error)) << error;
    EXPECT_EQ(read(cubetumble::windowStateFileIn(state)), held);
    EXPECT_FALSE(fs::exists(cubetumble::windowStateFileIn(data)));

    // With a state already in the new place, the call still succeeds but must leave that file as
    // it was; having nothing to do is not an error.
    write(cubetumble::windowStateFileIn(data), "an older one");
    ASSERT_TRUE(cubetumble::moveOldWindowState(data, state, error)) << error;
    EXPECT_EQ(read(cubetumble::windowStateFileIn(state)), held);
    // A link in the old place is not followed nor moved.
    const std::string linkData = (root / "linked/cubetumble").string();
    const std::string linkState = (root / "linked-state/cubetumble").string();
    fs::create_directories(linkData);
    fs::create_symlink(cubetumble::windowStateFileIn(state),
                       cubetumble::windowStateFileIn(linkData));
    ASSERT_TRUE(cubetumble::moveOldWindowState(linkData, linkState, error)) << error;
    // symlink_status looks at the link itself. A plain exists would follow it, and would miss a
    // moved link whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(cubetumble::windowStateFileIn(linkState))));
    EXPECT_TRUE(fs::is_symlink(cubetumble::windowStateFileIn(linkData)));
    // The same folder for both (--data-dir): nothing to move.
    ASSERT_TRUE(cubetumble::moveOldWindowState(state, state, error)) << error;
    // A move onto itself must not end in deleting the file.
    EXPECT_EQ(read(cubetumble::windowStateFileIn(state)), held);
    fs::remove_all(root);
}

}  // namespace
