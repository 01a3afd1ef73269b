#include "scene/DamageRegion.h"

#include <cmath>
#include <deque>
#include <limits>
#include <unordered_map>

namespace eng {

namespace {
float areaOf(const Rect& r) { return r.size.width * r.size.height; }

// Open overlap: rectangles that only touch stay apart.
bool overlaps(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

Rect snappedOut(const Rect& r) {
    float left = std::floor(r.getMinX()), bottom = std::floor(r.getMinY());
    return Rect(left, bottom, std::ceil(r.getMaxX()) - left, std::ceil(r.getMaxY()) - bottom);
}

struct CommandHash {
    std::size_t operator()(const DrawCommand* c) const { return c->hash(); }
};
struct CommandSame {
    bool operator()(const DrawCommand* a, const DrawCommand* b) const { return a->sameAs(*b); }
};
}  // namespace

DamageRegion DamageRegion::whole(const Rect& area) {
    DamageRegion region(area);
    region.rects_.push_back(snappedOut(area));
    return region;
}

// Each new draw is matched with the earliest unmatched same draw of the old frame.
// A match is kept only while the old positions of kept draws keep rising, so the
// kept draws are drawn in the same order in both frames; everything else damages.
DamageRegion DamageRegion::between(const DisplayList& before, const DisplayList& after,
                                   const Rect& area) {
    DamageRegion region(area);
    const std::vector<DrawCommand>& old = before.commands();
    std::unordered_map<const DrawCommand*, std::deque<std::size_t>, CommandHash, CommandSame>
        unmatched;
    for (std::size_t i = 0; i < old.size(); ++i) unmatched[&old[i]].push_back(i);
    std::vector<bool> kept(old.size(), false);
    std::size_t lastKept = 0;
    bool anyKept = false;
    for (const DrawCommand& command : after.commands()) {
        auto found = unmatched.find(&command);
        bool keep = false;
        if (found != unmatched.end() && !found->second.empty()) {
            std::size_t i = found->second.front();
            found->second.pop_front();
            keep = !anyKept || i > lastKept;
            if (keep) {
                kept[i] = true;
                lastKept = i;
                anyKept = true;
            }
        }
        if (!keep) region.add(command.bounds);
    }
    for (std::size_t i = 0; i < old.size(); ++i)
        if (!kept[i]) region.add(old[i].bounds);
    region.takeInUncuttable(after);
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
    return intersection(snappedOut(grown), snappedOut(area_));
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
