/*
 * Draws are recorded as plain commands, each stored with its clip, its bounds and its hash already
 * worked out, so that two frames can be compared without touching the device. Clips are resolved
 * while recording: pushClip and popClip change only the list's own stack, and each draw added in
 * between carries the resulting rectangle. Replay then goes either through every draw in order, or
 * over one area, where a backward scan first finds the topmost opaque draw covering it and starts
 * there. The tiling pass uses the same covering test to split an area, so that the covered part
 * can skip what lies beneath.
 */
#include "scene/DisplayList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace eng {

namespace {
// The bits of a float (std::bit_cast is missing from the page's standard library).
std::uint32_t bitsOf(float value) {
    // Copying the bytes is the defined way to read a float's bits; a pointer cast would break the
    // aliasing rules.
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to itself. The hash mixes the same
// bits, so commands that compare equal also hash equal.
bool sameFloat(float a, float b) { return bitsOf(a) == bitsOf(b); }
bool sameRect(const Rect& a, const Rect& b) {
    return sameFloat(a.origin.x, b.origin.x) && sameFloat(a.origin.y, b.origin.y) &&
           sameFloat(a.size.width, b.size.width) && sameFloat(a.size.height, b.size.height);
}

constexpr float kSameSize = 0.001f;

// Upright and unmirrored: bottom-left, bottom-right, top-right, top-left in order.
bool upright(const Vec2 c[4]) {
    // The comparisons are exact, so the slightest turn fails. The strict > refuses mirrored quads
    // and those without width or height.
    return c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x &&
           c[1].x > c[0].x && c[3].y > c[0].y;
}

void mix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}
void mixFloat(std::size_t& seed, float value) { mix(seed, bitsOf(value)); }
void mixRect(std::size_t& seed, const Rect& r) {
    mixFloat(seed, r.origin.x);
    mixFloat(seed, r.origin.y);
    mixFloat(seed, r.size.width);
    mixFloat(seed, r.size.height);
}
}  // namespace

Rect intersection(const Rect& a, const Rect& b) {
    float left = std::max(a.getMinX(), b.getMinX()), right = std::min(a.getMaxX(), b.getMaxX());
    float bottom = std::max(a.getMinY(), b.getMinY()), top = std::min(a.getMaxY(), b.getMaxY());
    // Rectangles that miss each other would give a negative size: spans 0..10 and 20..30 give left
    // 20 and right 10, and the width is held at 0.
    return Rect(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
}

Rect unionOf(const Rect& a, const Rect& b) {
    float left = std::min(a.getMinX(), b.getMinX()), right = std::max(a.getMaxX(), b.getMaxX());
    float bottom = std::min(a.getMinY(), b.getMinY()), top = std::max(a.getMaxY(), b.getMaxY());
    // An empty rectangle still counts with its origin: a zero-sized one at 0 joined with a span
    // 10..20 gives 0..20.
    return Rect(left, bottom, right - left, top - bottom);
}

// Bit for bit: a value that differs at all may land on other pixels.
bool DrawCommand::sameAs(const DrawCommand& o) const {
    if (kind != o.kind || texture != o.texture || !(color == o.color) || clipped != o.clipped)
        return false;
    // The clip counts only when clipped is set, and hash() leaves it out under the same condition.
    // A field added to one of the two belongs in the other as well.
    if (!sameRect(source, o.source) || (clipped && !sameRect(clip, o.clip))) return false;
    for (int i = 0; i < 4; ++i)
        if (!sameFloat(corners[i].x, o.corners[i].x) || !sameFloat(corners[i].y, o.corners[i].y))
            return false;
    return true;
}

std::size_t DrawCommand::hash() const {
    std::size_t seed = static_cast<std::size_t>(kind);
    mix(seed, texture);
    mix(seed, (std::size_t{color.r} << 24) | (std::size_t{color.g} << 16) |
                  (std::size_t{color.b} << 8) | color.a);
    mixRect(seed, source);
    for (const Vec2& c : corners) {
        mixFloat(seed, c.x);
        mixFloat(seed, c.y);
    }
    if (clipped) mixRect(seed, clip);
    return seed;
}

void DisplayList::clear() {
    commands_.clear();
    hashes_.clear();
    // Clips left open go too, so they cannot cut the draws of the next recording.
    clips_.clear();
}

void DisplayList::addTexture(backend::TextureId texture, const Rect& source, const Vec2 corners[4],
                             Color4B modulate) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::TEXTURE;
    command.texture = texture;
    command.source = source;
    std::copy(corners, corners + 4, command.corners);
    command.color = modulate;
    // A source 64 wide drawn from x 10 to 74 is a copy at its own size and may be cut; drawn from
    // 10 to 138 it is stretched and may not. The tolerance absorbs the rounding of the corner
    // subtraction.
    command.cuttable = upright(corners) &&
                       std::fabs(corners[1].x - corners[0].x - source.size.width) < kSameSize &&
                       std::fabs(corners[3].y - corners[0].y - source.size.height) < kSameSize;
    add(command);
}

void DisplayList::addSolid(const Vec2 corners[4], Color4B color) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::SOLID;
    std::copy(corners, corners + 4, command.corners);
    command.color = color;
    command.cuttable = upright(corners);
    add(command);
}

void DisplayList::add(DrawCommand command) {
    // The clip has to be in place before the hash is taken, since the hash includes it. Both
    // vectors grow together, so index i means the same draw in each.
    command.bounds = boundsOf(command.corners);
    if (!clips_.empty()) {
        command.clipped = true;
        command.clip = clips_.back();
        command.bounds = intersection(command.bounds, command.clip);
    }
    commands_.push_back(command);
    hashes_.push_back(command.hash());
}

void DisplayList::pushClip(const Rect& rect) {
    // Each entry is already cut by those below it, so the top alone is the effective clip: 0..100
    // and then 50..150 leaves 50..100.
    clips_.push_back(clips_.empty() ? rect : intersection(rect, clips_.back()));
}

void DisplayList::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void DisplayList::playOne(backend::RenderDevice& device, const DrawCommand& command) {
    // The clip is opened and closed around this one draw, which leaves the device's clip stack as
    // it was for the next.
    if (command.clipped) device.pushClip(command.clip);
    if (command.kind == DrawCommand::Kind::TEXTURE) {
        device.drawTexturedQuad(command.texture, command.source, command.corners, command.color);
    } else {
        device.drawSolidQuad(command.corners, command.color);
    }
    if (command.clipped) device.popClip();
}

void DisplayList::play(backend::RenderDevice& device) const {
    for (const DrawCommand& command : commands_) playOne(device, command);
}

namespace {
bool contains(const Rect& outer, const Rect& inner) {
    return outer.getMinX() <= inner.getMinX() && outer.getMaxX() >= inner.getMaxX() &&
           outer.getMinY() <= inner.getMinY() && outer.getMaxY() >= inner.getMaxY();
}
}  // namespace

// Whether command writes every pixel of area with an opaque colour, so that nothing
// drawn before it shows there.
bool DisplayList::hides(backend::RenderDevice& device, const DrawCommand& command,
                        const Rect& area) {
    // The bounds are already cut by the clip, and for an upright quad they are exactly what it
    // paints. A turned quad paints less than its bounds, so it cannot count as covering.
    if (command.color.a != 255 || !upright(command.corners) || !contains(command.bounds, area))
        return false;
    return command.kind == DrawCommand::Kind::SOLID || device.isOpaque(command.texture);
}

// The draws under the last one that hides all of area are skipped (the scene's
// background under a board's own): they would be painted over anyway.
namespace {
// A draw this share of an area hides is worth a tile of its own.
constexpr float kCoverWorthATile = 0.5f;

float areaOf(const Rect& r) { return r.size.width * r.size.height; }
}  // namespace

void DisplayList::tilesOf(backend::RenderDevice& device, const Rect& area,
                          std::vector<Rect>& tiles) const {
    // Any earlier content of tiles is replaced, and the uncut area stands as the answer unless a
    // cover is found below.
    tiles.assign(1, area);
    for (std::size_t i = commands_.size(); i-- > 0;) {
        const DrawCommand& command = commands_[i];
        if (!command.bounds.intersectsRect(area)) continue;
        if (hides(device, command, area)) return;  // every draw under it is skipped already
        // In to whole points: the damaged areas lie on them, so every tile's edges are
        // whole and the tiles meet exactly.
        Rect cover = intersection(command.bounds, area);
        // Rounding goes inward so the tile stays under the cover: 10.4..20.6 becomes 11..20. A
        // sliver such as 10.2..10.8 turns into 11..10 and is passed over.
        float x0 = std::ceil(cover.getMinX()), y0 = std::ceil(cover.getMinY());
        float x1 = std::floor(cover.getMaxX()), y1 = std::floor(cover.getMaxY());
        if (x1 <= x0 || y1 <= y0) continue;
        Rect inner(x0, y0, x1 - x0, y1 - y0);
        // In an area of 100 by 100 the cover needs at least 5000 square points. The covering test
        // is made against the shrunken tile, not the whole area.
        if (areaOf(inner) < kCoverWorthATile * areaOf(area) || !hides(device, command, inner))
            continue;
        tiles.assign(1, inner);
        float left = area.getMinX(), right = area.getMaxX();
        float bottom = area.getMinY(), top = area.getMaxY();
        auto strip = [&](float x0, float y0, float x1, float y1) {
            if (x1 > x0 && y1 > y0) tiles.emplace_back(x0, y0, x1 - x0, y1 - y0);
        };
        // The strips below and above take the full width, those at the sides only the cover's
        // height, so no pixel is played twice and no translucent draw blends twice. With an area
        // of 0..100 both ways and a cover of x 20..100, y 0..80, the tiles are 80x80, 100x20 above
        // and 20x80 at the left: 10000 in all.
        strip(left, bottom, right, inner.getMinY());
        strip(left, inner.getMaxY(), right, top);
        strip(left, inner.getMinY(), inner.getMinX(), inner.getMaxY());
        strip(inner.getMaxX(), inner.getMinY(), right, inner.getMaxY());
        return;
    }
}

void DisplayList::playWithin(backend::RenderDevice& device, const Rect& area) const {
    // Stays 0 when nothing covers the area, and then every draw that reaches it is played.
    std::size_t first = 0;
    for (std::size_t i = commands_.size(); i-- > 0;) {
        if (hides(device, commands_[i], area)) {
            first = i;
            break;
        }
    }
    // Starts with the covering draw itself, since the later ones are painted on top of it. Only
    // each draw's own clip is opened here; the caller must already have clipped the device to
    // area.
    for (std::size_t i = first; i < commands_.size(); ++i)
        if (commands_[i].bounds.intersectsRect(area)) playOne(device, commands_[i]);
}

}  // namespace eng
