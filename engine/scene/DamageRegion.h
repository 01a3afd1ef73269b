#pragma once
// DamageRegion: the part of the design area whose pixels may differ between two
// frames, as a few rectangles in design points. It is found from the frames' display
// lists: a draw that is new, gone, changed or moved in the drawing order damages
// its bounds (in the old frame and in the new); the rest of the picture is the same
// draws in the same order, so its pixels are the same.

#include <vector>

#include "base/Types.h"
#include "scene/DisplayList.h"

namespace eng {

class DamageRegion {
public:
    // At most this many rectangles: beyond it the closest ones are merged, since
    // every rectangle costs a pass over the display list.
    static constexpr std::size_t kMaxRects = 8;
    // Each damaged bound grows by this many design points on every side: the edges
    // of a draw are rounded to pixels and a stretched copy is sampled at its edges.
    static constexpr float kMargin = 2;

    // The whole area.
    static DamageRegion whole(const Rect& area);
    // Which draws a region's edge may cut: only those marked cuttable (the rest are
    // taken in whole), or every draw, on a device that samples each pixel on its own.
    enum class Cuts { ONLY_CUTTABLE_DRAWS, EVERY_DRAW };
    // What changed from before to after, within area.
    static DamageRegion between(const DisplayList& before, const DisplayList& after,
                                const Rect& area, Cuts cuts = Cuts::ONLY_CUTTABLE_DRAWS);

    // Adds rect (grown by the margin, cut to the area, snapped out to whole points).
    void add(const Rect& rect);
    const std::vector<Rect>& rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }
    float area() const;

private:
    explicit DamageRegion(const Rect& area);
    void insert(Rect rect);
    Rect grownWithin(const Rect& rect) const;
    bool touches(const Rect& rect) const;
    bool covers(const Rect& rect) const;
    // Grows the region over every draw of list that it would cut but that cannot be cut.
    void takeInUncuttable(const DisplayList& list);

    Rect snappedArea_;  // the area the region lies in, out to whole points
    std::vector<Rect> rects_;
};

}  // namespace eng
