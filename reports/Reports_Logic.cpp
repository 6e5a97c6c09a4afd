/*
 * Works out the report window's decisions without touching a widget. Each tolerance check compares
 * an absolute deviation with a tolerance and returns an icon plus a bit; callers OR these bits
 * into one byte per quantity, and CheckIcon folds a check's bytes back into one icon. The unit
 * factors come from UnitFactor and scale a material's rulings and relief values before they become
 * target texts. PlateChoice picks the plate-type entry, and JobPictureAspect pads the job picture
 * to 5:4.
 */
#include "Reports_Logic.h"

#include "Reports_Material.h"
#include "Runtime.h"
#include "PageTable.h"
#include "mymath.h"

#include <cmath>

namespace {

// Shared by both verdicts. d is a deviation already on the tolerance's scale, so d 0.5 against t
// 0.5 gives {2, TolAt}, and anything above t gives outside.
TVerdict Compare(double d, double t)
{
    if (d < t)
        return {1, TolWithin};
    if (d == t)
        return {2, TolAt};
    return {3, TolOutside};
}

} // namespace

TVerdict ToleranceVerdict(const QString &result, double target, double tol, double f)
{
    // A text without a number (a placeholder) has no verdict; a measured 0 has one.
    if (!HasValueText(result))
        return {};
    const double r = ParseValueText(result);
    // Only the target and tolerance are scaled, because the result text is already in the window's
    // unit. For example, target 60, tol 2 and f 2.54 give 152.4 ± 5.08, and a result of "150" has
    // d 2.4, which is within.
    const double d = std::fabs(r - target * f);
    const double t = tol * f;
    return Compare(d, t);
}

TVerdict StainVerdict(const QString &result, double target, double tol)
{
    if (result == QLatin1String("-.---") || !HasValueText(result))
        return {};
    // The difference is signed, not absolute, so any density below the target gives a negative d
    // that passes. With target 0.30 and tol 0.05, a result of 0.34 is within and 0.36 is outside.
    const double d = ParseValueText(result) - target;
    return Compare(d, tol);
}

int CheckIcon(const uint8_t *bytes, int count)
{
    // ORing the bytes lets the worst bit win whatever its position. A count of 0 leaves all at 0,
    // which gives icon 0.
    uint8_t all = 0;
    for (int i = 0; i < count; ++i)
        all |= bytes[i];
    if (all & TolOutside)
        return 3;
    if (all & TolAt)
        return 2;
    if (all & TolWithin)
        return 1;
    return 0;
}

// A ruling stored in L/Inch is compared in L/Inch under either inch choice,
// and a relief in mm stays in mm under the mixed choice.
double RulingFactor(int recUnits, int units)
{
    return UnitFactor(TUnitQuantity::Ruling, recUnits, units);
}

int RulingUnitsOfText(const QString &unit, int units)
{
    // Trimmed, so a unit label with surrounding spaces still matches. For "L/Inch", units 0 gives
    // 1 and units 2 stays 2.
    const QString u = unit.trimmed();
    if (u == QLatin1String("L/cm"))
        return 0;
    if (u == QLatin1String("L/Inch"))
        return units != 0 ? units : 1;
    return units;
}

double ReliefFactor(int recUnits, int units)
{
    return UnitFactor(TUnitQuantity::Length, recUnits, units);
}

QString FixedText(double v, int n)
{
    return plat::FloatToStrF(v, plat::ffFixed, 5, n);
}

TLaserTargets LaserTargets(const TReportMaterial &m, int units)
{
    // Only the rulings take g. Dot areas are percentages and stain is a density, so both are shown
    // as stored.
    const double g = RulingFactor(m.Units, units);
    TLaserTargets t;
    t.Dot = FixedText(m.LD50, 2) + QStringLiteral("% \u00b1") + FixedText(m.LD50Tol, 2) + QLatin1Char('%');
    t.MinDot = FixedText(m.LDMin, 2) + QStringLiteral("% \u00b1") + FixedText(m.LDMinTol, 2) + QLatin1Char('%');
    t.Stain = FixedText(m.LStain, 3) + QStringLiteral(" +") + FixedText(m.LStainTol, 3);
    // The tolerance is scaled by the same factor, so the ± band converts together with its target.
    t.Lcm = FixedText(m.LScreen * g, 1) + QStringLiteral(" \u00b1") + FixedText(m.LScreenTol * g, 1);
    t.MinScreen = FixedText(m.LMScreen * g, 1) + QStringLiteral(" \u00b1") + FixedText(m.LMScreenTol * g, 1);
    return t;
}

TPlateTargets PlateTargets(const TReportMaterial &m, int units)
{
    const double g = RulingFactor(m.Units, units);
    // Rulings take g and relief values take h. RL50 and RLTO are shown without a tolerance.
    const double h = ReliefFactor(m.Units, units);
    const auto area = [](double v, double tol) {
        return FixedText(v, 2) + QStringLiteral("% \u00b1") + FixedText(tol, 2) + QLatin1Char('%');
    };
    const auto pm = [](double v, double tol, int n) {
        return FixedText(v, n) + QStringLiteral(" \u00b1") + FixedText(tol, n);
    };
    TPlateTargets t;
    t.DA = area(m.PD0, m.PD0Tol);
    t.VDA = area(m.PD1, m.PD1Tol);
    t.TDA = area(m.PD2, m.PD2Tol);
    t.DAN = FixedText(m.PD0Patch, 2) + QLatin1Char('%');
    t.DAV = FixedText(m.PD1Patch, 2) + QLatin1Char('%');
    t.DAT = FixedText(m.PD2Patch, 2) + QLatin1Char('%');
    t.LCM = pm(m.PScreen * g, m.PScreenTol * g, 1);
    t.VLCM = pm(m.PScreen2 * g, m.PScreenTol2 * g, 1);
    t.RL100 = pm(m.R100 * h, m.R100Tol * h, 3);
    t.RLRelief = pm(m.Relief * h, m.ReliefTol * h, 3);
    t.RL50 = FixedText(m.R50 * h, 3);
    t.RLTO = FixedText(m.RTO * h, 3);
    return t;
}

QString StructureIndexRefText(const QString &index, double tol)
{
    // A placeholder comes back unchanged. Otherwise the tolerance is written without decimals, so
    // index "7" with tol 2 gives "7 ±2".
    if (!HasValueText(index))
        return index;
    return index + QStringLiteral(" \u00b1") + FixedText(tol, 0);
}

namespace {

TPlateChoice Choice(bool reflection, int ptIndex, const QString &ptName, const QStringList &pageEntries)
{
    TPlateChoice c;
    c.Reflection = reflection;
    // A name found in the page's list wins over the index. An empty or unknown name falls through
    // to the index.
    if (!ptName.isEmpty()) {
        const qsizetype named = pageEntries.indexOf(ptName);
        if (named >= 0) {
            c.Entry = int(named);
            return c;
        }
    }
    // Bit 7 is the reflection flag, so it is cleared before the index picks an entry. ptIndex 133
    // that is a reflection plate picks entry 5. ptIndex 5 that is not a reflection plate picks
    // entry 9.
    int entry = ptIndex & 127;
    if (!reflection && entry > 3)
        entry += 4;
    // The mask keeps the entry non-negative, so -1 only ever means past the end of the list.
    c.Entry = entry < pageEntries.size() ? entry : -1;
    return c;
}

} // namespace

TPlateChoice PlateChoice(bool transparent, int ptIndex, const QString &ptName, const QStringList &pageEntries)
{
    // Either the Transparent flag or bit 7 makes the material a reflection plate.
    return Choice(transparent || (ptIndex & 128) != 0, ptIndex, ptName, pageEntries);
}

double GaugeToReport(double v, int rUnits, int units)
{
    return GaugeInUnit(v, rUnits == 1, units == 1);
}

QString ReliefEditText(double r, int units)
{
    return plat::FormatFixed(r, 0, units == 1 ? 5 : 3);
}

TReliefTarget ReliefTargetOf(TReliefReading kind, const TReportMaterial &m, int units)
{
    const double h = ReliefFactor(m.Units, units);
    switch (kind) {
    case TReliefReading::Solid:
        // Solid has its own tolerance, R100Tol. The 50% dot, TO and depth readings all share
        // ReliefTol.
        return {m.R100 * h, m.R100Tol * h};
    case TReliefReading::Dot50:
        return {m.R50 * h, m.ReliefTol * h};
    case TReliefReading::TO:
        return {m.RTO * h, m.ReliefTol * h};
    case TReliefReading::Depth:
        return {m.Relief * h, m.ReliefTol * h};
    }
    return {};
}

bool ReliefOutside(double shown, const TReliefTarget &t)
{
    // A material without the target leaves the field at 0: nothing to be outside of.
    if (t.Target == 0)
        return false;
    // The comparison is strict, so a value exactly at target ± tolerance is not outside.
    return std::fabs(shown - t.Target) > t.Tol;
}

void JobPictureAspect(TBitmap &b)
{
    const int w = b.Width(), h = b.Height();
    if (w <= 0 || h <= 0)
        return;
    // 5:4 means the height is 0.8 times the width. A 1000×700 picture becomes 1000×800, and a
    // 1000×900 one becomes 1125×900.
    int nw = w, nh = h;
    // Too wide for 5:4: more rows; too tall: more columns.
    if (0.8L * w > h)
        nh = plat::RoundInt(0.8L * w);
    else
        nw = plat::RoundInt(h / 0.8L);
    // Only ever larger: the rounding never takes a row or column away.
    nw = std::max(nw, w);
    nh = std::max(nh, h);
    if (nw == w && nh == h)
        return;
    TBitmap out(nw, nh);
    for (int y = 0; y < nh; ++y) {
        // Each row is first filled white over three bytes per pixel of the new width. The old row
        // is then copied into its left part, so the picture keeps its top-left corner and the rows
        // below it stay white.
        uint8_t *row = out.ScanLine(y);
        std::fill(row, row + 3 * nw, uint8_t(255));
        if (y < h)
            std::copy(b.ScanLine(y), b.ScanLine(y) + 3 * w, row);
    }
    b = std::move(out);
}
