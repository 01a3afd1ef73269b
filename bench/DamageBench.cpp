// Finding what changed between two frames' display lists (DamageRegion::between) on
// a frame like a game's during a row clear: a background, a board of 200 cells, its
// frame, 300 sparks that move every frame and 40 still draws of the panel above them.

#include <benchmark/benchmark.h>

#include <vector>

#include "scene/DamageRegion.h"
#include "scene/DisplayList.h"

namespace {

void square(float x, float y, float side, eng::Vec2 out[4]) {
    out[0] = {x, y};
    out[1] = {x + side, y};
    out[2] = {x + side, y + side};
    out[3] = {x, y + side};
}

// The frame at step: the sparks move, the rest stays.
void frameAt(int step, eng::DisplayList& list) {
    list.clear();
    eng::Vec2 quad[4];
    square(0, 0, 1334, quad);
    list.addTexture(1, eng::Rect(0, 0, 750, 1334), quad, eng::colors::WHITE);
    for (int cell = 0; cell < 200; ++cell) {
        square(static_cast<float>(20 + (cell % 10) * 42),
               static_cast<float>(100 + (cell / 10) * 42), 42, quad);
        list.addTexture(2, eng::Rect(0, 0, 42, 42), quad, eng::colors::WHITE);
    }
    square(10, 90, 500, quad);
    list.addTexture(3, eng::Rect(0, 0, 512, 1138), quad, eng::colors::WHITE);
    for (int spark = 0; spark < 300; ++spark) {
        float t = static_cast<float>(step + spark % 30) / 30;
        square(static_cast<float>(20 + (spark * 37) % 480) + 20 * t,
               static_cast<float>(150 + (spark * 53) % 300) - 60 * t * t, 16 - 10 * t, quad);
        list.addTexture(4, eng::Rect(0, 0, 16, 16), quad, {255, 200, 80, 200});
    }
    for (int part = 0; part < 40; ++part) {
        square(static_cast<float>(560 + (part % 4) * 40),
               static_cast<float>(200 + (part / 4) * 100), 36, quad);
        list.addTexture(5, eng::Rect(0, 0, 36, 36), quad, eng::colors::WHITE);
    }
}

void BM_DamageBetweenFramesOfARowClear(benchmark::State& state) {
    // A second of frames, made beforehand; the last is followed by the first again.
    std::vector<eng::DisplayList> frames(60);
    for (int step = 0; step < 60; ++step) frameAt(step, frames[static_cast<std::size_t>(step)]);
    const eng::Rect area(0, 0, 750, 1334);
    std::size_t step = 0;
    for (auto _ : state) {
        const eng::DisplayList& before = frames[step % frames.size()];
        const eng::DisplayList& after = frames[(step + 1) % frames.size()];
        eng::DamageRegion damage =
            eng::DamageRegion::between(before, after, area, eng::DamageRegion::Cuts::EVERY_DRAW);
        benchmark::DoNotOptimize(damage.area());
        ++step;
    }
}
BENCHMARK(BM_DamageBetweenFramesOfARowClear)->Unit(benchmark::kMicrosecond);

}  // namespace
