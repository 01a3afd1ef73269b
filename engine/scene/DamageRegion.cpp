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
// An old frame's draw waiting for its match, found by hash.
struct OldDraw {
    std::size_t hash = 0;
    std::size_t index = 0;
    bool matched = false;
    bool kept = false;
};
}  // namespace

// Each new draw is matched with the earliest unmatched same draw of the old frame.
// A match is kept only while the old positions of kept draws keep rising, so the
// kept draws are drawn in the same order in both frames; everything else damages.
// The old draws sit in one sorted list kept from call to call: a frame allocates nothing.
DamageRegion DamageRegion::between(const DisplayList& before, const DisplayList& after,
                                   const Rect& area, Cuts cuts) {
    DamageRegion region(area);
    const std::vector<DrawCommand>& old = before.commands();
    thread_local std::vector<OldDraw> waiting;
    waiting.resize(old.size());
    const std::vector<std::size_t>& oldHashes = before.hashes();
    for (std::size_t i = 0; i < old.size(); ++i) waiting[i] = {oldHashes[i], i, false, false};
    std::sort(waiting.begin(), waiting.end(), [](const OldDraw& a, const OldDraw& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.index < b.index;
    });
    // Where each old draw's entry went, for the pass over the old frame below.
    thread_local std::vector<std::size_t> entryOf;
    entryOf.resize(old.size());
    for (std::size_t e = 0; e < waiting.size(); ++e) entryOf[waiting[e].index] = e;
    std::size_t lastKept = 0;
    bool anyKept = false;
    const std::vector<std::size_t>& newHashes = after.hashes();
    for (std::size_t n = 0; n < after.commands().size(); ++n) {
        const DrawCommand& command = after.commands()[n];
        std::size_t hash = newHashes[n];
        auto e = std::lower_bound(waiting.begin(), waiting.end(), hash,
                                  [](const OldDraw& d, std::size_t h) { return d.hash < h; });
        for (; e != waiting.end() && e->hash == hash; ++e)
            if (!e->matched && old[e->index].sameAs(command)) break;
        bool keep = false;
        if (e != waiting.end() && e->hash == hash) {
            e->matched = true;
            keep = !anyKept || e->index > lastKept;
            if (keep) {
                e->kept = true;
                lastKept = e->index;
                anyKept = true;
            }
        }
        if (!keep) region.add(command.bounds);
    }
    for (std::size_t i = 0; i < old.size(); ++i)
        if (!waiting[entryOf[i]].kept) region.add(old[i].bounds);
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
