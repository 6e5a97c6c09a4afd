/*
 * Turns dot-shape measurements made in pixels of the 3-D picture into lengths, areas and angles
 * with their texts, and rates a structure index from three radii and centres against a reference.
 * Frozen diameters give a coverage and ruling estimate from their mean circle area and
 * nearest-neighbour spacing. Flank profiles become a cross-section outline in micrometres, and the
 * area of that polygon is reported. Reference pictures are DSR_<name>.bmp files in DSREF under the
 * home directory, with their values coded in pixel colours: WriteRefPixels stores the values,
 * ReadRefFile checks a file and decodes them, and RefInForceOf turns a picture into the reference
 * in use.
 */
#include "DotShapeLogic.h"

#include "Canvas.h"
#include "Paths.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "mymath.h"

#include <QDir>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dotshape {

double PxToLength(double px, double pixelPerInch3D, bool Mil)
{
    // Mil gives px x 1000 / ppi thousandths of an inch, otherwise micrometres: 100 px at 2540 ppi
    // is 39.37 mil or 1000 µm.
    return Mil ? px * (10.0 / pixelPerInch3D) * 100.0 : px * 25400.0 / pixelPerInch3D;
}

QString UnitText(bool Mil)
{
    return Mil ? QStringLiteral("mil") : QStringLiteral("µm");
}

QString LengthText(double px, double pixelPerInch3D, bool Mil)
{
    return plat::FormatFixed(PxToLength(px, pixelPerInch3D, Mil), 3, 1) + UnitText(Mil);
}

bool RadiiGrowWithDepth(const double r[3])
{
    return r[0] <= r[1] && r[1] <= r[2];
}

TStructureIndex StructureIndex(const double r[3], const TPoint c[3], double pixelPerInch3D, int refIndex)
{
    TStructureIndex out;
    if (!RadiiGrowWithDepth(r))
        out.S = -1; // radii not growing with depth
    else if (std::abs(c[1].X - c[0].X) > r[1] / 3)
        out.S = -1; // the dot leans
    else {
        const int dy = c[2].Y - c[0].Y;
        // S is the radius sum times the radius growth per pixel of depth offset, scaled by 25400 /
        // ppi: radii 10, 12, 16 with dy 6 at 25400 ppi give 38 x 1 = 38. A dy of zero or less
        // becomes S itself.
        out.S = dy > 0 ? (r[2] + r[1] + r[0]) * ((r[2] - r[0]) / dy) * 25400.0 / pixelPerInch3D : dy;
    }
    out.Text = QString::number(plat::RoundInt(out.S)).rightJustified(3, QLatin1Char(' '));
    // With no reference (refIndex 0 or less), a non-negative index sets no icon.
    if (out.S < 0)
        out.Icon = TIndexIcon::Fail;
    else if (refIndex > 0) {
        const double diff = std::abs(out.S - refIndex), root = std::sqrt(double(refIndex));
        // The index is OK within 0.6 of the square root of the reference, a warning within the
        // root, and a fail beyond it: a reference of 100 gives limits of 6 and 10.
        out.Icon = diff < 0.6 * root ? TIndexIcon::OK : diff <= root ? TIndexIcon::Warning : TIndexIcon::Fail;
    }
    return out;
}

double RulerAngle(TPoint EndPos, TPoint OldMark)
{
    // The +360 lifts a negative angle above zero before the fold to at most 90; the result is then
    // mirrored for each axis on which the old mark lies before the end.
    double a = ScaledAngleDeg(EndPos, OldMark, AngleScale) + 360;
    while (a > 90)
        a -= 90;
    if (OldMark.X < EndPos.X)
        a = 90 - a;
    if (OldMark.Y < EndPos.Y)
        a = 90 - a;
    return a;
}

double CalibrationAngle(double angle)
{
    // Negative angles are raised into 0..90 and others lowered to at most 45: -100 gives 80, 100
    // gives 10 and 50 gives -40.
    if (angle < 0) {
        while (angle < 0)
            angle += 90;
    } else {
        while (angle > 45)
            angle -= 90;
    }
    return angle;
}

int TopViewAngleValue(double ucAngle)
{
    return plat::RoundInt(-100.0L * ucAngle);
}

double LengthTextToMicrons(const QString &text)
{
    QString t = text;
    double factor = 1;
    if (t.contains(QStringLiteral("mil"))) {
        t.remove(QStringLiteral("mil"));
        factor = MicronsPerMil;
    } else {
        // Without mil, the last two characters, the µm unit, are dropped; text that is then no
        // number gives -1.
        t.chop(2);
    }
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    return ok ? v * factor : -1;
}

// ---- frozen diameters ----

TManualArea ManualArea(const TPoint *pts, const double *radius, int count, double pixelPerInch3D, int Units,
                       int zoom)
{
    TManualArea out;
    if (count < 2)
        return out;
    double q = 0;
    // The spacing q is the distance between two diameters, or, with more of them, the mean
    // distance from each to its nearest neighbour; it is then divided by the zoom.
    if (count == 2)
        q = ScaledDistance(pts[0], pts[1], 1.6511155830562334);
    else {
        for (int i = 0; i < count; ++i) {
            double nearest = 10000;
            for (int j = 0; j < count; ++j)
                if (j != i)
                    nearest = std::min(nearest, ScaledDistance(pts[i], pts[j], 1.6511155830562334));
            q += nearest;
        }
        q /= count;
    }
    q /= zoom;
    // Coincident diameters give no distance: the estimate stays as it was.
    if (q <= 0)
        return out;
    double s = 0;
    for (int i = 0; i < count; ++i)
        s += std::numbers::pi * radius[i] * radius[i];
    s /= count;
    // The coverage is the mean circle area over twice the squared spacing: radius 5 and spacing 20
    // give 78.54 / 800, about 9.8 %.
    const double c = s / (2 * q * q);
    out.Valid = true;
    out.AreaText = plat::FormatFixed(c * 100, 5, 1) + QStringLiteral("%");
    // With Units 0, a spacing of 20 px at 508 ppi gives q2 = 1 and a ruling of 10.
    const double q2 = Units == 0 ? q * 25.4 / pixelPerInch3D : q * 10 / pixelPerInch3D;
    out.RulingText = plat::FormatFixed(10 / q2, 5, 1);
    return out;
}

// ---- flank profiles ----

TPoint CrossSectionPoint(TPoint p, double sx, double sy, double pixelPerInch3D, int y0)
{
    const double kx = 25400.0 / pixelPerInch3D, ky = 25400.0 / (pixelPerInch3D * HeightScale);
    // Offsets from the start point in micrometres, y also divided by HeightScale, with x shifted
    // by 105 and y by y0.
    return TPoint{plat::RoundInt((p.X - sx) * kx) + 105, plat::RoundInt((p.Y - sy) * ky) + y0};
}

std::vector<TPoint> IntersectionOutline(const TPoint *left, int nLeft, const TPoint *right, int nRight, double sx,
                                        double sy, double pixelPerInch3D)
{
    std::vector<TPoint> out;
    out.reserve(1 + nLeft + nRight);
    // The outline runs from (105, 105) down the left flank and back up the right one in reverse,
    // so the points close one polygon.
    out.push_back(TPoint{105, 105});
    for (int i = 0; i < nLeft; ++i)
        out.push_back(CrossSectionPoint(left[i], sx, sy, pixelPerInch3D, 105));
    for (int i = nRight - 1; i >= 0; --i)
        out.push_back(CrossSectionPoint(right[i], sx, sy, pixelPerInch3D, 105));
    return out;
}

double IntersectionArea(const std::vector<TPoint> &outline, bool Mil)
{
    double area = 0;
    TPoint centroid;
    if (!PolygonAreaCentroid(outline, int(outline.size()), area, centroid))
        return 0;
    // The sign of the area follows the outline's direction, so only its size is kept; a failed
    // polygon gives 0.
    area = std::abs(area);
    return Mil ? area / (MicronsPerMil * MicronsPerMil) : area;
}

QString AreaText(double area, bool Mil)
{
    return Mil ? plat::FormatFixed(area, 2, 0) + QStringLiteral("mil²") : plat::FormatFixed(area, 3, 0) + QStringLiteral("µm²");
}

double FlankAngle(TPoint first, TPoint last)
{
    double a = ScaledAngleDeg(first, last, AngleScale) + 360;
    while (a > 90)
        a -= 90;
    return a;
}

// ---- 3-D reference files ----

bool ValidRefName(const QString &name, QString *why)
{
    if (plat::IsPlainName(name))
        return true;
    if (why)
        *why = name.isEmpty() ? QStringLiteral("Please enter a name for the reference.")
                              : QStringLiteral("\"%1\" cannot be used as a reference name: it must not contain / \\ "
                                               "or control characters.")
                                    .arg(name);
    return false;
}

QString RefFolder(const QString &homeDir)
{
    return plat::FindFileCaseless(homeDir + QStringLiteral("/DSREF"));
}

QString RefPath(const QString &homeDir, const QString &name)
{
    return plat::FindFileCaseless(homeDir + QStringLiteral("/DSREF/DSR_") + name + QStringLiteral(".bmp"));
}

QStringList RefNames(const QString &homeDir)
{
    QStringList names;
    const QDir dir(RefFolder(homeDir));
    for (const QString &f : dir.entryList(QDir::Files)) {
        // DSR_ and .bmp take 8 characters, so shorter names are skipped, and DSR_abc.bmp gives
        // abc.
        if (f.size() <= 8 || !plat::MatchesMask(f, QStringLiteral("DSR_*.bmp")))
            continue;
        names << f.mid(4, f.size() - 8);
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

TColor ColourValue(int v)
{
    return TColor(uint32_t(v) & 0xFFFFFF);
}

int ValueOfColour(TColor c)
{
    return int(uint32_t(c) & 0xFFFFFF);
}

void WriteRefPixels(TBitmap &bmp, const TRefValues &v)
{
    TCanvas &c = bmp.Canvas();
    // An index that is no colour value (negative, or beyond 24 bits) is kept as "none".
    c.SetPixel(0, 0, v.HasIndex && v.Index >= 0 && v.Index < 0xFFFFFF ? ColourValue(v.Index) : NoValue);
    for (int i = 0; i < 3; ++i) {
        const double d = v.Diameter[i];
        const long double tenths = d < 0 ? -1 : plat::RoundToIntegral(d * 10.0L);
        c.SetPixel(0, 1 + i, tenths >= 0 && tenths < 0xFFFFFF ? ColourValue(int(tenths)) : NoValue);
    }
    c.SetPixel(0, 4, ColourValue(v.PlateType));
    bool depthsFit = true;
    for (int d : v.Depth)
        depthsFit = depthsFit && d >= 0 && d <= 255;
    c.SetPixel(1, 0, depthsFit ? ColourValue((v.Depth[0] << 16) | (v.Depth[1] << 8) | v.Depth[2]) : NoValue);
}

bool ReadRefPixels(const TBitmap &bmp, TRefPixels &r)
{
    if (bmp.Width() != RefPictureSize || bmp.Height() != RefPictureSize)
        return false;
    // The pixels in the system's colour packing: byte 2 (red) lowest.
    auto pixel = [&bmp](int x, int y) {
        const uint8_t *p = bmp.ScanLine(y) + 3 * x;
        return TColor(uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16);
    };
    TRefPixels v;
    const TColor index = pixel(0, 0);
    v.HasIndex = index != NoValue;
    v.Index = v.HasIndex ? ValueOfColour(index) : 0;
    for (int i = 0; i < 3; ++i) {
        const TColor d = pixel(0, 1 + i);
        v.DiameterTenths[i] = d == NoValue ? -1 : ValueOfColour(d);
    }
    v.PlateType = ValueOfColour(pixel(0, 4));
    const int depths = ValueOfColour(pixel(1, 0));
    const int b = (depths >> 16) & 0xFF, g = (depths >> 8) & 0xFF, red = depths & 0xFF;
    // The depths are taken only when they grow strictly from first to third, as in 10 < 20 < 30.
    if (b < g && g < red) {
        v.HasDepths = true;
        v.Depth[0] = b;
        v.Depth[1] = g;
        v.Depth[2] = red;
    }
    r = v;
    return true;
}

bool ReadRefFile(const QString &path, TBitmap &picture, TRefPixels &values, QString *why)
{
    // A reference is a 200 x 200 bitmap of 24 bits (117 KiB); a file many
    // times that size is refused unread.
    constexpr qint64 maxBytes = qint64(4) << 20;
    const QString notRef = QStringLiteral("\"%1\" is not a 3-D reference image (200 x 200 pixels).").arg(path);
    QByteArray bytes;
    QString err;
    if (!plat::ReadFileBytes(path, maxBytes, bytes, &err)) {
        if (why)
            *why = notRef + QLatin1Char(' ') + err;
        return false;
    }
    QImage img;
    // Grey or paletted pictures cannot hold the colour values of a reference.
    if (!img.loadFromData(bytes) || img.width() != RefPictureSize || img.height() != RefPictureSize ||
        img.depth() < 24) {
        if (why)
            *why = notRef;
        return false;
    }
    TBitmap pic;
    pic.SetImage(std::move(img));
    TRefPixels v;
    bool plausible = ReadRefPixels(pic, v);
    constexpr int maxDiameterTenths = 100000; // 10 mm
    // A diameter above 100000 tenths refuses the file, while -1 (none) passes.
    for (int d : v.DiameterTenths)
        plausible = plausible && d <= maxDiameterTenths;
    if (!plausible) {
        if (why)
            *why = notRef;
        return false;
    }
    picture = pic;
    values = v;
    return true;
}

TRefInForce RefInForceOf(const QString &name, const TBitmap &picture)
{
    TRefInForce r;
    r.Chosen = true;
    r.Name = name;
    r.Picture = picture;
    TRefPixels v;
    // A picture of the wrong size still becomes the chosen reference, with only its name and
    // picture set.
    if (!ReadRefPixels(picture, v))
        return r;
    if (v.HasIndex)
        r.Index = v.Index;
    for (int i = 0; i < 3; ++i)
        r.Diameter[i] = v.DiameterTenths[i] < 0 ? -1 : v.DiameterTenths[i] / 10.0;
    r.HasDepths = v.HasDepths;
    for (int i = 0; i < 3; ++i)
        r.Depth[i] = v.Depth[i];
    r.PlateType = v.PlateType;
    return r;
}

bool ReadIndexText(const QString &text, int &value)
{
    bool ok = false;
    // QString::toInt gives 0 for text that is no integer, so value is then 0 and the call returns
    // false.
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace dotshape
