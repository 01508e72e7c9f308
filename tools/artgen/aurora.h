#pragma once
// The video board: a night sky with drifting aurora curtains, twinkling stars and a mountain
// ridge. Every motion repeats a whole number of times per loop, so the last frame runs into the
// first without a seam; the picture only depends on the position in the loop, so the board's
// still (its first frame) and the video frames come from the same drawing at any size.
#include "tools/artgen/canvas.h"

namespace artgen {

constexpr double kAuroraLoopSeconds = 10.0;

// Draws the sky at `seconds` into the loop over the whole canvas.
void DrawAurora(Canvas& c, double seconds);

// The palette the board's bars and thumbnail frame take from.
Color AuroraCentre();
Color AuroraEdge();

}  // namespace artgen
