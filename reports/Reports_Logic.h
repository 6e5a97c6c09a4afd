// What the report window decides without its widgets: the tolerance verdicts
// of its checks, the factors between a material's units and the window's,
// the target texts, the page and plate type a material's check is measured
// on, the dial-gauge arithmetic of the relief group and the job picture's
// canvas.
#pragma once
#include "GaugeRelief.h"
#include "Graphics.h"

#include <QString>
#include <QStringList>

#include <cstdint>

struct TReportMaterial;

// Bits of a verdict byte.
constexpr uint8_t TolWithin = 1, TolAt = 2, TolOutside = 4;

struct TVerdict {
    int Icon = 0;    // 0 none, 1 within, 2 at the tolerance, 3 outside
    uint8_t Bit = 0; // the bit the quantity's byte gets
    bool operator==(const TVerdict &) const = default;
};

// A result text against target +- tolerance, both scaled by f: no verdict
// when the text holds no number; within below the tolerance, at it when equal.
TVerdict ToleranceVerdict(const QString &result, double target, double tol, double f = 1);
// The one-sided stain check: a density below the target always passes; a
// text without a number, or the no-result text "-.---", gives no verdict.
TVerdict StainVerdict(const QString &result, double target, double tol);
// The icon a check's verdict bytes give together (ORed): outside, else at the
// tolerance, else within, else none.
int CheckIcon(const uint8_t *bytes, int count);

// A record's rulings and relief values in the window's units choice: the
// factor of UnitFactor (PageTable.h) from the record's choice.
double RulingFactor(int recUnits, int units);
// The units choice a ruling shown beside the unit text was measured under:
// "L/cm" 0, "L/Inch" an inch choice (units when it is one, else 1); any
// other text (none yet) the window's units.
int RulingUnitsOfText(const QString &unit, int units);
double ReliefFactor(int recUnits, int units);
// Fixed-point with n decimals, 5 significant digits, the system's separator.
QString FixedText(double v, int n);

// The target labels of the laser and plate pages.
struct TLaserTargets {
    QString Dot, MinDot, Stain, Lcm, MinScreen;
};
TLaserTargets LaserTargets(const TReportMaterial &m, int units);
struct TPlateTargets {
    QString DA, VDA, TDA, DAN, DAV, DAT, LCM, VLCM, RL100, RLRelief, RL50, RLTO;
};
TPlateTargets PlateTargets(const TReportMaterial &m, int units);

// The reference structure index of the minimum dot beside its tolerance
// ("7 ±2"); a placeholder (no reference index) alone, without one.
QString StructureIndexRefText(const QString &index, double tol);

// The page and plate-type entry a plate material is measured with. The
// material is a reflection plate when Transparent is set or its plate-type
// index has bit 7. The page's entry named ptName wins; otherwise the index
// (bit 7 cleared) picks the entry, on the Transmission page plus 4 above 3
// (entries 4..7 belong to the laser check). Entry -1: the index lies outside
// the page's list and the plate type stays as it is.
struct TPlateChoice {
    bool Reflection = false;
    int Entry = -1;
    bool operator==(const TPlateChoice &) const = default;
};
TPlateChoice PlateChoice(bool transparent, int ptIndex, const QString &ptName, const QStringList &pageEntries);

// A dial-gauge reading v in the relief unit (1 inch, else mm) brought to the
// window's unit (inch when units is 1, else mm).
double GaugeToReport(double v, int rUnits, int units);
// A relief value as its edit shows it: 5 decimals in inch, else 3.
QString ReliefEditText(double r, int units);
// The relief target and tolerance of an edit in the window's unit.
struct TReliefTarget {
    double Target = 0, Tol = 0;
};
TReliefTarget ReliefTargetOf(TReliefReading kind, const TReportMaterial &m, int units);
// True when the shown value lies outside target +- tolerance; a target of 0
// (none given) has no outside.
bool ReliefOutside(double shown, const TReliefTarget &t);

// Enlarges the picture's canvas to the aspect 5:4 (never crops, never
// scales): the new area is white.
void JobPictureAspect(TBitmap &b);
