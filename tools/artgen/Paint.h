#pragma once
// Paint: the colour a fill lays at each pixel. The free functions in namespace
// paints make the plain, gradient and wood paints the artwork uses.

#include <functional>
#include <utility>
#include <vector>

#include "Rgba.h"
#include "Shape.h"

using Paint = std::function<Rgba(float x, float y)>;
using Stops = std::vector<std::pair<float, Rgba>>;

namespace paints {

Paint solid(Rgba c);
// Colour at t along the stops (sorted by t), clamped at both ends.
Rgba atStops(const Stops& stops, float t);
// Gradient from a (t = 0) to b (t = 1).
Paint linear(Vec2 a, Vec2 b, Stops stops);
// Top-to-bottom gradient from y0 to y1.
Paint vertical(float y0, float y1, Rgba top, Rgba bottom);
// Gradient from the centre (t = 0) to radius (t = 1).
Paint radial(Vec2 centre, float radius, Stops stops);
// Wood with its grain running along x (horizontal) or y; seed picks the boards' pattern.
Paint wood(unsigned seed, Rgba light, Rgba dark, bool horizontal, float scale = 1.0f);

}  // namespace paints
