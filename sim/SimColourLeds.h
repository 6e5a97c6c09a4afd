// The coloured LEDs of the built-in head. A coloured LED lights the sample in
// its own colour; the head's camera is monochrome, so the sample's reflection
// of that colour shows in every byte of the frame (a 4Color capture takes each
// colour's byte from the frames under its own LED). The LEDs'
// light rises steeply at low power and flattens towards the top, so the power
// that brings paper to its target brightness lies well inside the power caps
// of the head (34 blue and green, 60 red), and a few power steps below it the
// paper is still near the target.
#pragma once
#include <cstdint>

// Light of the coloured LEDs in mask at power (0..255) per colour channel
// (blue, green, red), on the scale of the ring light (1 = the full ring).
void SimColouredLight(uint16_t mask, uint16_t power, double light[3]);
