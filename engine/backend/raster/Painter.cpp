/*
 * Draws in software onto rows of premultiplied pixels: solid rectangles and quads, pictures copied
 * at their own size, stretched, or mapped onto any quad. The constructor cuts the clip to the
 * target, and each draw cuts its area to that clip before touching a row. Stretches and
 * parallelograms sample a row into a scratch line and lay it over with one blendRow call, while
 * quads of other shapes blend pixel by pixel. Sample positions come from the whole shape, not from
 * its clipped part, so redrawing a piece gives the same pixels as drawing it all.
 */
#include "backend/raster/Painter.h"

#include "backend/raster/RowBlend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace eng::backend::raster {

namespace {

// The whole-pixel box of an area of a picture that samples may read.
struct SampleBounds {
    int left = 0, top = 0, right = 0, bottom = 0;  // inclusive

    // The picture must not be empty, or the clamp limits would cross; stretch and mapQuad check
    // that before calling. An area from x = 2.5 with width 3 reads columns 2 to 5, as floor(2.5)
    // is 2 and ceil(5.5) - 1 is 5.
    static SampleBounds of(const TexturedSource& s) {
        const Picture& p = *s.picture;
        SampleBounds b;
        b.left = std::clamp(static_cast<int>(std::floor(s.x)), 0, p.width - 1);
        b.top = std::clamp(static_cast<int>(std::floor(s.y)), 0, p.height - 1);
        // Held at b.left or more, so an area of no width still has one column to read.
        b.right = std::clamp(static_cast<int>(std::ceil(s.x + s.width)) - 1, b.left, p.width - 1);
        b.bottom = std::clamp(static_cast<int>(std::ceil(s.y + s.height)) - 1, b.top, p.height - 1);
        return b;
    }
};

// Where one output column (or row) samples: two neighbouring source cells and the
// weight of the second, 0 to 256.
struct Tap {
    int first = 0, second = 0;
    std::uint32_t weight = 0;
};

// Cell centres lie at +0.5, hence the shift. Position 3.75 becomes 3.25: cells 3 and 4 with weight
// 64, a quarter of the second. Rounding can give a weight of 256, which mixed() takes as the
// second cell alone. Clamping both cells keeps pixels outside the source area from bleeding in at
// its edges.
Tap tapAt(float position, int low, int high) {
    float centred = position - 0.5f;
    float floor = std::floor(centred);
    int cell = static_cast<int>(floor);
    Tap tap;
    tap.weight = static_cast<std::uint32_t>(std::lround((centred - floor) * 256.0f));
    tap.first = std::clamp(cell, low, high);
    tap.second = std::clamp(cell + 1, low, high);
    return tap;
}

Pixel bilinear(const Picture& p, const Tap& across, const Tap& down) {
    const Pixel* upper = p.row(down.first);
    const Pixel* lower = p.row(down.second);
    Pixel top = mixed(upper[across.first], upper[across.second], across.weight);
    Pixel bottom = mixed(lower[across.first], lower[across.second], across.weight);
    return mixed(top, bottom, down.weight);
}

// Twice the signed area of the triangle the two vectors span; its sign tells on which side of a
// the vector b lies.
float cross(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

// Output pixel centres to a parallelogram's own coordinates: 0 to 1 along each side
// from its origin.
struct Frame {
    float ox = 0, oy = 0;
    float ax = 0, ay = 0, bx = 0, by = 0;  // per pixel step in x and in y, for a and for b
    bool valid = false;

    static Frame of(PixelPoint origin, PixelPoint alongA, PixelPoint alongB) {
        Frame f;
        float ux = alongA.x - origin.x, uy = alongA.y - origin.y;
        float vx = alongB.x - origin.x, vy = alongB.y - origin.y;
        float det = cross(ux, uy, vx, vy);
        // Sides that are parallel or nearly without length enclose no area to map, and the
        // divisions below need det; the frame stays invalid and callers must check that before
        // at().
        if (!std::isfinite(det) || std::fabs(det) < 1e-6f) return f;
        f.ox = origin.x;
        f.oy = origin.y;
        // The inverse of the matrix whose columns are the two sides. With sides (4, 0) and (0, 2),
        // det is 8, so a grows by 2 / 8 = 0.25 per pixel in x and b by 4 / 8 = 0.5 per pixel in y.
        f.ax = vy / det;
        f.ay = -vx / det;
        f.bx = -uy / det;
        f.by = ux / det;
        f.valid = true;
        return f;
    }
    void at(float x, float y, float& a, float& b) const {
        float dx = x - ox, dy = y - oy;
        a = dx * ax + dy * ay;
        b = dx * bx + dy * by;
    }
};

}  // namespace

Painter::Painter(const PixelTarget& target, const PixelRect& clip)
    : target_(target), clip_(clip.intersected({0, 0, target.width, target.height})) {}

void Painter::fill(const PixelRect& rect, Color4B color) {
    PixelRect area = rect.intersected(clip_);
    Pixel c = premultiplied(color);
    if (area.empty() || alphaOf(c) == 0) return;
    for (int y = area.top; y < area.bottom; ++y) {
        Pixel* row = target_.row(y);
        // Blending an opaque colour would only replace what is there, so the row is filled without
        // reading it.
        if (alphaOf(c) == 255)
            std::fill(row + area.left, row + area.right, c);
        else
            blendFill(row + area.left, area.width(), c);
    }
}

void Painter::fillQuad(const PixelPoint p[4], Color4B color) {
    PixelRect area = pixelsTouched(p).intersected(clip_);
    Pixel c = premultiplied(color);
    if (area.empty() || alphaOf(c) == 0) return;
    // The shoelace sum: twice the quad's signed area, positive or negative by the order in which
    // the corners run.
    float winding = 0;
    for (int i = 0; i < 4; ++i) {
        const PixelPoint &a = p[i], &b = p[(i + 1) % 4];
        winding += cross(a.x, a.y, b.x, b.y);
    }
    if (winding == 0 || !std::isfinite(winding)) return;
    // Brings both corner orders to the same test, so a mirrored quad is filled too.
    float sign = winding > 0 ? 1.0f : -1.0f;
    for (int y = area.top; y < area.bottom; ++y) {
        Pixel* row = target_.row(y);
        float cy = y + 0.5f;
        for (int x = area.left; x < area.right; ++x) {
            float cx = x + 0.5f;
            bool inside = true;
            for (int i = 0; i < 4 && inside; ++i) {
                const PixelPoint &a = p[i], &b = p[(i + 1) % 4];
                // A pixel belongs to the quad when its centre lies on the inner side of all four
                // edges; a centre exactly on an edge counts as inside. The loop stops at the first
                // edge that fails.
                inside = sign * cross(b.x - a.x, b.y - a.y, cx - a.x, cy - a.y) >= 0;
            }
            if (inside) row[x] = over(c, row[x]);
        }
    }
}

// The area must lie within the picture: its rows and columns are read here without clamping.
void Painter::copy(const Picture& picture, const PictureArea& area, int left, int top, Tint tint,
                   bool mirrorX, bool mirrorY) {
    PixelRect target =
        PixelRect{left, top, left + area.width, top + area.height}.intersected(clip_);
    if (target.empty()) return;
    // Raw copying needs opaque, untinted pixels in their stored order. Mirroring in y does not
    // matter here, since it only changes which source row is read.
    bool replace = picture.opaque && tint.plain && !mirrorX;
    bool byRuns = !picture.rowRuns.empty() && !mirrorX;
    for (int y = target.top; y < target.bottom; ++y) {
        // With top 10 and height 4, output row 10 reads row 10 + 4 - 1 - 10 = 3 of the area when
        // mirrored, its last, and row 13 reads row 0.
        int sourceY = area.y + (mirrorY ? top + area.height - 1 - y : y - top);
        const Pixel* source = picture.row(sourceY) + area.x;
        Pixel* row = target_.row(y);
        if (replace) {
            std::memcpy(row + target.left, source + (target.left - left),
                        static_cast<std::size_t>(target.width()) * sizeof(Pixel));
        } else if (byRuns) {
            // The range is given in picture columns, because runs are stored that way; the part
            // cut off by the clip on the left is added to the start.
            copyRuns(picture, sourceY, area.x + (target.left - left),
                     area.x + (target.right - left), row + target.left, tint);
        } else if (!mirrorX) {
            blendRow(row + target.left, source + (target.left - left), target.width(), tint);
        } else {
            for (int x = target.left; x < target.right; ++x) {
                // Counted back from the area's last column, using the unclipped left, so a clip
                // does not shift the mirrored picture.
                Pixel s = source[left + area.width - 1 - x];
                if (alphaOf(s) != 0) row[x] = over(tint.applied(s), row[x]);
            }
        }
    }
}

// Columns from to to (exclusive) of a picture's row onto out: clear runs skipped,
// opaque ones copied when untinted, the rest blended.
void Painter::copyRuns(const Picture& picture, int y, int from, int to, Pixel* out, Tint tint) {
    const Pixel* source = picture.row(y);
    using Kind = Picture::Run::Kind;
    // Entries y and y + 1 of rowRuns bracket the row's runs, so rowRuns needs one entry more than
    // the picture has rows.
    for (std::uint32_t i = picture.rowRuns[static_cast<std::size_t>(y)];
         i < picture.rowRuns[static_cast<std::size_t>(y) + 1]; ++i) {
        const Picture::Run& run = picture.runs[i];
        int start = std::max(run.start, from), end = std::min(run.end, to);
        if (start >= end || run.kind == Kind::CLEAR) continue;
        // out stands for column from. With from 5, a run over columns 3 to 9 is cut to start at 5
        // and is written at out + 0.
        Pixel* into = out + (start - from);
        // A tint can make opaque pixels translucent, so tinted runs have to be blended even when
        // opaque.
        if (run.kind == Kind::OPAQUE && tint.plain)
            std::memcpy(into, source + start,
                        static_cast<std::size_t>(end - start) * sizeof(Pixel));
        else
            blendRow(into, source + start, end - start, tint);
    }
}

void Painter::stretch(const TexturedSource& source, const PixelRect& rect, bool mirrorX,
                      bool mirrorY) {
    PixelRect target = rect.intersected(clip_);
    if (target.empty() || !source.picture || source.picture->empty()) return;
    SampleBounds bounds = SampleBounds::of(source);
    // Source pixels per output pixel, over the whole rect. Neither division is by zero: a rect
    // without width or height would have left target empty.
    float stepX = source.width / rect.width(), stepY = source.height / rect.height();
    // Each column's taps depend on the column alone, never on where the clip starts.
    std::vector<Tap> columns(static_cast<std::size_t>(target.width()));
    for (int x = target.left; x < target.right; ++x) {
        // Measured to the pixel's centre, from the right edge when mirrored. For a source 2 wide
        // over 4 columns the step is 0.5, so column 1 samples at 1.5 * 0.5 = 0.75, a quarter of
        // the way from cell 0 to cell 1.
        float along = mirrorX ? rect.right - x - 0.5f : x - rect.left + 0.5f;
        columns[static_cast<std::size_t>(x - target.left)] =
            tapAt(source.x + along * stepX, bounds.left, bounds.right);
    }
    const Picture& picture = *source.picture;
    // A row is sampled into a line first, then laid over in one blend of the line.
    std::vector<Pixel>& line = scratchLine(target.width());
    for (int y = target.top; y < target.bottom; ++y) {
        float along = mirrorY ? rect.bottom - y - 0.5f : y - rect.top + 0.5f;
        Tap down = tapAt(source.y + along * stepY, bounds.top, bounds.bottom);
        const Pixel* upper = picture.row(down.first);
        const Pixel* lower = picture.row(down.second);
        // In both cases mixed() would give back top exactly, so sampling the lower row can be left
        // out.
        bool oneRow = down.first == down.second || down.weight == 0;  // the same pixels
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const Tap& across = columns[i];
            Pixel top = mixed(upper[across.first], upper[across.second], across.weight);
            line[i] =
                oneRow ? top
                       : mixed(top, mixed(lower[across.first], lower[across.second], across.weight),
                               down.weight);
        }
        blendRow(target_.row(y) + target.left, line.data(), target.width(), source.tint);
    }
}

// One buffer per thread that grows and does not shrink, so rows need no allocation of their own.
// It still holds earlier pixels, so callers write each cell they blend, and a later call on the
// same thread may move the storage.
std::vector<Pixel>& Painter::scratchLine(int width) {
    thread_local std::vector<Pixel> line;
    if (line.size() < static_cast<std::size_t>(width)) line.resize(static_cast<std::size_t>(width));
    return line;
}

void Painter::mapQuad(const TexturedSource& source, const PixelPoint p[4]) {
    PixelRect area = pixelsTouched(p).intersected(clip_);
    if (area.empty() || !source.picture || source.picture->empty()) return;
    // One affine map carries a rectangle onto a parallelogram. It fixes just three corners, so a
    // quad whose fourth corner lies elsewhere needs a map for each of two triangles.
    if (isParallelogram(p))
        mapParallelogram(source, p, area);
    else
        mapTwoTriangles(source, p, area);
}

namespace {

// 16.16 fixed point: picture coordinates along a row of output pixels are sums, and
// integer sums give every pixel the same value however its row is cut.
constexpr double kFixedOne = 65536.0;
// Half a cell: the distance from a cell's edge to its centre.
constexpr std::int64_t kFixedHalf = 32768;

// Rounded to the nearest step (halves up), without a call into the maths library.
std::int64_t toFixed(double v) {
    double scaled = v * kFixedOne + 0.5;
    auto whole = static_cast<std::int64_t>(scaled);
    // The cast cuts towards zero, which is too high for negative fractions: -1.2 becomes -1 and is
    // moved down to -2.
    return whole > scaled ? whole - 1 : whole;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // Division cuts towards zero, so an inexact quotient of operands with unlike signs is one too
    // high: -7 / 2 gives -3, and the floor is -4.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

// The columns x of a row where low <= start + step * x < high; first > last when none.
void spanWhere(std::int64_t start, std::int64_t step, std::int64_t low, std::int64_t high,
               std::int64_t& first, std::int64_t& last) {
    if (step == 0) {
        // An empty range stays empty through a second call, which can only raise first and lower
        // last.
        if (start < low || start >= high) first = 1, last = 0;
        return;
    }
    if (step > 0) {
        // first and last arrive as the range so far and are only narrowed. With start 0, step 3,
        // low 4 and high 10, first is ceil(4 / 3) = 2 and last is ceil(10 / 3) - 1 = 3, where the
        // values are 6 and 9.
        first = std::max(first, ceilDiv(low - start, step));
        last = std::min(last, ceilDiv(high - start, step) - 1);
    } else {
        // A falling value meets high first. With start 10, step -3, low 4 and high 10, last is 6 /
        // 3 = 2 and first is 0 + 1 = 1, because column 0 gives 10, which is excluded.
        last = std::min(last, floorDiv(start - low, -step));
        first = std::max(first, floorDiv(start - high, -step) + 1);
    }
}

// A bilinear tap from a fixed-point coordinate (cell centres at +0.5).
Tap fixedTap(std::int64_t position, int low, int high) {
    std::int64_t centred = position - kFixedHalf;
    // The shift rounds down for negative positions too, so a point just left of the first centre
    // gets cell -1, then clamped.
    int cell = static_cast<int>(centred >> 16);
    Tap tap;
    // The top eight bits of the fraction, so 0 to 255: a fraction of 0.25 gives 64.
    tap.weight = static_cast<std::uint32_t>((centred >> 8) & 0xFF);
    tap.first = std::clamp(cell, low, high);
    tap.second = std::clamp(cell + 1, low, high);
    return tap;
}

}  // namespace

// A turned (or sheared) rectangle: picture coordinates are affine in the output's, so
// each row is one span found exactly, walked with fixed-point steps.
void Painter::mapParallelogram(const TexturedSource& source, const PixelPoint p[4],
                               const PixelRect& area) {
    double ux = p[2].x - p[3].x, uy = p[2].y - p[3].y;  // the source's rows run this way
    double vx = p[0].x - p[3].x, vy = p[0].y - p[3].y;  // and its columns this way
    double det = ux * vy - uy * vx;
    // A quad seen edge-on covers no area, and det is the divisor of all four steps below.
    if (!std::isfinite(det) || std::fabs(det) < 1e-9) return;
    // Source position per output step in x and in y.
    double uPerX = vy / det * source.width, uPerY = -vx / det * source.width;
    double vPerX = -uy / det * source.height, vPerY = ux / det * source.height;
    std::int64_t uStep = toFixed(uPerX), vStep = toFixed(vPerX);
    std::int64_t uLow = toFixed(source.x), uHigh = toFixed(source.x + source.width);
    std::int64_t vLow = toFixed(source.y), vHigh = toFixed(source.y + source.height);
    SampleBounds bounds = SampleBounds::of(source);
    const Picture& picture = *source.picture;
    for (int y = area.top; y < area.bottom; ++y) {
        // At the centre of column 0 of this row.
        double dx = 0.5 - p[3].x, dy = y + 0.5 - p[3].y;
        // For an upright quad 4 wide from x = 10 and a source 8 wide from 0, a column advances 2
        // cells. The row starts at (0.5 - 10) * 2 = -19, and column 10 samples at -19 + 20 = 1.
        std::int64_t u0 = toFixed(source.x + dx * uPerX + dy * uPerY);
        std::int64_t v0 = toFixed(source.y + dx * vPerX + dy * vPerY);
        // Starts as the clipped row; the two calls leave the columns whose centre falls inside the
        // source both across and down.
        std::int64_t first = area.left, last = area.right - 1;
        spanWhere(u0, uStep, uLow, uHigh, first, last);
        spanWhere(v0, vStep, vLow, vHigh, first, last);
        Pixel* row = target_.row(y);
        // Has to come before scratchLine, where a negative length would turn into a huge unsigned
        // size.
        if (first > last) continue;
        std::vector<Pixel>& line = scratchLine(static_cast<int>(last - first + 1));
        for (std::int64_t x = first; x <= last; ++x) {
            Tap across = fixedTap(u0 + uStep * x, bounds.left, bounds.right);
            Tap down = fixedTap(v0 + vStep * x, bounds.top, bounds.bottom);
            line[static_cast<std::size_t>(x - first)] = bilinear(picture, across, down);
        }
        blendRow(row + first, line.data(), static_cast<int>(last - first + 1), source.tint);
    }
}

// Any other quad: two triangles, the first mapped from the top-left corner, the
// second from the bottom-right.
void Painter::mapTwoTriangles(const TexturedSource& source, const PixelPoint p[4],
                              const PixelRect& area) {
    // Both triangles share the diagonal from p[0] to p[2]. One may have no area while the other
    // still draws.
    Frame first = Frame::of(p[3], p[2], p[0]);
    Frame second = Frame::of(p[1], p[0], p[2]);
    if (!first.valid && !second.valid) return;
    SampleBounds bounds = SampleBounds::of(source);
    const Picture& picture = *source.picture;
    for (int y = area.top; y < area.bottom; ++y) {
        Pixel* row = target_.row(y);
        float cy = y + 0.5f;
        for (int x = area.left; x < area.right; ++x) {
            float cx = x + 0.5f, a = 0, b = 0;
            bool inside = false;
            if (first.valid) {
                first.at(cx, cy, a, b);
                inside = a >= 0 && b >= 0 && a + b <= 1;
            }
            if (!inside && second.valid) {
                float a2 = 0, b2 = 0;
                second.at(cx, cy, a2, b2);
                // The strict bound leaves the shared diagonal to the first triangle, whose own
                // test includes it.
                inside = a2 >= 0 && b2 >= 0 && a2 + b2 < 1;
                // The second frame starts at the source's bottom-right corner and runs backwards,
                // so a2 = 0.25 lies 0.75 along the source's width.
                a = 1 - a2;
                b = 1 - b2;
            }
            if (!inside) continue;
            Tap across = tapAt(source.x + a * source.width, bounds.left, bounds.right);
            Tap down = tapAt(source.y + b * source.height, bounds.top, bounds.bottom);
            Pixel s = bilinear(picture, across, down);
            // A clear sample would leave the output as it is, so tinting and blending are skipped.
            if (alphaOf(s) == 0) continue;
            row[x] = over(source.tint.applied(s), row[x]);
        }
    }
}

Image readImage(const PixelTarget& target) {
    Image image;
    // An empty target gives a 0 x 0 picture, for which Image::empty() is true.
    if (target.empty()) return image;
    image.width = target.width;
    image.height = target.height;
    image.rgba.resize(static_cast<std::size_t>(target.width) * target.height * 4);
    std::uint8_t* out = image.rgba.data();
    for (int y = 0; y < target.height; ++y) {
        const Pixel* row = target.row(y);
        for (int x = 0; x < target.width; ++x, out += 4) {
            // Unpacks 0xAARRGGBB into red, green, blue byte order; the narrowing cast keeps the
            // low eight bits. 0xFF402010 becomes 64, 32, 16.
            out[0] = static_cast<std::uint8_t>(row[x] >> 16);
            out[1] = static_cast<std::uint8_t>(row[x] >> 8);
            out[2] = static_cast<std::uint8_t>(row[x]);
            // Written as opaque whatever alpha the word holds, and the colour channels are passed
            // on without dividing by that alpha.
            out[3] = 255;
        }
    }
    return image;
}

}  // namespace eng::backend::raster
