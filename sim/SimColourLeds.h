// The coloured LEDs of the built-in head. A coloured LED lights the sample in
// its own colour, which the camera shows in that colour's byte. The LEDs'
// light rises steeply at low power and flattens towards the top, so the power
// that brings paper to its target brightness lies well inside the power caps
// of the head (34 blue and green, 60 red), and a few power steps below it the
// paper is still near the target.
#pragma once
#include <cstdint>

// Light of the coloured LEDs in mask at power (0..255) per colour channel
// (blue, green, red), on the scale of the ring light (1 = the full ring).
void SimColouredLight(uint16_t mask, uint16_t power, double light[3]);
