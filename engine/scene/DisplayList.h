#pragma once
// DisplayList: one frame's draws in order, in design points, recorded while the
// scene is visited and played to the render device afterwards. Kept from frame to
// frame, two lists tell which parts of the picture changed (see DamageRegion).

#include <cstddef>
#include <vector>

#include "backend/Backend.h"
#include "base/Types.h"

namespace eng {

struct DrawCommand {
    enum class Kind : std::uint8_t { TEXTURE, SOLID };
    Kind kind = Kind::SOLID;
    backend::TextureId texture = 0;
    Rect source;      // texture pixels, y down
    Vec2 corners[4];  // bottom-left, bottom-right, top-right, top-left
    Color4B color;    // the modulation of a texture, or the fill
    bool clipped = false;
    Rect clip;    // the open clips' intersection, when clipped
    Rect bounds;  // what the draw may touch: the corners' bounds within the clip
    // Whether drawing a part of it (clipped to a rectangle) gives exactly those pixels
    // of the whole: true for a fill or a copy at its own size, upright and unmirrored;
    // a stretched or turned copy is sampled from where its clipped part begins.
    bool cuttable = true;

    // Same draw, same pixels (bounds follow from the rest).
    bool sameAs(const DrawCommand& other) const;
    std::size_t hash() const;
};

class DisplayList {
public:
    void clear();
    void addTexture(backend::TextureId texture, const Rect& source, const Vec2 corners[4],
                    Color4B modulate);
    void addSolid(const Vec2 corners[4], Color4B color);
    // Clips later draws to rect (nested clips intersect) until the matching popClip.
    void pushClip(const Rect& rect);
    void popClip();

    const std::vector<DrawCommand>& commands() const { return commands_; }
    // Each command's hash(), worked out once as it was added (a frame compares every
    // command twice: with the frame before and, next frame, with the one after).
    const std::vector<std::size_t>& hashes() const { return hashes_; }
    // Every draw, each with its own clip.
    void play(backend::RenderDevice& device) const;
    // Only the draws that reach area, clipped to it (the device's open clip), and of
    // those only the ones not hidden under a later opaque draw over all of area.
    void playWithin(backend::RenderDevice& device, const Rect& area) const;
    // area cut where the topmost opaque draw over at least half of it ends: the part it
    // covers, then the strips around it (below, above, left, right), into tiles; area
    // alone when no such draw lies over it, or one hides all of it. Played each on its
    // own, the part covered skips every draw under that one. Only for a device that
    // cuts every draw exactly (a tile's edge may cut any draw).
    void tilesOf(backend::RenderDevice& device, const Rect& area, std::vector<Rect>& tiles) const;

private:
    static bool hides(backend::RenderDevice& device, const DrawCommand& command, const Rect& area);
    void add(DrawCommand command);
    static void playOne(backend::RenderDevice& device, const DrawCommand& command);

    std::vector<DrawCommand> commands_;
    std::vector<std::size_t> hashes_;
    std::vector<Rect> clips_;
};

// The intersection of two rectangles; zero-sized when they do not meet.
Rect intersection(const Rect& a, const Rect& b);
Rect unionOf(const Rect& a, const Rect& b);
inline bool isEmpty(const Rect& r) { return !(r.size.width > 0) || !(r.size.height > 0); }

}  // namespace eng
