// A customised plate type with every field set apart from its default, for
// the plate-type list and XML tests.
#pragma once
#include "Analyze_Model.h"

#include <QString>

namespace testsupport {

// page 0..3 picks the page and its base type: the Transmission, Reflection
// and Dot Shape pages their first (T_TRANSPLATE, T_REFLPLATE,
// T_SHAPEPLATE), the 4Color page T_PRINT.
inline TPlatetype SampleType(int page, const QString &name)
{
    TPlatetype t;
    t.Name = name;
    t.page = page;
    t.atype = static_cast<TPlateGrp>(page == 3 ? T_PRINT : page * 4);
    t.isPos = true;
    t.Shutter = 11;
    t.Gain = 126;
    t.BRPos = 3;
    t.OVExp = true;
    t.Smooth = false;
    t.Fuzzy = true;
    t.SuST = false;
    t.Mirror = page < 2;
    t.Flip = true;
    t.FFTD = 40;
    t.Capture = 2;
    t.BR = -20;
    t.CONT = 300;
    t.EDGE = 7;
    t.HDRCIc = 5;
    t.Light = QStringLiteral("07000104");
    t.LEDPwr = 260;
    t.BRCont = -1;
    return t;
}

} // namespace testsupport
