// The result panel's computations and texts, the alternative lines, the hole
// values and the result XML.
#include "ResultTexts.h"

#include "Paths.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "UnderCut.h"
#include "mymath.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace {

constexpr long double Pi = 3.14159265358979323846264338327950288L;
const QString NoValue = QStringLiteral("- -  ");
const QString NoFactor = QStringLiteral("- -.- ");
const QString NoArea = QStringLiteral("- -.-%");
const QString DetectionCut = QStringLiteral("Part of the picture read: ");

// The FM area: the class's pixels over the measuring frame.
bool FrameArea(const TSortedDotList &c, const TRect &frame, long double &value, long double &narea)
{
    narea = static_cast<long double>(c.FMArea) + c.edgelen;
    const long double pixels =
        static_cast<long double>(frame.Right - frame.Left) * static_cast<long double>(frame.Bottom - frame.Top);
    // An empty frame has no area to measure against.
    if (!(pixels > 0) || frame.Right <= frame.Left)
        return false;
    value = (static_cast<long double>(c.edgelen) + c.FMArea) * 100 / pixels;
    return true;
}

QString AreaText(long double v, bool oneDecimal)
{
    return plat::FormatFixed(v, 3, oneDecimal ? 1 : 2) + QLatin1Char('%');
}

// Diameter, surface and perimeter of a dot of narea pixels and edge pixels.
void SizeTexts(long double narea, int edge, const TPanelInputs &in, const QString &noPerimeter, TPanelTexts &out)
{
    const long double ppi = in.PixelPerInch;
    const long double D = 2 * std::sqrt(narea / Pi);
    if (in.Units == 1) {
        out.Block.Diameter = static_cast<double>(D * 1000 / ppi);
        out.DotSize = plat::FormatFixed(D * 1000 / ppi, 3, 1) + QStringLiteral("mil");
        const long double s = 1000 / ppi;
        out.Block.Area = static_cast<double>(narea * s * s);
        out.Flaeche = plat::FormatFixed(narea * s * s, 2, 0) + QStringLiteral("mil²");
    } else {
        out.Block.Diameter = static_cast<double>(D * 25400 / ppi);
        out.DotSize = plat::FormatFixed(D * 25400 / ppi, 3, 1) + QStringLiteral("µm");
        const long double s = 25400 / ppi;
        out.Block.Area = static_cast<double>(narea * s * s);
        out.Flaeche = plat::FormatFixed(narea * s * s, 3, 0) + QStringLiteral("µm²");
    }
    if (edge > 0) {
        const long double p = in.Units == 1 ? edge * 1000 / ppi : edge * 25400 / ppi;
        out.Block.Perimeter = static_cast<double>(p);
        out.Perimeter = plat::FormatFixed(p, in.Units == 1 ? 2 : 3, 0) + (in.Units == 1 ? QStringLiteral("mil")
                                                                                          : QStringLiteral("µm"));
    } else {
        out.Perimeter = noPerimeter;
    }
}

QString FixedRulingTextOf(const TPanelInputs &in)
{
    return plat::FormatFixed(RulingOf(in, in.GScreenRuling), 3, 1);
}

} // namespace

QString DetectionCutText(int Row, int Height)
{
    return DetectionCut + QStringLiteral("too many dots, the detection stopped at row %1 of %2; the reading covers "
                                         "the rows above it")
                              .arg(Row)
                              .arg(Height);
}

bool IsDetectionCutText(const QString &Text)
{
    return Text.startsWith(DetectionCut);
}


// ---- dot areas ----------------------------------------------------------------------

bool ClassAreaCompensated(int page, int plateType)
{
    return page == 0 && (plateType <= 4 || plateType >= 8);
}

bool DotAreaCompensated(int page, int plateType)
{
    return page == 0 && plateType <= 4;
}

bool ClassAreaPercent(const TSortedDotList &c, double d, const TAreaRule &rule, double &percent, double &narea)
{
    long double value = 0, n = 0;
    if (!rule.Compensated) {
        if (d > 0) {
            n = static_cast<long double>(c.area) + c.edgelen;
            value = n * 100 / (static_cast<long double>(d) * d);
        } else if (!FrameArea(c, rule.Frame, value, n)) {
            narea = 0;
            return false;
        }
    } else {
        // A shutter off the reference moves every rim of the picture: more
        // light widens the bright side of an edge and narrows the dark side.
        // s is how far a rim moved, in pixels, for the shutter steps taken.
        long double s = rule.ShutterDelta;
        if (c.isBlack) {
            // A black class is the dark side: a longer shutter shrinks it
            // (hence the sign), by 0.8 of a pixel a step, a shorter one grows
            // it by 0.95. The move is held within two pixels, so a shutter
            // far from the reference cannot outweigh the measured rim.
            s = s > 0 ? 0.8L * s : (s < 0 ? 0.95L * s : s);
            s = std::clamp(-s, -2.0L, 2.0L);
        } else {
            // A white class is the bright side: it grows 1.95 pixels a step
            // with a longer shutter and shrinks 1.8 with a shorter one; its
            // rim is held within 1.5 pixels either way.
            s = s > 0 ? 1.95L * s : (s < 0 ? 1.8L * s : s);
            s = std::clamp(s, -1.5L, 1.5L);
        }
        if (d > 1e-8) {
            n = static_cast<long double>(c.area) + c.edgelen;
            if (n > 0 && !rule.OverExposed) {
                // The area a rim's move adds or takes grows with the rim, but
                // less than its pixel count: a ragged rim counts more edge
                // pixels than its length, hence the power 0.75.
                long double v = std::pow(static_cast<long double>(c.edgelen), 0.75L) * s;
                // A dot that is mostly rim (less inside than edge) moves half as far.
                if (c.area < c.edgelen)
                    v *= 0.5L;
                // A move larger than half the dot counts at half its size.
                if (std::fabs(v) > n / 2)
                    v /= 2;
                // A dot never vanishes: at least 0.01 pixel stays.
                n = std::max(n + v, 0.01L);
            }
            value = n * 100 / (static_cast<long double>(d) * d);
        } else if (!FrameArea(c, rule.Frame, value, n)) {
            narea = 0;
            return false;
        }
    }
    // A black class measures its paper: the area is the rest (both formulas).
    n = std::max(n, 0.01L);
    narea = static_cast<double>(n);
    percent = static_cast<double>(c.isBlack ? 100 - value : value);
    return true;
}

double DotAreaPixels(const TDot &dot, const TAreaRule &rule)
{
    const long double n = static_cast<long double>(dot.area) + dot.edgelen;
    if (!rule.Compensated)
        return static_cast<double>(n);
    // One dot takes the class's rule without its per-colour factors and
    // limits: its rim moves two pixels a shutter step, a black dot shrinking
    // where a white one grows, in proportion to edgelen^0.75 as above.
    long double s = 2.0L * rule.ShutterDelta;
    if (dot.isblack)
        s = -s;
    return static_cast<double>(std::max(n + std::pow(static_cast<long double>(dot.edgelen), 0.75L) * s, 0.01L));
}

// ---- result panel ---------------------------------------------------------------------

bool HasFixedRuling(const TPanelInputs &in)
{
    return in.LockScreenRuling == 1 && in.GScreenRuling > 0;
}

long double RulingOf(const TPanelInputs &in, double period)
{
    long double r = static_cast<long double>(in.PixelPerInch) / period;
    if (in.Units == 0)
        r = r * 10 / 25.4L;
    return r;
}

TPanelTexts ClearedPanel(const TPanelInputs &in)
{
    TPanelTexts t;
    t.DotArea = NoArea;
    if (HasFixedRuling(in))
        t.Ruling = FixedRulingTextOf(in);
    else
        t.Ruling = in.LockScreenRuling != 0 ? QStringLiteral("FM Screen") : NoValue;
    t.DotSize = t.Flaeche = t.Perimeter = t.EdgeFactor = t.DotVoid = t.Slur = NoValue;
    return t;
}

bool ClassPanel(const TSortedDotList &c, const TPanelInputs &in, const TAreaRule &rule, TPanelTexts &out)
{
    const bool fm = in.LockScreenRuling >= 2;
    if (!(c.distance != 0 || HasFixedRuling(in) || fm))
        return false;
    // Fixed without a typed ruling measures as the automatic type does.
    const double r = fm ? -1.0 : (HasFixedRuling(in) ? in.GScreenRuling : c.distance);
    out = TPanelTexts();
    double a = 0, narea = 0;
    const bool ok = ClassAreaPercent(c, r, rule, a, narea);
    const long double v = c.isPos ? 100.0L - a : a;
    if (r <= 0) {
        out.DotArea = ok ? AreaText(v, in.OneDecimal) : NoArea;
        out.Ruling = QStringLiteral("FM");
        out.DotSize = out.Flaeche = out.Perimeter = out.EdgeFactor = out.DotVoid = out.Slur = NoValue;
        return true;
    }
    out.Block.Dark = c.isBlack;
    out.Block.DotArea = static_cast<double>(v);
    out.DotArea = AreaText(v, in.OneDecimal);
    const long double ruling = RulingOf(in, r);
    out.Ruling = plat::FormatFixed(ruling, 3, 1);
    out.Block.Ruling = static_cast<double>(ruling);
    const long double D = 2 * std::sqrt(static_cast<long double>(narea) / Pi);
    const long double C = Pi * D;
    out.EdgeFactor = NoFactor;
    if (C > 0 && c.edgelen > 0) {
        const long double E = c.edgelen * 100 / C;
        if (E < 500) {
            out.EdgeFactor = plat::FormatFixed(E, 3, 1) + QLatin1Char('%');
            out.Block.EdgeFactor = static_cast<double>(E);
        }
    }
    out.DotVoid = NoFactor;
    if (c.iarea != 0 && static_cast<int64_t>(c.iarea) < c.area) {
        const long double f = static_cast<long double>(c.iarea) / c.area * 100;
        out.DotVoid = plat::FormatFixed(f, 3, 1) + QLatin1Char('%');
        out.Block.VoidFactor = static_cast<double>(f);
    }
    SizeTexts(narea, c.edgelen, in, NoFactor, out);
    if (c.slur > 0)
        out.Slur = plat::FormatFixed(c.slur, 3, 0) + QLatin1Char('%');
    return true;
}

TPanelTexts DotPanel(const TDot *dot, const TPanelInputs &in, const TAreaRule &rule)
{
    TPanelTexts t;
    t.DotArea = NoArea;
    t.EdgeFactor = t.DotVoid = NoValue;
    if (HasFixedRuling(in)) {
        t.Ruling = FixedRulingTextOf(in);
        t.Block.Ruling = static_cast<double>(RulingOf(in, in.GScreenRuling));
    } else {
        t.Ruling = in.LockScreenRuling != 0 ? QStringLiteral("FM Screen") : NoValue;
    }
    if (!dot) {
        t.DotSize = t.Flaeche = t.Perimeter = NoValue;
        return t;
    }
    t.Block.Dark = dot->isblack;
    SizeTexts(DotAreaPixels(*dot, rule), dot->edgelen, in, NoValue, t);
    if (dot->Slur != 0) {
        const long double w = 4.0L * (static_cast<long double>(dot->area) + dot->edgelen) / ((dot->Slur + 1) * 2 * Pi);
        const long double f = w > 0 ? dot->Slur * 200 / w : 0;
        t.Slur = plat::FormatFixed(f, 3, 0) + QLatin1Char('%');
    }
    return t;
}

QString AlternativeLine(int index, double area, long double ruling, int Units)
{
    QString a = plat::FormatFixed(area, 0, 1);
    if (area < 10)
        a.prepend(QLatin1Char(' '));
    return plat::FormatFixed(index, 2, 0) + QStringLiteral(": ") + a + QStringLiteral("% ") +
           plat::FormatFixed(ruling, 3, 0) + (Units == 0 ? QStringLiteral("L/cm") : QStringLiteral("LPI"));
}

QString FMFrameText(double fmx, double fmy, int Units)
{
    if (Units == 1)
        return plat::FormatFixed(static_cast<long double>(fmx) * 1000 / 25.4L, 0, 1) + QStringLiteral(" x ") +
               plat::FormatFixed(static_cast<long double>(fmy) * 1000 / 25.4L, 0, 1) + QStringLiteral("mil");
    return plat::FormatFixed(static_cast<long double>(fmx) * 1000, 0, 0) + QStringLiteral(" x ") +
           plat::FormatFixed(static_cast<long double>(fmy) * 1000, 0, 0) + QStringLiteral("µm");
}

// ---- hole table ---------------------------------------------------------------------

THoleValues HoleValuesOf(int pixels, double pixelPerInch)
{
    THoleValues h;
    if (!(pixelPerInch > 0))
        return h;
    const long double s = 25.4L / pixelPerInch;
    h.Area = static_cast<double>(s * s * pixels * 1000000);
    h.Diameter = static_cast<double>(2 * std::sqrt(pixels / Pi) * s * 1000);
    return h;
}

// ---- result XML ---------------------------------------------------------------------

QString XmlValue(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t u = ch.unicode();
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += ch;
            out += text.at(++i);
            continue;
        }
        if (ch.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D))
            continue;
        if (u == '&')
            out += QStringLiteral("&amp;");
        else if (u == '<')
            out += QStringLiteral("&lt;");
        else if (u == '>')
            out += QStringLiteral("&gt;");
        else
            out += ch;
    }
    return out;
}

QString XmlElement(const QString &tag, const QString &value, bool localise)
{
    QString v = value;
    if (localise)
        LocalizeDecimalSeparator(value, v);
    return QLatin1Char('<') + tag + QLatin1Char('>') + XmlValue(v) + QStringLiteral("</") + tag + QLatin1Char('>');
}

namespace {

// The six dot values, localised; the dot's surface under the tag of the area.
QStringList XmlDotValues(const TXmlResultTexts &t)
{
    return {XmlElement(QStringLiteral("DOTAREA"), t.DotArea, true),
            XmlElement(QStringLiteral("SCREENRULING"), t.Ruling, true),
            XmlElement(QStringLiteral("DOTSIZE"), t.DotSize, true),
            XmlElement(QStringLiteral("DOTAREA"), t.Flaeche, true),
            XmlElement(QStringLiteral("PERIMETER"), t.Perimeter, true),
            XmlElement(QStringLiteral("EDGEFACTOR"), t.EdgeFactor, true)};
}

} // namespace

QStringList XmlDotBlock(const QString &root, const TXmlResultTexts &t)
{
    return QStringList{QLatin1Char('<') + root + QLatin1Char('>'),
                       XmlElement(QStringLiteral("PLATETYPE"), t.PlateType, false)}
           << XmlDotValues(t) << QStringLiteral("</") + root + QLatin1Char('>');
}

QStringList XmlPrintBlock(const TXmlResultTexts &t, const QString &colour)
{
    return QStringList{QStringLiteral("<PRINTANALYSIS>"), XmlElement(QStringLiteral("PLATETYPE"), t.PlateType, false),
                       XmlElement(QStringLiteral("COLOR"), colour, false)}
           << XmlDotValues(t) << XmlElement(QStringLiteral("DOTVOID"), t.DotVoid, true)
           << XmlElement(QStringLiteral("SLUR"), t.Slur, true) << QStringLiteral("</PRINTANALYSIS>");
}

QStringList XmlUndercutBlock(double mean, const double values[4], int Units, double pixelPerInch3D)
{
    const QString unit = Units == 1 ? QStringLiteral("mil") : QStringLiteral("µm");
    auto U = [&](double x) -> QString {
        if (!(pixelPerInch3D > 0) || !dotshape::UnderCutHasValue(x))
            return NoValue; // no 3-D scale or no stretch measured: no length
        const long double v = x / 0.969244397826356L;
        const long double len = Units == 1 ? 10 / static_cast<long double>(pixelPerInch3D) * 100 * v
                                           : 25.4L / static_cast<long double>(pixelPerInch3D) * 1000 * v;
        // Three significant digits, shown with one decimal.
        long double r = len;
        if (len != 0) {
            const int digits = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(len))))) + 1;
            const long double scale = std::pow(10.0L, 3 - digits);
            r = plat::RoundToIntegral(len * scale) / scale;
        }
        QString s;
        LocalizeDecimalSeparator(plat::FormatFixed(r, 0, 1), s);
        return s;
    };
    QStringList l{QStringLiteral("<UNDERCUTTEST>"),
                  QStringLiteral("<UNDERCUT>") + U(mean) + QLatin1Char('\t') + unit + QStringLiteral("</UNDERCUT>")};
    for (int i = 0; i < 4; ++i)
        l << QStringLiteral("<UCDOT%1>").arg(i) + U(values[i]) + QStringLiteral("</UCDOT%1>").arg(i);
    l << QStringLiteral("</UNDERCUTTEST>");
    return l;
}

QStringList XmlHoleBlock(const QStringList &diameters, const QStringList &areas)
{
    QStringList l{QStringLiteral("<MICROPERFORATION>")};
    const qsizetype rows = std::max(diameters.size(), areas.size());
    for (qsizetype r = 0; r < rows; ++r) {
        l << QStringLiteral("<HOLE%1>").arg(r)
          << XmlElement(QStringLiteral("DIAM"), r < diameters.size() ? diameters[r] : QString(), false)
          << XmlElement(QStringLiteral("AREA"), r < areas.size() ? areas[r] : QString(), false)
          << QStringLiteral("</HOLE%1>").arg(r);
    }
    l << QStringLiteral("</MICROPERFORATION>");
    return l;
}

QString XmlOutputFolder(const QString &setting, const QString &homeDir)
{
    if (setting.trimmed().isEmpty())
        return QString();
    QString p = plat::FromIniPath(setting.trimmed());
    if (p.isEmpty() || p == QStringLiteral("/"))
        return QString();
    if (QDir::isRelativePath(p))
        p = plat::JoinPath(homeDir, p);
    return p;
}

void MakeResultFolder(const QString &folder)
{
    if (!DirectoryExists(folder) && !QDir().mkdir(folder))
        throw EFCreateError(QStringLiteral("Cannot create folder \"%1\".").arg(folder));
}

void SaveResultXml(const QString &folder, const QStringList &lines, const QString &fileName)
{
    MakeResultFolder(folder);
    plat::SaveStrings(plat::JoinPath(folder, fileName), lines, plat::TextEncoding::Utf8);
}
