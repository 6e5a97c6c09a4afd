#include "DotShapeLogic.h"

#include "Analyze_Model.h"
#include "Analyze_Overlays.h"
#include "Myimage_Filters.h"
#include "Myimage_Hist.h"
#include "Myimage_Point.h"
#include "Myimage_Texture.h"
#include "Paths.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "mymath.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dotshape {

double PxToLength(double px, double pixelPerInch3D, bool Mil)
{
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

TStructureIndex StructureIndex(const double r[3], const TPoint c[3], double pixelPerInch3D, int refIndex)
{
    TStructureIndex out;
    if (r[0] > r[1] || r[1] > r[2])
        out.S = -1; // radii not growing with depth
    else if (std::abs(c[1].X - c[0].X) > r[1] / 3)
        out.S = -1; // the dot leans
    else {
        const int dy = c[2].Y - c[0].Y;
        out.S = dy > 0 ? (r[2] + r[1] + r[0]) * ((r[2] - r[0]) / dy) * 25400.0 / pixelPerInch3D : dy;
    }
    out.Text = QString::number(plat::RoundInt(out.S)).rightJustified(3, QLatin1Char(' '));
    if (out.S < 0)
        out.Icon = TIndexIcon::Fail;
    else if (refIndex > 0) {
        const double diff = std::abs(out.S - refIndex), root = std::sqrt(double(refIndex));
        out.Icon = diff < 0.6 * root ? TIndexIcon::OK : diff <= root ? TIndexIcon::Warning : TIndexIcon::Fail;
    }
    return out;
}

double RulerAngle(TPoint EndPos, TPoint OldMark)
{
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
    const double c = s / (2 * q * q);
    out.Valid = true;
    out.AreaText = plat::FormatFixed(c * 100, 5, 1) + QStringLiteral("%");
    const double q2 = Units == 0 ? q * 25.4 / pixelPerInch3D : q * 10 / pixelPerInch3D;
    out.RulingText = plat::FormatFixed(10 / q2, 5, 1);
    return out;
}

// ---- flank profiles ----

TPoint CrossSectionPoint(TPoint p, double sx, double sy, double pixelPerInch3D, int y0)
{
    const double kx = 25400.0 / pixelPerInch3D, ky = 25400.0 / (pixelPerInch3D * HeightScale);
    return TPoint{plat::RoundInt((p.X - sx) * kx) + 105, plat::RoundInt((p.Y - sy) * ky) + y0};
}

std::vector<TPoint> IntersectionOutline(const TPoint *left, int nLeft, const TPoint *right, int nRight, double sx,
                                        double sy, double pixelPerInch3D)
{
    std::vector<TPoint> out;
    out.reserve(1 + nLeft + nRight);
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
    if (b < g && g < red) {
        v.HasDepths = true;
        v.Depth[0] = b;
        v.Depth[1] = g;
        v.Depth[2] = red;
    }
    r = v;
    return true;
}

bool ReadIndexText(const QString &text, int &value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// ---- automatic undercut ----

namespace {

constexpr int BandRows = 350;
constexpr int Cols = 1001;

// Byte 0 at (x, y); a position outside the bitmap is a range error, raised before reading.
int Px(const TBitmap &b, int x, int y)
{
    if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height())
        throw ERangeError();
    return b.ScanLine(y)[3 * x];
}

int Step(const TBitmap &b, int x, int r, int dy)
{
    return (Px(b, x, r + dy - 3) + Px(b, x, r + dy - 2) + Px(b, x, r + dy - 1)) -
           (Px(b, x, r + dy + 1) + Px(b, x, r + dy + 2) + Px(b, x, r + dy + 3));
}

struct Line {
    long double m = 0, t = 0;
    long double operator()(int x) const { return m * x + t; }
    void Fit(const std::vector<double> &xs, const std::vector<double> &ys)
    {
        LinearRegression(m, t, xs, ys, int(xs.size()));
    }
};

void Bounds(const std::vector<int> &P, const Line &L, double h, int &a, int &b)
{
    a = 80;
    while (a < 250 && P[a] < L(a) + h)
        ++a;
    b = 900;
    while (b > 650 && P[b] < L(b) + h)
        --b;
}

void MovingMean(std::vector<int> &P, int from, int to)
{
    const std::vector<int> C = P;
    for (int x = std::max(from, 5); x <= std::min(to, Cols - 6); ++x) {
        long double s = 0;
        for (int k = -5; k <= 5; ++k)
            s += C[x + k];
        P[x] = plat::RoundInt(s / 11);
    }
}

} // namespace

double UnderCutMean(const double table[4])
{
    double s[4] = {table[0], table[1], table[2], table[3]};
    std::sort(std::begin(s), std::end(s), std::greater<double>());
    return (s[1] + s[2]) / 2;
}

TUnderCutResult MeasureUnderCut(const TBitmap &I, int topViewPos)
{
    TUnderCutResult res;
    // Step 2: the band.
    const int y1 = topViewPos - 100;
    if (y1 < 0 || y1 + BandRows > I.Height() || I.Width() < 1)
        throw ERangeError();
    const int width = I.Width();
    TBitmap W(width, BandRows), A(width, BandRows);
    for (int y = 0; y < BandRows; ++y)
        std::copy_n(I.ScanLine(y1 + y), 3 * width, W.ScanLine(y));

    // Step 3: preparation.
    PowerCurve(W);
    LocalLevelImage(W, A, 4, 7);
    Smooth5x5(A, W);
    MinFilter3x3(W, A);
    Smooth5x5(A, W);

    // Step 4: thresholds.
    int contrast = 0, dark = 0;
    const int G = AdaptiveThreshold(W, 255, 0, 255, contrast, dark, false, false, 256);
    MeanThreshold = G;
    auto threshold = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= WordMapWidth || y >= WordMapHeight)
            throw ERangeError();
        return ThresholdMap[x][y];
    };

    Line L;
    std::vector<int> E(Cols, 0);
    auto edgeColumns = [](int from1, int to1, int from2, int to2, auto &&f) {
        for (int x = from1; x <= to1; ++x)
            f(x);
        for (int x = from2; x <= to2; ++x)
            f(x);
    };

    // Step 5: surface line from the two ends of the band.
    for (int round = 0; round < 5; ++round) {
        std::fill(E.begin(), E.end(), 0);
        for (int y = 10; y <= 175; ++y)
            edgeColumns(10, 80, 900, 980, [&](int x) {
                if (y > L(x) - 5 && E[x] == 0 && Px(W, x, y) < threshold(x, y))
                    E[x] = y;
            });
        std::vector<double> xs, ys;
        edgeColumns(10, 80, 900, 980, [&](int x) {
            if (E[x] != 0) {
                xs.push_back(x);
                ys.push_back(E[x]);
            }
        });
        if (round == 0 && xs.size() < 20) {
            // No edge at the ends: black and white by the undercut threshold of each end.
            THist H;
            int d = 0, b = 0;
            CalcHist(I, H, Rect(10, y1 + 10, 150, y1 + 185), 0, 255);
            const int TL = UndercutThreshold(H, d, b);
            CalcHist(I, H, Rect(850, y1 + 10, 990, y1 + 185), 0, 255);
            const int TR = UndercutThreshold(H, d, b);
            for (int y = 10; y <= 175; ++y) {
                uint8_t *row = W.ScanLine(y);
                // A band narrower than 1001 columns ends where the image ends.
                edgeColumns(0, 150, 850, std::min(1000, width - 1), [&](int x) {
                    if (x >= width)
                        return;
                    const uint8_t v = Px(I, x, y + y1) < (x <= 150 ? TL : TR) ? 255 : 0;
                    row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
                });
            }
        } else {
            L.Fit(xs, ys);
        }
    }

    // Step 6: refined surface edge. Every row window is checked before any is read.
    {
        std::fill(E.begin(), E.end(), 0);
        std::vector<int> J(Cols, 0);
        edgeColumns(10, 100, 900, 990, [&](int x) {
            J[x] = std::max(30, plat::RoundInt(L(x)));
            if (J[x] + 15 + 3 >= BandRows || x >= width)
                throw ERangeError();
        });
        int prev = 0;
        edgeColumns(10, 100, 900, 990, [&](int x) {
            int best = 0, row = prev;
            for (int r = J[x] - 15; r <= J[x] + 15; ++r) {
                const int g = Step(W, x, r, 0);
                if (g > best) {
                    best = g;
                    row = r;
                }
            }
            E[x] = row;
            prev = row;
        });
        std::vector<double> xs, ys;
        edgeColumns(10, 90, 900, 980, [&](int x) {
            if (E[x] != 0) {
                xs.push_back(x);
                ys.push_back(E[x]);
            }
        });
        L.Fit(xs, ys);
    }

    // Step 7: edge profile.
    for (int x = 0; x <= 10; ++x)
        E[x] = plat::RoundInt(L(x));
    for (int x = 980; x <= 1000; ++x)
        E[x] = plat::RoundInt(L(x));
    auto firstHit = [&](int from, int to) {
        for (int y = 0; y < BandRows; ++y)
            for (int x = from; x <= to; ++x)
                if (E[x] == 0 && y > L(x) - 5 && Px(W, x, y) < G)
                    E[x] = y;
    };
    firstHit(80, 900);

    // Step 8: dilation and re-scan of the middle columns (the bounds of a
    // profile of zeros: 250 and 650).
    MaxFilter3x3(W, A);
    MaxFilter3x3(A, W);
    for (int x = 250; x <= 650; ++x)
        E[x] = 0;
    firstHit(250, 650);

    // Step 9: gaps and offset level.
    long double sum = 0;
    for (int x = 80; x <= 900; ++x) {
        if (E[x] < L(x)) {
            int k = x + 1;
            while (k < 980 && E[k] < L(x))
                ++k;
            const int d = k - x;
            E[x] = (d * E[x - 1] + E[k]) / (d + 1);
        }
        sum += PointLineDistance(x, E[x], L.m, L.t);
    }
    const double h = double(sum / 821);

    // Step 10: offset profile.
    std::vector<int> P(Cols);
    const int base = plat::RoundInt(L.t + h);
    for (int x = 0; x < Cols; ++x)
        P[x] = E[x] - base;
    int a = 0, b = 0;
    Bounds(P, L, h, a, b);
    auto sums = [&](long double &neg, long double &pos) {
        neg = pos = 0;
        for (int x = a; x <= b; ++x)
            (P[x] < 0 ? neg : pos) += P[x];
    };
    long double N1, S1, N2, S2;
    sums(N1, S1);

    // Step 11: smoothing that keeps the deviations' sums.
    for (int pass = 0; pass < 21; ++pass)
        MovingMean(P, 85, 895);
    sums(N2, S2);
    const long double fN = N2 != 0 ? N1 / N2 : 0, fS = S2 != 0 ? S1 / S2 : 0;
    for (int x = 0; x < Cols; ++x)
        P[x] = plat::RoundInt(P[x] * (P[x] < 0 ? fN : fS) + h + L.t);

    // Step 12.
    Bounds(P, L, h, a, b);

    // Step 13: profile on the raw image.
    E = P;
    std::vector<int> M(Cols, 0);
    for (int x = a; x <= b; ++x) {
        if (!(P[x] < L(x) + h && P[x] > 15 && P[x] < 324))
            continue;
        for (int r = P[x] - 15; r <= P[x] + 25; ++r) {
            const int g = Step(I, x, r, y1);
            if (g > M[x]) {
                M[x] = g;
                E[x] = r;
            }
        }
    }

    // Step 14: second smoothing; the profile never lies above the surface line.
    for (int x = 0; x < Cols; ++x)
        P[x] = E[x] - base;
    MovingMean(P, a + 5, b - 5);
    MovingMean(P, a + 5, b - 5);
    for (int x = 0; x < Cols; ++x)
        P[x] = plat::RoundInt(1.1L * P[x] + h + L.t);
    for (int x = 1; x < Cols; ++x)
        if (P[x] < L(x))
            P[x] = plat::RoundInt(L(x));

    // Step 15: final bounds.
    while (a < 350 && !(P[a] >= P[a + 1] && P[a] >= P[a + 2] && P[a] >= P[a + 3]))
        ++a;
    while (b > 650 && !(P[b] >= P[b - 1] && P[b] >= P[b - 2] && P[b] >= P[b - 3]))
        --b;

    // Step 17: stretches where the profile comes up above the offset level.
    constexpr int MaxStretches = 201;
    std::vector<TUnderCutResult::Stretch> table(MaxStretches, {0, 0});
    int k = 0;
    int x = a + 5;
    while (x < b - 5 && k < MaxStretches) {
        while (x < b && P[x] > L(x) + h)
            ++x;
        x += 5;
        table[k] = {2 * h, double(x)};
        int n = 0;
        while (x < b - 5 && P[x] < L(x) + h) {
            const double e = (PointLineDistance(x, P[x - 1], L.m, L.t) + PointLineDistance(x, P[x], L.m, L.t) +
                              PointLineDistance(x, P[x + 1], L.m, L.t)) /
                             3;
            if (e < table[k].d)
                table[k] = {e, double(x)};
            ++x;
            ++n;
        }
        if (n > 30) {
            res.Counted.push_back(table[k]);
            ++k;
        }
    }
    for (int i = 0; i < 6; ++i)
        res.Table[i] = table[i].d;
    res.UCMean = UnderCutMean(res.Table);
    res.m = L.m;
    res.t = L.t;
    res.h = h;
    res.a = a;
    res.b = b;
    res.P = std::move(P);
    return res;
}

} // namespace dotshape
