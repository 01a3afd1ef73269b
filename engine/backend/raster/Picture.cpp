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
    picture.opaque = true;
    const std::uint8_t* p = image.rgba.data();
    for (Pixel& out : picture.pixels) {
        out = premultiplied(Color4B(p[0], p[1], p[2], p[3]));
        picture.opaque = picture.opaque && p[3] == 255;
        p += 4;
    }
    return picture;
}

namespace {

// How each output position along an axis draws on the source: a run of source
// cells from first, with weights summing to 1 << kWeightBits.
constexpr int kWeightBits = 14;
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
        int given = 0;
        for (int k = 0; k < count; ++k) {
            int weight = static_cast<int>(std::lround(raw[k] / total * kWeightOne));
            taps.weights.push_back(weight);
            given += weight;
        }
        taps.weights.back() += kWeightOne - given;  // rounding never loses or adds light
        run.first += sourceOffset;
    }
    return taps;
}

// Channels as four sums, then back to a pixel.
struct Sum {
    std::uint64_t a = 0, r = 0, g = 0, b = 0;
    void add(Pixel p, std::uint64_t w) {
        a += (p >> 24) * w;
        r += ((p >> 16) & 0xFF) * w;
        g += ((p >> 8) & 0xFF) * w;
        b += (p & 0xFF) * w;
    }
    Pixel pixel(int bits) const {
        std::uint64_t half = std::uint64_t{1} << (bits - 1);
        auto c = [&](std::uint64_t v) {
            return static_cast<Pixel>(std::min<std::uint64_t>(255, (v + half) >> bits));
        };
        Pixel alpha = c(a);
        // Rounding each channel on its own could lift a colour above its alpha.
        auto capped = [&](std::uint64_t v) { return std::min(c(v), alpha); };
        return (alpha << 24) | (capped(r) << 16) | (capped(g) << 8) | capped(b);
    }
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
    // Across first, into rows of the output's width; then down.
    std::vector<Pixel> rows(static_cast<std::size_t>(width) * area.height);
    for (int y = 0; y < area.height; ++y) {
        const Pixel* source = picture.row(area.y + y);
        for (int x = 0; x < width; ++x) {
            const Taps::Run& run = across.runs[static_cast<std::size_t>(x)];
            const int* weights = across.weights.data() + run.offset;
            Sum sum;
            for (int k = 0; k < run.count; ++k)
                sum.add(source[run.first + k], static_cast<std::uint64_t>(weights[k]));
            rows[static_cast<std::size_t>(y) * width + x] = sum.pixel(kWeightBits);
        }
    }
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    out.opaque = picture.opaque;
    for (int y = 0; y < height; ++y) {
        const Taps::Run& run = down.runs[static_cast<std::size_t>(y)];
        const int* weights = down.weights.data() + run.offset;
        for (int x = 0; x < width; ++x) {
            Sum sum;
            for (int k = 0; k < run.count; ++k) {
                int sourceRow = run.first - area.y + k;
                sum.add(rows[static_cast<std::size_t>(sourceRow) * width + x],
                        static_cast<std::uint64_t>(weights[k]));
            }
            out.pixels[static_cast<std::size_t>(y) * width + x] = sum.pixel(kWeightBits);
        }
    }
    return out;
}

}  // namespace eng::backend::raster
