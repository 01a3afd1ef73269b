/*
 * Each maker returns a closure holding copies of its inputs, so a paint stays usable after the
 * call that built it. The gradients reduce a pixel to one number t and pass it to atStops; wood
 * turns layered noise into a blend between two colours.
 */
#include "Paint.h"

#include <cmath>

#include "Noise.h"

namespace paints {

Paint solid(Rgba c) {
    return [c](float, float) { return c; };
}

Rgba atStops(const Stops& stops, float t) {
    if (stops.empty()) return {};
    if (t <= stops.front().first) return stops.front().second;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].first) {
            float span = stops[i].first - stops[i - 1].first;
            float k = span > 0 ? (t - stops[i - 1].first) / span : 1.0f;
            return mix(stops[i - 1].second, stops[i].second, k);
        }
    }
    return stops.back().second;
}

Paint linear(Vec2 a, Vec2 b, Stops stops) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    return [=](float x, float y) {
        // Projects the point onto the line from a to b: with a = (0, 0) and b = (0, 10), y = 5
        // gives 50 / 100 = 0.5.
        float t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0.0f;
        return atStops(stops, t);
    };
}

Paint vertical(float y0, float y1, Rgba top, Rgba bottom) {
    return linear({0, y0}, {0, y1}, {{0.0f, top}, {1.0f, bottom}});
}

Paint radial(Vec2 c, float radius, Stops stops) {
    return [=](float x, float y) { return atStops(stops, std::hypot(x - c.x, y - c.y) / radius); };
}

Paint wood(unsigned seed, Rgba light, Rgba dark, bool horizontal, float scale) {
    Noise noise(seed);
    Noise fine(seed * 7 + 3);
    return [=](float x, float y) {
        float u = (horizontal ? x : y) / scale;  // along the grain
        float v = (horizontal ? y : x) / scale;  // across it
        // Grain lines: bands across the board, bent by slow noise.
        float warp = noise.fractal(u * 0.004f, v * 0.02f, 3) * 18;
        float band = std::sin((v + warp) * 0.55f) * 0.5f + 0.5f;
        float streak = fine.fractal(u * 0.02f, v * 0.6f, 3);
        // Cubing thins the bands: a band value of 0.5 adds only 0.45 * 0.125, about 0.056.
        float t = 0.45f * std::pow(band, 3.0f) + 0.55f * streak;
        // Occasional darker rings give the boards some character.
        float knot = noise.value(u * 0.01f + 40, v * 0.05f);
        t += smoothstep(0.78f, 0.95f, knot) * 0.35f;
        // The knot term can lift t as far as 1.35, hence the clamp.
        return mix(light, dark, clamp01(t));
    };
}

}  // namespace paints
