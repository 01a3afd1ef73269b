/*
 * Turns one source picture into ready-to-copy versions (resampled, turned or stretched) and keeps
 * them in a map under a key of everything that shapes their pixels. The public lookups build such
 * a key and hand findOrMake a lambda that paints the copy on a miss. The map, the byte count, the
 * per-texture index and the recent slots describe the same set of copies, so code that removes one
 * has to update them together. A returned pointer lasts only until its copy is evicted, dropped or
 * cleared, and making another copy can evict it.
 */
#include "backend/raster/ScaledCopies.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "backend/raster/Painter.h"

namespace eng::backend::raster {

// Only picks a slot, so fields may be left out: keys that collide replace each other there, and
// kept compares the whole key. Adding 2 to turn lifts the markers -2 and -1 to 0 and 1. The mask
// works because the slot count, 512, is a power of two.
std::size_t ScaledCopies::slotOf(const Key& k) {
    std::size_t h = k.id * 0x9E3779B1u;
    h ^= static_cast<std::size_t>(k.width) * 73856093u ^
         static_cast<std::size_t>(k.height) * 19349663u;
    h ^= static_cast<std::size_t>(k.turn + 2) * 83492791u ^ static_cast<std::size_t>(k.mirrored);
    h ^= static_cast<std::size_t>(k.area.x) * 2654435761u ^
         static_cast<std::size_t>(k.area.y) * 40503u;
    return (h ^ (h >> 17)) & (kRecentSlots - 1);
}

// Stale pointers are wiped here, on the first use after a release, so evicting many copies in a
// row costs one pass over the slots.
ScaledCopies::Recent& ScaledCopies::recentSlot(const Key& key) {
    if (!recentValid_) {
        for (Recent& r : recent_) r.entry = nullptr;
        recentValid_ = true;
    }
    return recent_[slotOf(key)];
}

ScaledCopies::Entry* ScaledCopies::kept(const Key& key) {
    Recent& slot = recentSlot(key);
    Entry* entry = slot.entry && slot.key == key ? slot.entry : nullptr;
    if (!entry) {
        auto found = entries_.find(key);
        if (found == entries_.end()) return nullptr;
        entry = &found->second;
        slot = {key, entry};
    }
    // Being looked up is what keeps a copy young; makeRoom sorts by this stamp.
    entry->lastAsked = frame_;
    return entry;
}

template <typename Make>
const ScaledCopies::Entry* ScaledCopies::findOrMake(const Key& key, std::size_t needed,
                                                    std::size_t largest, Make make) {
    // Decided by the size alone, so a picture is always drawn the same way.
    if (needed > largest) return nullptr;
    if (Entry* entry = kept(key)) return entry;
    // Room is made before painting. Since needed is at most largest, which never exceeds the
    // budget, emptying the map would always be enough.
    makeRoom(needed);
    Entry made = make();
    if (made.copy.empty()) return nullptr;
    bytes_ += made.copy.bytes();
    made.lastAsked = frame_;
    // The address can be stored because an unordered_map leaves its elements in place when it
    // rehashes; only erasing one invalidates it.
    Entry* entry = &(entries_[key] = std::move(made));
    keysOf_[key.id].insert(key);
    // The slot is looked up afresh because makeRoom may have invalidated them all, and a later
    // wipe would lose this entry.
    recentSlot(key) = {key, entry};
    return entry;
}

const Picture* ScaledCopies::find(std::uint32_t id, const Picture& picture, const PictureArea& area,
                                  int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    // Widened before multiplying, so large sizes do not overflow int. With a first budget of 24
    // MiB the limit is 6 MiB, which 1536 x 1024 pixels of 4 bytes just meet.
    std::size_t needed = static_cast<std::size_t>(width) * height * sizeof(Pixel);
    const Entry* entry = findOrMake({id, area, width, height}, needed, largestKept_, [&] {
        Entry made;
        made.copy = resampled(picture, area, width, height);
        return made;
    });
    return entry ? &entry->copy : nullptr;
}

namespace {
// picture cut to the pixels that are not clear (one clear pixel when all are); sets
// where the cut begins.
Picture cutToVisible(const Picture& picture, int& left, int& top) {
    // The bounds start inside out, so the first visible pixel sets all four, and maxX still at -1
    // means none was found.
    int minX = picture.width, minY = picture.height, maxX = -1, maxY = -1;
    for (int y = 0; y < picture.height; ++y) {
        const Pixel* row = picture.row(y);
        for (int x = 0; x < picture.width; ++x) {
            if (alphaOf(row[x]) == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) minX = maxX = minY = maxY = 0;
    left = minX;
    top = minY;
    Picture cut;
    // Both bounds are inclusive: visible columns 3 to 7 give left 3 and width 5.
    cut.width = maxX - minX + 1;
    cut.height = maxY - minY + 1;
    cut.pixels.reserve(static_cast<std::size_t>(cut.width) * cut.height);
    for (int y = minY; y <= maxY; ++y)
        cut.pixels.insert(cut.pixels.end(), picture.row(y) + minX, picture.row(y) + maxX + 1);
    cut.findRuns();
    return cut;
}
}  // namespace

// The bounding box of the turned rectangle, rounded up. For 10 x 20 at turn 1 of 8, both sides are
// 30 * 0.7071 = 21.2, so 22, and 24 with the margin.
void ScaledCopies::turnedSize(int width, int height, int turn, int steps, int& outWidth,
                              int& outHeight) {
    double angle = steps > 0 ? kFullTurn * turn / steps : 0;
    double c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
    // A pixel of room on every side: the turned edges are sampled there.
    outWidth = static_cast<int>(std::ceil(width * c + height * s)) + 2;
    outHeight = static_cast<int>(std::ceil(width * s + height * c)) + 2;
}

ScaledCopies::Turned ScaledCopies::findTurned(std::uint32_t id, const Picture& picture,
                                              const PictureArea& area, int width, int height,
                                              int turn, int steps, bool mirrored) {
    if (width <= 0 || height <= 0 || steps <= 0) return {};
    // Turn and steps are compared as given: 1 of 4 and 2 of 8 look alike but are kept as two
    // copies.
    Key key{id, area, width, height, turn, steps, mirrored};
    // Found by key first: the size of a copy kept is kept with it.
    if (const Entry* e = kept(key))
        return {&e->copy, e->left, e->top, e->wholeWidth, e->wholeHeight};
    int w = 0, h = 0;
    turnedSize(width, height, turn, steps, w, h);
    // Counts the whole turned picture, before cutting, so the limit depends on the size asked for
    // and not on what is visible.
    std::size_t needed = static_cast<std::size_t>(w) * h * sizeof(Pixel);
    const Entry* entry = findOrMake(key, needed, largestKept_, [&] {
        Picture out;
        out.width = w;
        out.height = h;
        out.pixels.assign(static_cast<std::size_t>(w) * h, 0);
        double angle = kFullTurn * turn / steps;
        double ux = std::cos(angle), uy = std::sin(angle);  // along the picture's rows
        double vx = -uy, vy = ux;                           // down its columns
        // Flips the column axis, so the picture is turned over top to bottom before the turn; a
        // left-to-right flip is this plus half a turn.
        if (mirrored) vx = -vx, vy = -vy;
        double cx = w / 2.0, cy = h / 2.0;
        // Maps a fraction across and down the area to a point around the centre. For 10 x 20
        // unturned in 12 x 22, at(0, 0) is 6 - 5, 11 - 10, so (1, 1), inside the clear margin.
        auto at = [&](double a, double b) {
            return PixelPoint{
                static_cast<float>(cx + (a - 0.5) * width * ux + (b - 0.5) * height * vx),
                static_cast<float>(cy + (a - 0.5) * width * uy + (b - 0.5) * height * vy)};
        };
        // Bottom-left, bottom-right, top-right, top-left of the source area.
        PixelPoint corners[4] = {at(0, 1), at(1, 1), at(1, 0), at(0, 0)};
        PixelTarget target{out.pixels.data(), w, h, w};
        TexturedSource source{&picture,
                              static_cast<float>(area.x),
                              static_cast<float>(area.y),
                              static_cast<float>(area.width),
                              static_cast<float>(area.height),
                              Tint{}};
        Painter(target, {0, 0, w, h}).mapQuad(source, corners);
        Entry made;
        made.copy = cutToVisible(out, made.left, made.top);
        made.wholeWidth = w;
        made.wholeHeight = h;
        return made;
    });
    if (!entry) return {};
    return {&entry->copy, entry->left, entry->top, entry->wholeWidth, entry->wholeHeight};
}

const Picture* ScaledCopies::findStretched(std::uint32_t id, const TexturedSource& source,
                                           int width, int height, bool mirrorX, bool mirrorY,
                                           bool atOnce) {
    if (width <= 0 || height <= 0 || !source.picture) return nullptr;
    std::size_t needed = static_cast<std::size_t>(width) * height * sizeof(Pixel);
    // The whole-pixel area stays empty, as the float bounds identify the source here. The mirror
    // bits add up, 3 meaning both ways.
    Key key{id,
            {},
            width,
            height,
            kStretched,
            0,
            (mirrorX ? 1 : 0) | (mirrorY ? 2 : 0),
            source.x,
            source.y,
            source.width,
            source.height};
    // The first request is only noted; the second finds the key already in the set and goes on to
    // make the copy. The note stays afterwards, so a copy evicted later is remade on its next
    // request.
    if (!atOnce && !entries_.contains(key)) {
        if (askedOnce_.size() >= kAskedOnceBound) askedOnce_.clear();
        if (askedOnce_.insert(key).second) return nullptr;
    }
    // Half the budget at most, so two such copies never push each other out in turn.
    const Entry* entry = findOrMake(key, needed, budget_ / 2, [&] {
        Entry made;
        Picture& out = made.copy;
        out.width = width;
        out.height = height;
        out.pixels.assign(static_cast<std::size_t>(width) * height, 0);
        // Laid over clear pixels, each sample lands as it is.
        TexturedSource untinted = source;
        untinted.tint = Tint{};
        PixelTarget target{out.pixels.data(), width, height, width};
        Painter(target, {0, 0, width, height})
            .stretch(untinted, {0, 0, width, height}, mirrorX, mirrorY);
        out.findRuns();
        return made;
    });
    return entry ? &entry->copy : nullptr;
}

// The copies asked for longest ago go first.
void ScaledCopies::makeRoom(std::size_t needed) {
    if (bytes_ + needed <= budget_) return;
    // Works on copied keys, because the loop erases from the map and forget still needs the key
    // after its entry is gone.
    std::vector<std::pair<std::uint64_t, Key>> kept;
    for (const auto& [key, entry] : entries_) kept.emplace_back(entry.lastAsked, key);
    std::sort(kept.begin(), kept.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [asked, key] : kept) {
        // Stops as soon as the new copy fits: with a budget of 100, 90 kept and 30 needed, it
        // evicts until 70 or less remain.
        if (bytes_ + needed <= budget_) break;
        auto it = entries_.find(key);
        bytes_ -= it->second.copy.bytes();
        entries_.erase(it);
        forget(key);
        released();
    }
}

void ScaledCopies::forget(const Key& key) {
    auto found = keysOf_.find(key.id);
    if (found == keysOf_.end()) return;
    found->second.erase(key);
    // An id with no copies left gives up its set, so the index does not grow with textures long
    // gone.
    if (found->second.empty()) keysOf_.erase(found);
}

void ScaledCopies::drop(std::uint32_t id) {
    auto found = keysOf_.find(id);
    if (found == keysOf_.end()) return;
    // The set is only read while it is walked and erased whole afterwards; calling forget here
    // would change it under the loop.
    for (const Key& key : found->second) {
        auto it = entries_.find(key);
        if (it == entries_.end()) continue;
        bytes_ -= it->second.copy.bytes();
        entries_.erase(it);
    }
    keysOf_.erase(found);
    released();
}

// The frame count and the budget carry on; stretches asked for once have to be asked for again.
void ScaledCopies::clear() {
    entries_.clear();
    askedOnce_.clear();
    keysOf_.clear();
    bytes_ = 0;
    released();
}

}  // namespace eng::backend::raster
