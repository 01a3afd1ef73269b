#pragma once
// Pictures kept resampled to the size they are drawn at. Most sprites are drawn at
// the design's own size, which on this output is one size frame after frame: each is
// resampled once, and every draw of it is then a plain copy. Small turned sprites
// (sparks) are kept turned too, at whole-pixel sizes and angle steps; sprites too
// large for a resampled copy (a whole screen's background on a large window) are
// kept as they are stretched, so each frame copies them instead of sampling them
// again. The copies asked for longest ago make room for new ones; one made again has
// the same pixels.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backend/QuadGeometry.h"
#include "backend/raster/Painter.h"
#include "backend/raster/Picture.h"

namespace eng::backend::raster {

class ScaledCopies {
public:
    static constexpr double kFullTurn = 2 * std::numbers::pi;

    // No resampled or turned copy over a quarter of byteBudget is kept, whatever the
    // budget grows to: that rule alone decides how a picture is drawn.
    explicit ScaledCopies(std::size_t byteBudget)
        : budget_(byteBudget), baseBudget_(byteBudget), largestKept_(byteBudget / 4) {}

    // The bytes kept may grow to bytes (never below the first budget): a larger
    // output needs larger copies of the same sprites. Evictions follow at the next
    // copy made.
    void setBudget(std::size_t bytes) { budget_ = bytes > baseBudget_ ? bytes : baseBudget_; }

    // area of picture (known by id) at width x height, made when first asked for;
    // null for a copy too large to keep (the caller then samples the source itself).
    const Picture* find(std::uint32_t id, const Picture& picture, const PictureArea& area,
                        int width, int height);
    // A turned copy cut down to the pixels that are not clear: they begin left, top
    // pixels into the whole turned picture, which is wholeWidth x wholeHeight (its
    // turnedSize, kept with the copy: a spark's draw costs no sine).
    struct Turned {
        const Picture* picture = nullptr;  // null when too large to keep
        int left = 0, top = 0;
        int wholeWidth = 0, wholeHeight = 0;
    };
    // area of picture width x height pixels along its own sides, mirrored first when
    // asked, turned clockwise by turn / steps of a full turn and drawn centred on a
    // clear picture just large enough to hold it (see turnedSize).
    Turned findTurned(std::uint32_t id, const Picture& picture, const PictureArea& area, int width,
                      int height, int turn, int steps, bool mirrored);
    // source (its tint left out) stretched over width x height pixels, mirrored when
    // asked, exactly as Painter::stretch samples it: copied with the tint, it gives
    // the pixels of the stretch itself. Null when it does not fit the budget, and
    // unless atOnce the first time it is asked for: a growing sprite asks for a new
    // size every frame, but an animation played again asks for the same sizes again.
    const Picture* findStretched(std::uint32_t id, const TexturedSource& source, int width,
                                 int height, bool mirrorX, bool mirrorY, bool atOnce = true);
    // The size of the picture findTurned makes.
    static void turnedSize(int width, int height, int turn, int steps, int& outWidth,
                           int& outHeight);
    // Called once a frame: the age of a copy is counted in frames.
    void nextFrame() { ++frame_; }
    void drop(std::uint32_t id);
    void clear();
    std::size_t bytes() const { return bytes_; }

private:
    struct Key {
        std::uint32_t id = 0;
        PictureArea area;
        int width = 0, height = 0;
        int turn = -1, steps = 0;  // -1: resampled upright; kStretched: stretched
        int mirrored = 0;          // turned: 1 when mirrored; stretched: 1 across, 2 down
        // A stretch samples at the source area's own (maybe fractional) bounds.
        float fromX = 0, fromY = 0, fromWidth = 0, fromHeight = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return hashOfFields(k.id, {k.area.x, k.area.y, k.area.width, k.area.height, k.width,
                                       k.height, k.turn, k.steps, k.mirrored, bitsOf(k.fromX),
                                       bitsOf(k.fromY), bitsOf(k.fromWidth), bitsOf(k.fromHeight)});
        }
        // (std::bit_cast is missing from the page's standard library.)
        static int bitsOf(float v) {
            int bits;
            std::memcpy(&bits, &v, sizeof bits);
            return bits;
        }
    };
    static constexpr int kStretched = -2;
    struct Entry {
        Picture copy;
        int left = 0, top = 0;  // where a cut copy lies in the whole one
        int wholeWidth = 0, wholeHeight = 0;
        std::uint64_t lastAsked = 0;
    };
    // The kept copy for key, else make() kept (when it is no larger than largest and
    // fits the budget); null when neither.
    // (A template, not a std::function: asked for at every draw, it allocates nothing.)
    template <typename Make>
    const Entry* findOrMake(const Key& key, std::size_t needed, std::size_t largest, Make make);
    // The kept copy for key (asked for now), or null.
    Entry* kept(const Key& key);
    void makeRoom(std::size_t needed);
    // key leaves the index of its texture's copies.
    void forget(const Key& key);
    // A copy let go of may be one a slot points at.
    void released() { recentValid_ = false; }

    // The copies found lately, each in a slot picked from a few of its fields: a frame
    // asks for much the same copies as the one before (hundreds of sparks), and a slot
    // is cheaper to look in than the map. Valid while no copy has been let go of.
    struct Recent {
        Key key;
        Entry* entry = nullptr;
    };
    static constexpr std::size_t kRecentSlots = 512;
    static std::size_t slotOf(const Key& k);
    Recent& recentSlot(const Key& key);
    std::vector<Recent> recent_ = std::vector<Recent>(kRecentSlots);
    bool recentValid_ = true;
    // Each texture's copies, so dropping one (a label's old text, several a second)
    // is not a pass over every copy kept.
    std::unordered_map<std::uint32_t, std::unordered_set<Key, KeyHash>> keysOf_;

    std::size_t budget_;
    std::size_t baseBudget_;
    std::size_t largestKept_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 1;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    // Stretches asked for once and not kept yet; forgotten all at once past a bound.
    std::unordered_set<Key, KeyHash> askedOnce_;
    static constexpr std::size_t kAskedOnceBound = 4096;
};

}  // namespace eng::backend::raster
