/*
 * Converts dial gauge readings between inch and mm by a factor of 25.4 and turns a reading into
 * thickness or relief depth against the zero or the solid.
 */
#include "GaugeRelief.h"

double GaugeInUnit(double reading, bool readingInch, bool shownInch)
{
    if (readingInch && !shownInch)
        return reading * 25.4;
    if (!readingInch && shownInch)
        return reading / 25.4;
    return reading;
}

double ReliefValue(TReliefReading kind, double v, double depthRef, double solidRef, TSolidTaken solid)
{
    // Under WhenAboveZero a solidRef of 0 or less counts as no solid, so the patches and the floor
    // are read against depthRef instead.
    const bool fromSolid = solid == TSolidTaken::Always || solidRef > 0;
    switch (kind) {
    case TReliefReading::Solid:
        return v - depthRef;
    case TReliefReading::Dot50:
        return fromSolid ? v - solidRef : v - depthRef;
    case TReliefReading::TO:
        return fromSolid ? v - solidRef : depthRef - v;
    case TReliefReading::Depth:
        return fromSolid ? solidRef - v : v - depthRef;
    }
    return 0;
}
