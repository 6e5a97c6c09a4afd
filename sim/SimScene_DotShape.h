// The side view of one relief dot as the Dot Shape page sees it: a truncated
// cone on a lit floor, seen at the angle of the 3-D optics, so every circle of
// the cone shows as an ellipse 0.605651118711501 times as high as wide and a
// deeper circle lies lower. The camera's frame is turned by the side-view
// capture (image row = frame column), so the cone's depth runs along the
// frame's columns.
#pragma once
#include <vector>

struct SimDotShape {
    // Centre of the top ellipse in frame pixels: x along the depth, y across.
    double depthX = 0, acrossY = 0;
    double topRadius = 0; // horizontal radius of the top circle, pixels
    double slope = 0.5;   // radius gained per pixel of depth
    int depth = 90;       // pixels from the top circle to the floor
    double RadiusAt(double rows) const { return topRadius + slope * rows; }
};

// The cone of a frame of width x height for a scene period (the top radius is a quarter of it).
SimDotShape SimDotShapeOf(int width, int height, double period);
// Reflectance 0..1 of frame pixel (x, y): bright top, shaded flank, lit floor.
double DotShapeReflectance(const SimDotShape &dot, int x, int y);
// The reflectance of the whole frame as the head's lens images it: the sharp
// outlines above spread over a few pixels, as a real camera's optics spread
// them. Row-major, width x height.
std::vector<double> DotShapeImage(const SimDotShape &dot, int width, int height);
