#include "scene/DamageRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {
float areaOf(const Rect& r) { return r.size.width * r.size.height; }

// Open overlap: rectangles that only touch stay apart.
bool overlaps(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

// floor and ceil for design points (well inside the range of an int), without a call
// into the maths library: a frame snaps a few hundred bounds.
float floorOf(float v) {
    auto whole = static_cast<float>(static_cast<long long>(v));
    return whole > v ? whole - 1 : whole;
}
float ceilOf(float v) {
    auto whole = static_cast<float>(static_cast<long long>(v));
    return whole < v ? whole + 1 : whole;
}

bool contains(const Rect& outer, const Rect& inner) {
    return outer.getMinX() <= inner.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           outer.getMinY() <= inner.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

Rect snappedOut(const Rect& r) {
    float left = floorOf(r.getMinX()), bottom = floorOf(r.getMinY());
    return Rect(left, bottom, ceilOf(r.getMaxX()) - left, ceilOf(r.getMaxY()) - bottom);
}

}  // namespace

DamageRegion::DamageRegion(const Rect& area) : snappedArea_(snappedOut(area)) {}

DamageRegion DamageRegion::whole(const Rect& area) {
    DamageRegion region(area);
    region.rects_.push_back(snappedOut(area));
    return region;
}

namespace {
// The old frame's draws by hash: each hash's draws in a chain in drawing order, in a
// table kept from call to call (a frame allocates nothing). Open addressing over a
// power of two of slots, at most half of them used.
class OldDraws {
public:
    void fill(const std::vector<std::size_t>& hashes, std::size_t from) {
        std::size_t slots = 16;
        while (slots < 2 * (hashes.size() - from)) slots *= 2;
        slots_.assign(slots, Slot{});
        next_.assign(hashes.size(), kNone);
        matched_.assign(hashes.size(), false);
        kept_.assign(hashes.size(), false);
        for (std::size_t i = from; i < hashes.size(); ++i) {
            Slot& slot = slotOf(hashes[i]);
            if (slot.first == kNone)
                slot = {hashes[i], i, i};
            else
                slot.last = next_[slot.last] = i;
        }
    }
    // The earliest draw of hash not matched yet that is the same as command, marked
    // matched; kNone when there is none.
    std::size_t match(std::size_t hash, const DrawCommand& command,
                      const std::vector<DrawCommand>& old) {
        Slot& slot = slotOf(hash);
        while (slot.first != kNone && matched_[slot.first]) slot.first = next_[slot.first];
        for (std::size_t i = slot.first; i != kNone; i = next_[i]) {
            if (matched_[i] || !old[i].sameAs(command)) continue;
            matched_[i] = true;
            return i;
        }
        return kNone;
    }
    void keep(std::size_t i) { kept_[i] = true; }
    bool kept(std::size_t i) const { return kept_[i]; }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

private:
    struct Slot {
        std::size_t hash = 0;
        std::size_t first = kNone, last = kNone;
    };
    Slot& slotOf(std::size_t hash) {
        std::size_t mask = slots_.size() - 1;
        // Hashes of nearby draws differ in their high bits too: fold them in.
        for (std::size_t at = (hash ^ (hash >> 29)) & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.first == kNone || slot.hash == hash) {
                slot.hash = hash;
                return slot;
            }
        }
    }

    std::vector<Slot> slots_;
    std::vector<std::size_t> next_;
    std::vector<bool> matched_, kept_;
};
}  // namespace

// Each new draw is matched with the earliest unmatched same draw of the old frame.
// A match is kept only while the old positions of kept draws keep rising, so the
// kept draws are drawn in the same order in both frames; everything else damages.
// The draws both frames begin with are kept as they stand (most of a frame: the
// screen's background and board), the rest are matched by hash.
DamageRegion DamageRegion::between(const DisplayList& before, const DisplayList& after,
                                   const Rect& area, Cuts cuts) {
    DamageRegion region(area);
    const std::vector<DrawCommand>& old = before.commands();
    const std::vector<DrawCommand>& now = after.commands();
    const std::vector<std::size_t>& oldHashes = before.hashes();
    const std::vector<std::size_t>& newHashes = after.hashes();
    std::size_t same = 0;
    while (same < old.size() && same < now.size() && oldHashes[same] == newHashes[same] &&
           old[same].sameAs(now[same]))
        ++same;
    thread_local OldDraws waiting;
    waiting.fill(oldHashes, same);
    std::size_t lastKept = 0;
    bool anyKept = same > 0;
    if (anyKept) lastKept = same - 1;
    for (std::size_t n = same; n < now.size(); ++n) {
        std::size_t i = waiting.match(newHashes[n], now[n], old);
        bool keep = i != OldDraws::kNone && (!anyKept || i > lastKept);
        if (keep) {
            waiting.keep(i);
            lastKept = i;
            anyKept = true;
        } else {
            region.add(now[n].bounds);
        }
    }
    for (std::size_t i = same; i < old.size(); ++i)
        if (!waiting.kept(i)) region.add(old[i].bounds);
    if (cuts == Cuts::ONLY_CUTTABLE_DRAWS) region.takeInUncuttable(after);
    return region;
}

// A stretched copy cut by the region's edge would be sampled from another starting
// point than when drawn whole: such draws are redrawn whole, which can reach others.
void DamageRegion::takeInUncuttable(const DisplayList& list) {
    for (bool grew = !rects_.empty(); grew;) {
        grew = false;
        for (const DrawCommand& command : list.commands()) {
            if (command.cuttable || isEmpty(command.bounds)) continue;
            if (!touches(command.bounds) || covers(command.bounds)) continue;
            add(command.bounds);
            grew = true;
        }
    }
}

Rect DamageRegion::grownWithin(const Rect& rect) const {
    Rect grown(rect.getMinX() - kMargin, rect.getMinY() - kMargin, rect.size.width + 2 * kMargin,
               rect.size.height + 2 * kMargin);
    return intersection(snappedOut(grown), snappedArea_);
}

bool DamageRegion::touches(const Rect& rect) const {
    Rect grown = grownWithin(rect);
    for (const Rect& r : rects_)
        if (overlaps(r, grown)) return true;
    return false;
}

bool DamageRegion::covers(const Rect& rect) const {
    Rect grown = grownWithin(rect);
    for (const Rect& r : rects_)
        if (intersection(r, grown) == grown) return true;
    return false;
}

void DamageRegion::add(const Rect& rect) {
    if (isEmpty(rect)) return;
    Rect cut = grownWithin(rect);
    if (!isEmpty(cut)) insert(cut);
}

// Overlapping rectangles become one (and that one may then reach others); past the
// limit the new one joins the rectangle it grows least.
void DamageRegion::insert(Rect rect) {
    // Inside one already (most sparks of a burst are): that one alone would take it in,
    // and it goes last, as after any merge. No other can meet it: the rectangles never
    // overlap one another.
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        if (!contains(rects_[i], rect)) continue;
        std::rotate(rects_.begin() + static_cast<std::ptrdiff_t>(i),
                    rects_.begin() + static_cast<std::ptrdiff_t>(i) + 1, rects_.end());
        return;
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            if (!overlaps(rects_[i], rect)) continue;
            rect = unionOf(rects_[i], rect);
            rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
            merged = true;
            break;
        }
    }
    if (rects_.size() < kMaxRects) {
        rects_.push_back(rect);
        return;
    }
    std::size_t best = 0;
    float bestGrowth = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        float growth = areaOf(unionOf(rects_[i], rect)) - areaOf(rects_[i]);
        if (growth < bestGrowth) {
            bestGrowth = growth;
            best = i;
        }
    }
    Rect joined = unionOf(rects_[best], rect);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(best));
    insert(joined);
}

float DamageRegion::area() const {
    float total = 0;
    for (const Rect& r : rects_) total += areaOf(r);
    return total;
}

}  // namespace eng
