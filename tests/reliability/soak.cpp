// soak [--games N] [--draw-every F] [--trace-rss]: hours of play in one process. The careless
// built-in player plays N complete games (default 200) in each of the four modes,
// through the test driver (offscreen, fixed dt of 1/60 s), each mode in a driver of
// its own as a new start would be. After every input event and every frame the
// board's rules are checked (tests/support/BoardInvariants: score, rows, level,
// cells, and the store against the scene graph after each lock). The scene is drawn
// every F frames (default 4): often enough that every screen and effect goes through
// the renderer many times over, rarely enough that hundreds of games fit in minutes.
// Resident memory is read from /proc/self/statm, free heap pages released first,
// after the 10th game and after the last (--trace-rss: after every game, with the
// heap in use, on stderr); more than 5 % growth fails. A sanitizer build judges the
// heap in use instead: its resident memory creeps up with the sanitizer's own
// quarantine and shadow even while the heap in use stays flat. Everything is released before exit,
// so the leak checker of a sanitizer build sees what the game kept.
//
// Prints, e.g.:
//   games per mode: 200  locks: 51234  invariant failures: 0  stuck games: 0
//   frames: 2400000  drawn: 600000
//   rss after game 10: 61234 kB  rss after the last: 61500 kB  growth: 0.4 %
//   heap in use after game 10: 16731 kB  after the last: 16832 kB  growth: 0.6 %
//   memory judged by: rss (limit 5 %)
// Exit status 1 when an invariant failed, a game did not end, or memory grew.

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "BoardInvariants.h"
#include "TestDriver.h"
#include "app/AppDelegate.h"
#include "audio/AudioEngine.h"
#include "core/Director.h"
#include "player/AutoPlayer.h"
#include "screens/GameLayer.h"
#include "watch/GameEndCounter.h"

namespace {

constexpr int kModes = 4;
// Ten minutes of play: a careless game that lasts longer is stuck.
constexpr int kGameFrameLimit = 60 * 60 * 10;
constexpr int kBaselineGame = 10;
constexpr double kAllowedGrowth = 0.05;

struct Options {
    int games = 200;
    int drawEvery = 4;
    bool traceRss = false;  // one line a game on stderr
};

struct Totals {
    long frames = 0;
    long drawn = 0;
    int games = 0;
    int locks = 0;
    int failures = 0;
    int stuck = 0;
    long baselineKb = 0;  // resident
    long lastKb = 0;
    long baselineHeapKb = 0;  // in use
    long lastHeapKb = 0;
};

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator takes malloc's place; these are its own counterparts.
extern "C" void __sanitizer_purge_allocator();
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// What the program holds from the allocator, free chunks not counted: grows with a leak,
// not with fragmentation.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

double growth(long from, long to) {
    return from > 0 ? static_cast<double>(to - from) / static_cast<double>(from) : 0.0;
}

long heapInUseKb() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#endif
}

// Free heap pages go back to the system first: what stays resident is what the program
// holds plus what fragmentation pins, not what the allocator happens to keep spare (four
// drivers started and ended in one process leave plenty of that, and the sanitizer's
// allocator keeps the high-water mark of every size).
long residentKb() {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#else
    malloc_trim(0);
#endif
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool parseNumber(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 1 || value > 1000000) return false;
    out = static_cast<int>(value);
    return true;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--games") == 0 && hasValue) {
            if (!parseNumber(argv[++i], options.games)) return false;
        } else if (std::strcmp(argv[i], "--draw-every") == 0 && hasValue) {
            if (!parseNumber(argv[++i], options.drawEvery)) return false;
        } else if (std::strcmp(argv[i], "--trace-rss") == 0) {
            options.traceRss = true;
        } else {
            return false;
        }
    }
    return true;
}

const GameBoard* boardOnStage(const testsupport::TestDriver& driver) {
    auto* layer = dynamic_cast<GameLayer*>(
        driver.find([](eng::Node* node) { return dynamic_cast<GameLayer*>(node) != nullptr; }));
    return layer ? layer->getGameBoard() : nullptr;
}

// One mode's games in a fresh driver: the player's taps one by one, then the frame, each
// checked against the rules.
class ModeSoak {
public:
    ModeSoak(GAME_MODE mode, const Options& options, Totals& totals)
        : mode_(mode), options_(options), totals_(totals) {
        testsupport::TestDriver::Options launch;
        launch.seed = 1000 + static_cast<unsigned>(mode);
        driver_ = std::make_unique<testsupport::TestDriver>(
            [] { return std::make_unique<AppDelegate>(); }, launch);
        // The driver keeps every sound played for the tests to read; the game does not.
        eng::AudioEngine::setPlayLogEnabled(false);
        AutoPlayer::Settings settings;
        settings.mode = mode;
        settings.style = AutoPlayer::Style::CARELESS;
        settings.seed = launch.seed;
        player_ = std::make_unique<AutoPlayer>(settings);
    }

    bool run() {
        if (!driver_->launched()) {
            std::fprintf(stderr, "soak: mode %d: the game did not launch\n", mode_);
            return false;
        }
        while (counter_.gamesEnded() < options_.games) {
            if (++framesThisGame_ > kGameFrameLimit) {
                std::fprintf(stderr, "soak: mode %d: game %d did not end\n", mode_,
                             counter_.gamesEnded() + 1);
                ++totals_.stuck;
                return false;
            }
            playFrame();
        }
        totals_.locks += rules_.locks();
        totals_.failures += static_cast<int>(rules_.failures().size());
        for (const std::string& failure : rules_.failures()) {
            std::fprintf(stderr, "soak: mode %d: %s\n", mode_, failure.c_str());
        }
        return rules_.failures().empty();
    }

private:
    void playFrame() {
        using Type = eng::backend::InputEvent::Type;
        eng::backend::InputEvent event;
        while (player_->nextEvent(event)) {
            checked([&] {
                if (event.type == Type::TOUCH_BEGAN) driver_->touchDown(event.point);
                if (event.type == Type::TOUCH_ENDED) driver_->touchUp(event.point);
            });
        }
        checked([&] { driver_->step(); });
        if (++totals_.frames % options_.drawEvery == 0) {
            eng::Director::getInstance()->drawScene();
            ++totals_.drawn;
        }
        const int before = counter_.gamesEnded();
        counter_.observeRunningScene();
        if (counter_.gamesEnded() > before) gameEnded();
    }

    // Runs one step of play between two readings of the board on stage.
    template <typename Step>
    void checked(Step step) {
        const GameBoard* board = boardOnStage(*driver_);
        if (board) rules_.before(board);
        step();
        if (board && boardOnStage(*driver_) == board) rules_.after(board);
    }

    void gameEnded() {
        framesThisGame_ = 0;
        ++totals_.games;
        totals_.lastKb = residentKb();
        totals_.lastHeapKb = heapInUseKb();
        if (totals_.games == kBaselineGame) {
            totals_.baselineKb = totals_.lastKb;
            totals_.baselineHeapKb = totals_.lastHeapKb;
        }
        if (options_.traceRss) {
            std::fprintf(stderr, "soak: mode %d game %d: rss %ld kB  heap in use %ld kB\n", mode_,
                         totals_.games, totals_.lastKb, totals_.lastHeapKb);
        }
    }

    GAME_MODE mode_;
    const Options& options_;
    Totals& totals_;
    std::unique_ptr<testsupport::TestDriver> driver_;
    std::unique_ptr<AutoPlayer> player_;
    GameEndCounter counter_;
    testsupport::BoardInvariants rules_;
    int framesThisGame_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: soak [--games N] [--draw-every FRAMES] [--trace-rss]\n");
        return 2;
    }
    Totals totals;
    bool ok = true;
    for (int mode = 0; mode < kModes && ok; ++mode) {
        ModeSoak soak(static_cast<GAME_MODE>(mode), options, totals);
        ok = soak.run();
        if (ok) std::printf("mode %d: %d games\n", mode, options.games);
        std::fflush(stdout);
    }
    std::printf("games per mode: %d  locks: %d  invariant failures: %d  stuck games: %d\n",
                options.games, totals.locks, totals.failures, totals.stuck);
    std::printf("frames: %ld  drawn: %ld\n", totals.frames, totals.drawn);
    if (totals.baselineKb == 0) {
        std::printf("rss after the last: %ld kB (fewer than %d games: no growth check)\n",
                    totals.lastKb, kBaselineGame);
        return ok ? 0 : 1;
    }
    const double rssGrowth = growth(totals.baselineKb, totals.lastKb);
    const double heapGrowth = growth(totals.baselineHeapKb, totals.lastHeapKb);
    std::printf("rss after game %d: %ld kB  rss after the last: %ld kB  growth: %.1f %%\n",
                kBaselineGame, totals.baselineKb, totals.lastKb, rssGrowth * 100);
    std::printf("heap in use after game %d: %ld kB  after the last: %ld kB  growth: %.1f %%\n",
                kBaselineGame, totals.baselineHeapKb, totals.lastHeapKb, heapGrowth * 100);
    // Under the sanitizer, resident memory keeps creeping up with its quarantine and shadow
    // even while the heap in use stays flat, so there the heap is judged.
    const double judged = kSanitized ? heapGrowth : rssGrowth;
    std::printf("memory judged by: %s (limit %.0f %%)\n", kSanitized ? "heap in use" : "rss",
                kAllowedGrowth * 100);
    if (judged > kAllowedGrowth) {
        std::fprintf(stderr, "soak: memory grew %.1f %% (allowed %.0f %%)\n", judged * 100,
                     kAllowedGrowth * 100);
        ok = false;
    }
    return ok ? 0 : 1;
}
