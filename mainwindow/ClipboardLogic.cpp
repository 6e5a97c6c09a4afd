/*
 * Builds tab-separated text rows, each ended by CRLF, for the clipboard from a snapshot of result
 * texts. The page number picks the fields: CopyDataText gives the short row, CopyAllDataText the
 * long one, and CopyLineText the line-width row for the pages that show it. Most result texts pass
 * through Local for the decimal separator, and undercut values are turned from pixels into mil or
 * µm.
 */
#include "ClipboardLogic.h"

#include "Runtime.h"
#include "UnderCut.h"
#include "mymath.h"

#include <cmath>

namespace cliptext {

namespace {

// The undercut values are measured on the slanted side view; this brings them to the plate's plane.
constexpr double UndercutSlant = 0.969244397826356;

const QString MicroMetre = QStringLiteral("µm");

bool UndercutType(const TClipInputs &in) { return in.PlateType3D == 6; }

// The header pair comes first, then one row per pair, so the text spans several CRLF-ended lines.
QString HoleTable(const TClipInputs &in)
{
    QString text = Row({in.HoleHead0, in.HoleHead1});
    for (const auto &[c0, c1] : in.HoleRows)
        text += Row({c0, c1});
    return text;
}

std::vector<QString> UndercutFields(const TClipInputs &in)
{
    return {UndercutText(in.UCMean, in.PixelPerInch3D, in.Units), UndercutUnit(in.Units)};
}

QString Fixed51(double v) { return plat::FloatToStrF(v, plat::ffFixed, 5, 1); }

} // namespace

// Tabs go only between fields, with none trailing; an empty list gives just "\r\n".
QString Row(const std::vector<QString> &fields)
{
    QString row;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            row += QLatin1Char('\t');
        row += fields[i];
    }
    return row + QStringLiteral("\r\n");
}

QString Local(const QString &caption)
{
    QString s;
    LocalizeDecimalSeparator(caption, s);
    return s;
}

// Items 0 to 4 map to the letters in order; any other item gives an empty text.
QString ColourLetter(int item)
{
    static const QString letters = QStringLiteral("CMYK#");
    return item >= 0 && item < letters.size() ? QString(letters[item]) : QString();
}

QString UndercutText(double pixels, double pixelPerInch3D, int units)
{
    if (!dotshape::UnderCutHasValue(pixels))
        return QStringLiteral("- -"); // no stretch was measured
    // A mil is a thousandth of an inch, and an inch is 25400 µm. Dividing by the slant factor
    // enlarges the value: 1 pixel at 1000 pixels per inch in mil gives 1000 / 969.24, about 1.03,
    // written with one decimal.
    const long double perInch = units == 1 ? 1000.0L : 25400.0L;
    const long double length = perInch * pixels / ((long double)UndercutSlant * pixelPerInch3D);
    return Local(plat::FloatToStrF(length, plat::ffFixed, 3, 1));
}

QString UndercutUnit(int units) { return units == 1 ? QStringLiteral("mil") : MicroMetre; }

QString CopyDataText(const TClipInputs &in)
{
    // Pages without a case copy an empty text.
    switch (in.Page) {
    case 0:
    case 1:
        return Row({Local(in.DotAreaResult), Local(in.LcmResult)});
    case 2:
        // The undercut row holds only the mean and its unit.
        if (UndercutType(in))
            return Row(UndercutFields(in));
        return Row({in.ResAlpha3D, in.DiamText, in.HeightText, in.AngleText});
    case 3:
        if (in.MottlePanel)
            return Row({Local(in.MottleRes), ColourLetter(in.ColourItem)});
        return Row({Local(in.DotAreaResult), Local(in.LcmResult), ColourLetter(in.ColourItem)});
    case 6:
        return HoleTable(in);
    default:
        return QString();
    }
}

QString CopyAllDataText(const TClipInputs &in)
{
    switch (in.Page) {
    case 0:
    case 1:
        return Row({Local(in.DotAreaResult), Local(in.LcmResult), Local(in.ResDotSize), Local(in.ResFlaeche),
                    Local(in.ResPerimeter), Local(in.ResEdgeFactor)});
    case 2:
        if (UndercutType(in)) {
            std::vector<QString> fields = UndercutFields(in);
            // Each further undercut value is converted like the mean and follows the unit, which
            // appears once.
            for (double v : in.UCValues)
                fields.push_back(UndercutText(v, in.PixelPerInch3D, in.Units));
            return Row(fields);
        }
        return Row({in.ResAlpha3D, Local(in.ResDiameter10), Local(in.ResDiameter30), Local(in.ResDiameter60),
                    in.DiamText, in.HeightText, in.AngleText});
    case 3:
        if (in.MottlePanel)
            return Row({Local(in.MottleRes), Local(in.MottleDensRes), Local(in.MottleHueRes),
                        ColourLetter(in.ColourItem)});
        return Row({Local(in.DotAreaResult), Local(in.LcmResult), Local(in.ResDotSize), Local(in.ResFlaeche),
                    Local(in.ResPerimeter), Local(in.ResEdgeFactor), Local(in.DotVoidRes), Local(in.SlurFaktorRes),
                    ColourLetter(in.ColourItem)});
    case 6:
        return HoleTable(in);
    default:
        return QString();
    }
}

QString CopyLineText(const TClipInputs &in)
{
    // Only pages 0 and 1, and page 3 without the mottle panel, carry a line-width row.
    const bool page = in.Page == 0 || in.Page == 1 || (in.Page == 3 && !in.MottlePanel);
    if (!in.LineWidthShown || !page)
        return QString();
    QString number, unit;
    // The shown width becomes two fields, number and unit.
    SplitValueUnit(in.ResLineWidth, number, unit);
    // Twice the micrometres of one pixel: at 2540 pixels per inch, each unit of Gll1 or Glr1 is 20
    // µm.
    const long double toMicron = 25.4L * 2000 / in.PixelPerInch;
    return Row({number, unit, Fixed51(in.Gll * 100) + QLatin1Char('%'), Fixed51(double(in.Gll1 * toMicron)),
                MicroMetre, Fixed51(in.Glr * 100) + QLatin1Char('%'), Fixed51(double(in.Glr1 * toMicron)),
                MicroMetre});
}

} // namespace cliptext
