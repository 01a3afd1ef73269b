#pragma once
// Pictures kept resampled to the size they are drawn at. Most sprites are drawn at
// the design's own size, which on this output is one size frame after frame: each is
// resampled once, and every draw of it is then a plain copy. Small turned sprites
// (sparks) are kept turned too, at whole-pixel sizes and angle steps. The copies
// asked for longest ago make room for new ones; one made again has the same pixels.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <numbers>
#include <unordered_map>

#include "backend/QuadGeometry.h"
#include "backend/raster/Picture.h"

namespace eng::backend::raster {

class ScaledCopies {
public:
    static constexpr double kFullTurn = 2 * std::numbers::pi;

    explicit ScaledCopies(std::size_t byteBudget) : budget_(byteBudget) {}

    // area of picture (known by id) at width x height, made when first asked for;
    // null for a copy too large to keep (the caller then samples the source itself).
    const Picture* find(std::uint32_t id, const Picture& picture, const PictureArea& area,
                        int width, int height);
    // A turned copy cut down to the pixels that are not clear: they begin left, top
    // pixels into the whole turned picture (of turnedSize).
    struct Turned {
        const Picture* picture = nullptr;  // null when too large to keep
        int left = 0, top = 0;
    };
    // area of picture width x height pixels along its own sides, mirrored first when
    // asked, turned clockwise by turn / steps of a full turn and drawn centred on a
    // clear picture just large enough to hold it (see turnedSize).
    Turned findTurned(std::uint32_t id, const Picture& picture, const PictureArea& area, int width,
                      int height, int turn, int steps, bool mirrored);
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
        int turn = -1, steps = 0;  // -1: resampled upright
        bool mirrored = false;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return hashOfFields(k.id, {k.area.x, k.area.y, k.area.width, k.area.height, k.width,
                                       k.height, k.turn, k.steps, static_cast<int>(k.mirrored)});
        }
    };
    struct Entry {
        Picture copy;
        int left = 0, top = 0;  // where a cut copy lies in the whole one
        std::uint64_t lastAsked = 0;
    };
    // The kept copy for key, else make() kept (when it fits the budget); null when neither.
    const Entry* findOrMake(const Key& key, std::size_t needed, const std::function<Entry()>& make);
    void makeRoom(std::size_t needed);

    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 1;
    std::unordered_map<Key, Entry, KeyHash> entries_;
};

}  // namespace eng::backend::raster
