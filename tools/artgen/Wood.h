#pragma once
// Wood: the wooden surfaces of panels, bars and frames — grain, plank seams,
// a dark rim and a bevelled edge.

#include "Image.h"
#include "Rgba.h"
#include "Shape.h"

namespace wood {

struct Tone {
    Rgba light;
    Rgba dark;
};

Tone brown();
Tone pale();

// Fills s with grain (running along x when horizontal), with plank seams every
// plank pixels across the grain (0: one board).
void fillGrain(Image& img, const Shape& s, unsigned seed, Tone tone, bool horizontal,
               float plank = 0);
// A complete panel: drop shadow, dark rim of rimWidth, grain inside, bevel and a
// fine groove parallel to the edge.
void panel(Image& img, const Shape& outer, unsigned seed, Tone tone, float rimWidth,
           bool horizontal, float plank = 0);
// A dark sunken area (for scores and previews) with a light lower lip.
void recess(Image& img, const Shape& s);

}  // namespace wood
