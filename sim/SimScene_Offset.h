// The offset-print scene: one process ink on paper as a solid whose ink film
// varies (mottle and an optional streak), a tint, or lines.
#pragma once
#include "SimScene.h"

std::vector<SimScenePixel> RenderOffsetPrint(const SimSceneParams &params, int width, int height);

// The field the solid's ink film follows at (x, y) pixels: seeded waves 30 to
// 120 pixels long, mean 0 and standard deviation about 0.5.
double OffsetMottleField(double x, double y, uint32_t seed);
