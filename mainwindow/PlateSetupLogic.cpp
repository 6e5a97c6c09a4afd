/*
 * Widget-free decisions for the plate set-up and colour controls, each a pure function of its
 * arguments, with the shutter lookup resting on the PlateTables arrays.
 */
#include "PlateSetupLogic.h"

#include "PlateTables.h"
#include "Runtime.h"

QString SharpnessText(int position, int max)
{
    if (max == 0)
        return QStringLiteral("0");
    // Uses fifteen significant digits in 'g' format: position 2 of max 5 gives "0.4".
    return QString::number(double(position) / double(max), 'g', 15);
}

double TopViewAngleHundredths(const QString &text)
{
    int errorPos = 0;
    const long double v = plat::ValReal(text.trimmed(), &errorPos);
    return errorPos == 0 ? double(v) : 0.0;
}

int TRCameraShutter(int t, bool maxBR)
{
    if (t < 0 || t >= TRBuiltInCount)
        return 0;
    // A type outside the built-in range gives shutter 0. Type 2 with maxBR gives its table value
    // minus 3.
    return TRShutterTable[t] - (maxBR && t <= 3 ? 3 : 0);
}

int InkSubstrateOfPrintType(int n)
{
    return n >= 0 && n <= 2 ? n : 0;
}

namespace {
// Guards each division: a zero denominator yields 0, which HueMarkerOf reads as the plain hue (M
// or C).
double ratio(double num, double den)
{
    return den == 0 ? 0.0 : num / den;
}
} // namespace

THueShape HueMarkerOf(int c, double Out1, double Out2, double Out3)
{
    if (c == 1) {
        const double r = ratio(Out3, Out2);
        return r > 0.4 ? THueShape::R : (r > 0.2 ? THueShape::MR : THueShape::M);
    }
    if (c == 0) {
        const double r = ratio(Out2, Out1);
        return r > 0.5 ? THueShape::B : (r > 0.25 ? THueShape::CB : THueShape::C);
    }
    return THueShape::None;
}
