// The window's software drawing at a window's own size (518 x 921, the default window
// on a 1280 x 1024 display): a whole frame of 1,000 sprites at the design's size
// (drawn from their resampled copies), and 300 small turned, fading sparks over a
// kept frame (a row clear's worth, drawn from their turned copies).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "backend/raster/RasterRenderDevice.h"

namespace {

using eng::backend::Image;
using eng::backend::raster::MemoryOutput;
using eng::backend::raster::RasterRenderDevice;

// Both sides shrink the design by about 0.69 (518 / 750 and 921 / 1334), so a sprite of 42 design
// units covers about 29 window pixels.
constexpr int kWindowWidth = 518, kWindowHeight = 921;
const eng::Size kDesign{750, 1334};

// Turns the four corners of a w by h rectangle about its centre (x, y), with turn in radians, and
// writes them in order round the edge. For a 42 by 42 quad at (100, 200) with turn 0 they are (79,
// 179), (121, 179), (121, 221) and (79, 221).
void quadAt(float x, float y, float w, float h, float turn, eng::Vec2 out[4]) {
    float c = std::cos(turn), s = std::sin(turn);
    const float corners[4][2] = {
        {-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (int i = 0; i < 4; ++i)
        out[i] = {x + corners[i][0] * c - corners[i][1] * s,
                  y + corners[i][0] * s + corners[i][1] * c};
}

struct Stage {
    // Declared before the device, which is given a pointer to it: members are destroyed in reverse
    // order, so the output outlives the device.
    MemoryOutput output{kWindowWidth, kWindowHeight};
    RasterRenderDevice device;
    eng::backend::TextureId texture = 0;

    explicit Stage(int size) {
        device.attach(&output);
        device.setDesignSize(kDesign);
        Image picture = Image::filled(size, size, {52, 120, 220, 255});
        for (int y = 0; y < size; ++y)  // a soft edge, as sprites have
            for (int x = 0; x < size; ++x)
                if (x == 0 || y == 0 || x == size - 1 || y == size - 1)
                    picture.setPixel(x, y, {52, 120, 220, 128});
        texture = device.createTexture(picture);
    }
};

void BM_WindowFrameOf1000Sprites(benchmark::State& state) {
    Stage stage(42);
    std::srand(7);
    // Places are drawn up before the loop, which keeps rand() out of the timing.
    std::vector<eng::Vec2> places;
    for (int i = 0; i < 1000; ++i)
        places.push_back(
            {static_cast<float>(std::rand() % 750), static_cast<float>(std::rand() % 1334)});
    for (auto _ : state) {
        stage.device.beginFrame({92, 52, 30, 255});
        eng::Vec2 quad[4];
        for (const eng::Vec2& p : places) {
            quadAt(p.x, p.y, 42, 42, 0, quad);
            stage.device.drawTexturedQuad(stage.texture, eng::Rect(0, 0, 42, 42), quad,
                                          eng::colors::WHITE);
        }
        stage.device.endFrame();
    }
}
BENCHMARK(BM_WindowFrameOf1000Sprites)->Unit(benchmark::kMillisecond);

void BM_Window300TurnedSparks(benchmark::State& state) {
    Stage stage(16);
    // One whole frame first, so that the partial frames below have a kept picture to draw over.
    stage.device.beginFrame({92, 52, 30, 255});
    stage.device.endFrame();
    std::srand(11);
    int frame = 0;
    for (auto _ : state) {
        stage.device.beginPartialFrame();
        // Spark centres lie within x 20 to 719 and y 20 to 379, and half the diagonal of the
        // largest spark is about 10, so every spark stays inside this region.
        stage.device.beginRegion(eng::Rect(0, 0, 750, 400), {92, 52, 30, 255});
        eng::Vec2 quad[4];
        for (int i = 0; i < 300; ++i) {
            // Ages are staggered over 30 steps, so each frame holds ten sparks of every age and
            // costs about the same work. With i = 0 and frame = 15, life is 0.5: size 8.5, half a
            // turn, alpha 127. Life stops at 29/30, so size and alpha stay above zero.
            float life = static_cast<float>((i + frame) % 30) / 30;
            float size = 14 - 11 * life;
            quadAt(static_cast<float>(20 + (i * 37) % 700), static_cast<float>(20 + (i * 53) % 360),
                   size, size, 6.2832f * life, quad);
            auto alpha = static_cast<std::uint8_t>(255 * (1 - life));
            stage.device.drawTexturedQuad(stage.texture, eng::Rect(0, 0, 16, 16), quad,
                                          {255, 200, 80, alpha});
        }
        stage.device.endRegion();
        stage.device.endFrame();
        ++frame;
    }
}
BENCHMARK(BM_Window300TurnedSparks)->Unit(benchmark::kMicrosecond);

}  // namespace
