#include "SimColourLeds.h"

#include <algorithm>
#include <cmath>

namespace {

// Light of one coloured LED at full power, and how it rises with the power.
constexpr double kBlueFull = 0.0227, kGreenFull = 0.0219, kRedFull = 0.0204;
constexpr double kRise = 0.25;

double ledLight(double full, uint16_t power)
{
    const double p = std::clamp(power / 255.0, 0.0, 1.0);
    return p <= 0 ? 0.0 : full * std::pow(p, kRise);
}

} // namespace

void SimColouredLight(uint16_t mask, uint16_t power, double light[3])
{
    light[0] = mask & 0x8000 ? ledLight(kBlueFull, power) : 0.0;
    light[1] = mask & 0x4000 ? ledLight(kGreenFull, power) : 0.0;
    light[2] = mask & 0x2000 ? ledLight(kRedFull, power) : 0.0;
}
