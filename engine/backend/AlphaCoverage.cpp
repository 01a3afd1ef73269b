#include "backend/AlphaCoverage.h"

#include <algorithm>
#include <cstdint>

namespace eng::backend {

namespace {

// Rows judged together: taller bands give fewer pieces, shorter ones skip more.
constexpr int kBandRows = 16;
// Runs narrower than this are not worth a copy of their own: a see-through gap is
// blended over (which leaves it as it was), an opaque run blended with its neighbours.
constexpr int kMinRunColumns = 8;

enum class Kind : std::uint8_t { CLEAR, MIXED, OPAQUE };

struct Run {
    int left = 0, right = 0;
    Kind kind = Kind::CLEAR;
};

Kind columnKind(const Image& picture, int x, int top, int bottom) {
    bool anyClear = false, anyOpaque = false, anyBetween = false;
    for (int y = top; y < bottom; ++y) {
        std::uint8_t a = picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4 + 3];
        anyClear |= a == 0;
        anyOpaque |= a == 255;
        anyBetween |= a != 0 && a != 255;
    }
    if (!anyOpaque && !anyBetween) return Kind::CLEAR;
    return anyClear || anyBetween ? Kind::MIXED : Kind::OPAQUE;
}

// Adjacent runs of one kind become one run.
std::vector<Run> coalesced(const std::vector<Run>& runs) {
    std::vector<Run> out;
    for (const Run& run : runs) {
        if (!out.empty() && out.back().kind == run.kind)
            out.back().right = run.right;
        else
            out.push_back(run);
    }
    return out;
}

// Narrow runs between others are blended with them (see kMinRunColumns).
std::vector<Run> widened(std::vector<Run> runs) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
        bool inner = i > 0 && i + 1 < runs.size();
        bool narrow = runs[i].right - runs[i].left < kMinRunColumns;
        if (narrow && (runs[i].kind == Kind::OPAQUE || (inner && runs[i].kind == Kind::CLEAR)))
            runs[i].kind = Kind::MIXED;
    }
    return coalesced(runs);
}

std::vector<Run> bandRuns(const Image& picture, int top, int bottom) {
    std::vector<Run> runs;
    for (int x = 0; x < picture.width; ++x)
        runs.push_back({x, x + 1, columnKind(picture, x, top, bottom)});
    return widened(coalesced(runs));
}

// A band's run continues the piece above it when it spans the same columns alike.
void addBand(std::vector<CoveragePiece>& pieces, std::vector<std::size_t>& open,
             const std::vector<Run>& runs, int top, int bottom) {
    std::vector<std::size_t> nowOpen;
    for (const Run& run : runs) {
        if (run.kind == Kind::CLEAR) continue;
        bool opaque = run.kind == Kind::OPAQUE;
        auto above = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
            const CoveragePiece& p = pieces[i];
            return p.x == run.left && p.width == run.right - run.left && p.opaque == opaque;
        });
        if (above != open.end()) {
            pieces[*above].height = bottom - pieces[*above].y;
            nowOpen.push_back(*above);
        } else {
            pieces.push_back({run.left, top, run.right - run.left, bottom - top, opaque});
            nowOpen.push_back(pieces.size() - 1);
        }
    }
    open = std::move(nowOpen);
}

}  // namespace

std::vector<CoveragePiece> alphaCoverage(const Image& picture, std::size_t maxPieces) {
    std::size_t expected = static_cast<std::size_t>(std::max(0, picture.width)) *
                           static_cast<std::size_t>(std::max(0, picture.height)) * 4;
    if (picture.empty() || picture.rgba.size() != expected) return {};
    std::vector<CoveragePiece> pieces;
    std::vector<std::size_t> open;
    for (int top = 0; top < picture.height; top += kBandRows) {
        int bottom = std::min(picture.height, top + kBandRows);
        addBand(pieces, open, bandRuns(picture, top, bottom), top, bottom);
        if (pieces.size() > maxPieces) return {};
    }
    bool whole = pieces.size() == 1 && pieces[0].width == picture.width &&
                 pieces[0].height == picture.height;
    return whole ? std::vector<CoveragePiece>{} : pieces;
}

}  // namespace eng::backend
