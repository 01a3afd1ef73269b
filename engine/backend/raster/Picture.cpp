#include "backend/raster/Picture.h"

#include <algorithm>
#include <cmath>

namespace eng::backend::raster {

Picture Picture::fromImage(const Image& image) {
    Picture picture;
    if (image.empty() ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    const std::uint8_t* p = image.rgba.data();
    std::uint32_t allAlpha = 255;
    for (Pixel& out : picture.pixels) {
        out = premultiplied(Color4B(p[0], p[1], p[2], p[3]));
        allAlpha &= p[3];
        p += 4;
    }
    picture.opaque = allAlpha == 255;
    return picture;
}

namespace {
// Runs shorter than this are left in the mix around them.
constexpr int kShortestRun = 8;
// Narrower pictures are blended whole: they have little to skip.
constexpr int kNarrowestWithRuns = 24;

Picture::Run::Kind kindOf(Pixel p) {
    std::uint32_t a = alphaOf(p);
    return a == 0     ? Picture::Run::Kind::CLEAR
           : a == 255 ? Picture::Run::Kind::OPAQUE
                      : Picture::Run::Kind::MIXED;
}
}  // namespace

void Picture::findRuns() {
    std::uint32_t allAlpha = pixels.empty() ? 0 : 255;
    for (Pixel p : pixels) allAlpha &= alphaOf(p);
    opaque = allAlpha == 255;
    runsFound = true;
    runs.clear();
    rowRuns.clear();
    if (width < kNarrowestWithRuns || empty()) return;
    rowRuns.reserve(static_cast<std::size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        rowRuns.push_back(static_cast<std::uint32_t>(runs.size()));
        const Pixel* line = row(y);
        int x = 0;
        while (x < width) {
            Run::Kind kind = kindOf(line[x]);
            int end = x + 1;
            while (end < width && kindOf(line[end]) == kind) ++end;
            if (kind != Run::Kind::MIXED && end - x < kShortestRun) kind = Run::Kind::MIXED;
            if (!runs.empty() && runs.size() > rowRuns.back() && kind == Run::Kind::MIXED &&
                runs.back().kind == Run::Kind::MIXED)
                runs.back().end = end;  // joins the mix before it
            else
                runs.push_back({x, end, kind});
            x = end;
        }
    }
    rowRuns.push_back(static_cast<std::uint32_t>(runs.size()));
}

namespace {

// How each output position along an axis draws on the source: a run of source
// cells from first, with weights summing to 1 << kWeightBits. Eight bits keep every
// channel's weighted sum inside 16 bits, so a pixel's four sums share one word.
constexpr int kWeightBits = 8;
constexpr int kWeightOne = 1 << kWeightBits;

struct Taps {
    struct Run {
        int first = 0;
        int count = 0;
        std::size_t offset = 0;  // into weights
    };
    std::vector<Run> runs;
    std::vector<int> weights;
};

// Output cell i covers [i * step, (i + 1) * step) of the source (step = source /
// output size). Shrinking: each source cell weighs by how much of it is covered.
// Growing: the two source cells nearest the output cell's centre, linearly.
Taps tapsFor(int sourceOffset, int sourceLength, int outputLength) {
    Taps taps;
    taps.runs.resize(static_cast<std::size_t>(outputLength));
    double step = static_cast<double>(sourceLength) / outputLength;
    double raw[64];
    for (int i = 0; i < outputLength; ++i) {
        Taps::Run& run = taps.runs[static_cast<std::size_t>(i)];
        int count = 0;
        if (step >= 1.0) {
            double from = i * step, to = (i + 1) * step;
            run.first = static_cast<int>(std::floor(from));
            int last = std::min(sourceLength - 1, static_cast<int>(std::ceil(to)) - 1);
            for (int s = run.first; s <= last && count < 64; ++s)
                raw[count++] = std::min<double>(to, s + 1) - std::max<double>(from, s);
        } else {
            double centre = (i + 0.5) * step - 0.5;
            int left = static_cast<int>(std::floor(centre));
            double t = centre - left;
            int a = std::clamp(left, 0, sourceLength - 1);
            int b = std::clamp(left + 1, 0, sourceLength - 1);
            run.first = a;
            raw[0] = 1.0 - t;
            raw[1] = t;
            count = a == b ? 1 : 2;
            if (a == b) raw[0] = 1.0;
        }
        double total = 0;
        for (int k = 0; k < count; ++k) total += raw[k];
        run.offset = taps.weights.size();
        run.count = count;
        // Rounded on the running total: every weight is whole and at least 0, and
        // together they give exactly kWeightOne (no light lost or added).
        double running = 0;
        int given = 0;
        for (int k = 0; k < count; ++k) {
            running += raw[k];
            int upTo = static_cast<int>(std::lround(running / total * kWeightOne));
            taps.weights.push_back(upTo - given);
            given = upTo;
        }
        run.first += sourceOffset;
    }
    return taps;
}

// The four channels of a pixel spread into 16-bit lanes of one word, summed there.
std::uint64_t spread(Pixel p) {
    return (p & 0xFFu) | (std::uint64_t{p & 0xFF00u} << 8) | (std::uint64_t{p & 0xFF0000u} << 16) |
           (std::uint64_t{p & 0xFF000000u} << 24);
}

// Weights sum to 256, and a premultiplied channel never exceeds its alpha, so no sum
// overflows its lane and no colour comes out above its alpha.
Pixel gathered(std::uint64_t sums) {
    sums += 0x0080008000800080u;  // round to nearest
    auto lane = [&](int i) { return static_cast<Pixel>((sums >> (16 * i + 8)) & 0xFF); };
    return lane(0) | (lane(1) << 8) | (lane(2) << 16) | (lane(3) << 24);
}

}  // namespace

namespace {

// Sums rounded back to eight bits a lane, still spread.
std::uint64_t rounded(std::uint64_t sums) {
    return ((sums + 0x0080008000800080u) >> 8) & 0x00FF00FF00FF00FFu;
}

// The rows resampled across, kept for as long as the rows below need them: a few
// rows at a time, however tall the picture (no whole intermediate copy of it).
class AcrossRows {
public:
    AcrossRows(const Picture& picture, const PictureArea& area, const Taps& across, int ring)
        : picture_(picture),
          area_(area),
          across_(across),
          ring_(ring),
          width_(static_cast<int>(across.runs.size())),
          rows_(static_cast<std::size_t>(ring) * width_),
          rowOf_(static_cast<std::size_t>(ring), -1),
          source_(static_cast<std::size_t>(area.width)) {}

    // Source row y (picture coordinates) resampled across, spread.
    const std::uint64_t* row(int y) {
        std::size_t slot = static_cast<std::size_t>(y % ring_);
        std::uint64_t* out = rows_.data() + slot * static_cast<std::size_t>(width_);
        if (rowOf_[slot] == y) return out;
        rowOf_[slot] = y;
        const Pixel* pixels = picture_.row(y) + area_.x;
        for (int x = 0; x < area_.width; ++x)
            source_[static_cast<std::size_t>(x)] = spread(pixels[x]);
        for (int x = 0; x < width_; ++x) {
            const Taps::Run& run = across_.runs[static_cast<std::size_t>(x)];
            const int* weights = across_.weights.data() + run.offset;
            const std::uint64_t* taps = source_.data() + (run.first - area_.x);
            std::uint64_t sums = 0;
            for (int k = 0; k < run.count; ++k)
                sums += taps[k] * static_cast<std::uint64_t>(weights[k]);
            out[x] = rounded(sums);
        }
        return out;
    }

private:
    const Picture& picture_;
    PictureArea area_;
    const Taps& across_;
    int ring_;
    int width_;
    std::vector<std::uint64_t> rows_;
    std::vector<int> rowOf_;
    std::vector<std::uint64_t> source_;
};

}  // namespace

Picture resampled(const Picture& picture, const PictureArea& area, int width, int height) {
    Picture out;
    if (picture.empty() || width <= 0 || height <= 0 || area.width <= 0 || area.height <= 0 ||
        area.x < 0 || area.y < 0 || area.x + area.width > picture.width ||
        area.y + area.height > picture.height)
        return out;
    Taps across = tapsFor(area.x, area.width, width);
    Taps down = tapsFor(area.y, area.height, height);
    int deepest = 1;
    for (const Taps::Run& run : down.runs) deepest = std::max(deepest, run.count);
    // Across first, then down; the rows each output row needs are consecutive and
    // move down with it, so a ring of the deepest run's size holds them all.
    AcrossRows rows(picture, area, across, deepest);
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    std::vector<const std::uint64_t*> taps(static_cast<std::size_t>(deepest));
    for (int y = 0; y < height; ++y) {
        const Taps::Run& run = down.runs[static_cast<std::size_t>(y)];
        const int* weights = down.weights.data() + run.offset;
        for (int k = 0; k < run.count; ++k)
            taps[static_cast<std::size_t>(k)] = rows.row(run.first + k);
        Pixel* target = out.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            std::uint64_t sums = 0;
            for (int k = 0; k < run.count; ++k)
                sums +=
                    taps[static_cast<std::size_t>(k)][x] * static_cast<std::uint64_t>(weights[k]);
            target[x] = gathered(sums);
        }
    }
    out.findRuns();
    return out;
}

}  // namespace eng::backend::raster
