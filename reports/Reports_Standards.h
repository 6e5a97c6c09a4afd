// Reference standards: targets and tolerances of the laser and plate checks
// kept as a text file (Reports/NREFERENCE.TXT) of TAB-ended fields, in three
// versions. The report window holds one list; the material import reads an
// old file through it.
#pragma once
#include <QString>

#include <array>

struct TRepRef {
    QString Material;
    int Units = 0;           // 0 L/cm, 1 L/Inch, 2 MIXED when the standard was made
    int LStain = 0;          // stain density x 1000
    int LStainTol = 0;       // one-sided, upper, x 1000
    int LDot = 0, LDottol = 0; // 50 % dot area, % x 100
    int LMin = 0, LMinTol = 0; // minimum dot area, % x 100
    int Lscreen = 0, LScreenTol = 0; // laser ruling, L/cm x 10
    QString PTName;
    int PType = 0;           // bits 0-6 plate type, bit 7 reflection, bits 8+ laser plate type
    int Dot = 0, DotTol = 0;   // dot loss, % x 100
    int Dot2 = 0, DotTol2 = 0; // vector-oriented patch
    int Dot3 = 0, DotTol3 = 0; // test patch
    int Screen = 0, ScreenTol = 0; // plate ruling, L/cm x 10
    QString MDotRef;
    int R100 = 0, R50 = 0, RTO = 0, Rdepth = 0, RTol = 0; // relief, µm
    QString WattRef, RPMRef;
};

constexpr int MaxRepRefs = 1001;

struct TRepRefList {
    int count = 0;
    int isv15new = 0; // 0 no version line, 1 "v1.5.0.0", 2 "v3.0.1.0"
    std::array<TRepRef, MaxRepRefs> RefList{};
};

// Reads the standards file s into list: count and version start at 0 (a
// missing file leaves them so), each record starts empty, at most 1001 are
// kept, lines without a name before their first TAB are skipped, an integer
// field that is not a whole decimal number reads 0. A file that exists but
// cannot be read raises EFOpenError naming it.
void LoadNStandards(TRepRefList &list, const QString &s);
