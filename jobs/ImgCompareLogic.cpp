/*
 * Holds the computation behind the image compare window; it reaches each image's fields through
 * side(n) so one code path serves both images. Start, then OpenImage for each image, fills that
 * image's picture, its marked copy and its dots and label map. The thumbnail mouse handlers
 * (ThumbLeftDown, ThumbRightDown, ThumbLeftUp) pick point A and point a in each image. CMPBitmaps
 * then turns and shifts image 2 onto image 1 and stores the pair in bmp0 and bmpr. BmpRedraw,
 * MoveImage2 and TurnImage2 rework that stored pair, and Finish frees it all.
 */
#include "ImgCompareLogic.h"

#include "Analyze_Dots.h"
#include "Analyze_Overlays.h"
#include "Analyze_Settings.h"
#include "Canvas.h"
#include "Myimage_Basic.h"
#include "Myimage_Hist.h"
#include "Myimage_Ink.h"
#include "Myimage_Point.h"
#include "PlateSetupLogic.h"
#include "PlateTables.h"
#include "Runtime.h"
#include "StoredImage.h"
#include "SysUtils.h"
#include "mymath.h"

#include <cmath>
#include <cstring>
#include <numbers>

// One image's fields, so that both sides share one code path.
struct TImgCompareModel::Side {
    TBitmap &bmp, &rbmp;
    PDot &list, &dot, &dota;
    TDot &g, &ga;
    uint16_t &ppi;
    ImgTypes &type;
    int &color, &th, &thml, &thmr, &zoom, &printType;
    TWordMap &map;
};

// Any n other than 2 gives image 1. Image 1 keeps its labels in LabelMap2 and image 2 in
// LabelMap3, so the shared LabelMap stays free for FindDots.
TImgCompareModel::Side TImgCompareModel::side(int n)
{
    if (n == 2)
        return Side{bmp2, rbmp2, MyDotList2, MyDot2, MyDot2a, GDot2, GDot2a, ppi2, ImgType2,
                    MyColor2, TH2, THml2, THmr2, Zoom2, PrintType2, LabelMap3};
    return Side{bmp1, rbmp1, MyDotList1, MyDot1, MyDot1a, GDot1, GDot1a, ppi1, ImgType1,
                MyColor1, TH1, THml1, THmr1, Zoom1, PrintType1, LabelMap2};
}

namespace {

constexpr int kWhite = 0xFFFFFF;

void clearMap(TWordMap &map)
{
    // The map is indexed [x][y], so each column is one run of WordMapHeight words.
    for (int x = 0; x < WordMapWidth; ++x)
        std::memset(map[x], 0, WordMapHeight * sizeof(uint16_t));
}

// A hand-marked point: no dot behind it.
void markPoint(TDot &d, TPoint at, double radius)
{
    // ID 0 tells CMPBitmaps not to measure this point again as a detected dot.
    d = TDot{};
    d.ID = 0;
    d.swp = at;
    d.radius = radius;
}

// Binarises Image in place by the threshold of its histogram inside the
// measuring frame.
void binarizeByHistogram(TBitmap &Image)
{
    THist hist{};
    CalcHist(Image, hist, MeasFrame, 0, 255);
    int fraction = 0, t = 0, dark = 0, bright = 0;
    const int level = HistThreshold(hist, 255, fraction, t, dark, bright, 0);
    // BinarizeChannel reads source and writes Image, so it needs a copy of the picture as it was.
    const TBitmap source(Image);
    BinarizeChannel(source, Image, level, 1);
}

// Dest(x, y) := Source(x + dx, y + dy) where both pixels exist; every other
// pixel of Dest keeps its value.
void copyShifted(const TBitmap &Source, TBitmap &Dest, int dx, int dy)
{
    const int w = Dest.Width(), h = Dest.Height();
    // Example: widths 100 and dx = 5 give x0 = 0 and x1 = 95, so Dest columns 0..94 read Source
    // columns 5..99. With dx = -5, x0 = 5 and x1 = 100. Pixels are 3 bytes.
    const int x0 = std::max(0, -dx), x1 = std::min(w, Source.Width() - dx);
    if (x1 <= x0)
        return;
    for (int y = std::max(0, -dy); y < std::min(h, Source.Height() - dy); ++y)
        std::memcpy(Dest.ScanLine(y) + 3 * x0, Source.ScanLine(y + dy) + 3 * (x0 + dx), size_t(x1 - x0) * 3);
}

double thresholdOffset(int channel)
{
    const double offsets[4] = {ThOffsetY, ThOffsetM, ThOffsetC, ThOffsetK};
    // Channel numbers outside 0..3 are clamped to the nearest end of the Y, M, C, K order.
    return offsets[std::clamp(channel, 0, 3)];
}

} // namespace

TImgCompareModel::~TImgCompareModel()
{
    DisposeDots(MyDotList1);
    DisposeDots(MyDotList2);
}

void TImgCompareModel::Start()
{
    // Blank pictures of the camera frame size, so the thumbnails have something to draw before any
    // image is opened.
    bmp1 = TBitmap(ImageWidth, ImageHeight);
    bmp2 = TBitmap(ImageWidth, ImageHeight);
    rbmp1 = bmp1;
    rbmp2 = bmp2;
    bmp0 = TBitmap();
    bmpr = TBitmap();
    DisposeDots(MyDotList1);
    DisposeDots(MyDotList2);
    MyDotList1 = MyDotList2 = nullptr;
    ResetAnalysis();
    ClearCompareMaps();
    MyDot1 = MyDot1a = MyDot2 = MyDot2a = nullptr;
    ManPtsCount = 0;
    Zoom1 = Zoom2 = 1;
}

void TImgCompareModel::Finish()
{
    for (TBitmap *b : {&bmp1, &bmp2, &rbmp1, &rbmp2, &bmp0, &bmpr})
        *b = TBitmap();
    ResetAnalysis();
    ClearCompareMaps();
    DisposeDots(MyDotList1);
    DisposeDots(MyDotList2);
    MyDotList1 = MyDotList2 = nullptr;
    MyDot1 = MyDot1a = MyDot2 = MyDot2a = nullptr;
}

QString TImgCompareModel::OpenImage(int n, const QString &FileName, int DensSlider)
{
    Side s = side(n);
    // A file that does not load leaves the side as it was.
    TBitmap loaded;
    LoadImageFile(loaded, FileName);

    ResetAnalysis();
    s.dot = s.dota = nullptr;
    // The dots of the image opened before go with it.
    DisposeDots(s.list);
    s.list = nullptr;
    clearMap(s.map);
    s.bmp = std::move(loaded);
    s.rbmp = s.bmp;

    uint16_t ppi = 0;
    uint8_t scs = 0, gain = 0, ptype = 0, gbr = 0, br = 0, ct = 0, sh = 0;
    ImgTypes type = unknown;
    int color = 0;
    // GetPPI reads the capture tags stored in the picture. A resolution of 0 counts as untagged.
    bool tagged = TFrmPreview::GetPPI(s.bmp, ppi, scs, gain, ptype, gbr, br, ct, sh, type, color) && ppi > 0;
    // A resolution that would blow the picture up past twice the camera's
    // frame is no capture of this head: the tag is not believed.
    if (tagged) {
        // Example: ppi 6350 gives f = 2, so a picture exactly ImageWidth wide scales to 2 *
        // ImageWidth and still passes; one pixel wider fails.
        const long double f = static_cast<long double>(CompareResolution) / ppi;
        tagged = plat::RoundInt(s.bmp.Width() * f) <= 2 * ImageWidth &&
                 plat::RoundInt(s.bmp.Height() * f) <= 2 * ImageHeight;
    }
    if (!tagged) {
        // Nothing of an image opened before may steer this one's comparison.
        s.ppi = 0;
        s.type = unknown;
        s.color = 0;
        s.th = 0;
        s.thml = 0;
        s.thmr = 255;
        s.printType = 0;
        // The picture stays at its own scale, and no dots are found for it.
        return QStringLiteral("unknown");
    }
    s.ppi = ppi;
    s.type = type;
    s.printType = 0;
    if (type == colorprint) {
        // The print type the main window loads this picture as: its inks are
        // separated with that type's table and density model.
        s.printType = PrintPlateTypeOfTags(ptype, PrintTypeCount, scs);
        uint8_t thr = 0, thg = 0, thb = 0;
        // k picks the ink: 0 gives ink and colour 2, 2 gives 0, and 3 or more gives ink 3 with
        // colour 1.
        const int k = TFrmPreview::GetTHRGB(s.bmp, thr, thg, thb);
        ScaleToResolution(s.rbmp, s.bmp, ppi);
        s.rbmp = s.bmp;
        const int ink = k >= 3 ? 3 : 2 - k;
        s.color = k >= 3 ? 1 : 2 - k;
        double o1 = 0, o2 = 0, o3 = 0;
        SeparateInkChannel(s.bmp, s.rbmp, InkGains, ink, InkSubstrateOfPrintType(s.printType), s.printType == 2, o1,
                           o2, o3);
        s.thmr = 255;
        s.thml = 100;
        int fraction = 0;
        s.th = CalcGlobalThreshold(s.bmp, s.color, fraction);
        // The global threshold is shifted by the ink's offset and the density slider.
        // FillThresholdMap spreads the result so FindDots uses it.
        s.th = CalcDensityThreshold(s.th, s.color, true, thresholdOffset(s.color), DensSlider);
        FillThresholdMap(s.th);
    } else {
        ScaleToResolution(s.rbmp, s.bmp, ppi);
        s.rbmp = s.bmp;
        int contrast = 0, dark = 0;
        // Non-print images get a tile-wise threshold, and its lowest and highest tile levels
        // become the overlay levels thml and thmr.
        AdaptiveThreshold(s.bmp, 35, 0, 170, contrast, dark, false, false, 256);
        s.thmr = TileMaxLevel;
        s.thml = TileMinLevel;
        s.color = 0;
    }
    s.list = FindDots(s.bmp, s.rbmp, LabelMap, ThresholdMap, s.color, MinObjSize, 0, 0,
                      Rect(0, 0, s.bmp.Width() - 1, s.bmp.Height() - 1));
    // LabelMap is overwritten by the next image's search, so the labels are kept in this side's
    // own map.
    CopyWordMap(LabelMap, s.map);
    return QString::number(ppi) + QStringLiteral("PPI -> 12700PPI");
}

int TImgCompareModel::GetPosX(const TBitmap &abmp, int X, int Zoomed)
{
    // Converts a thumbnail coordinate to a picture coordinate. The thumbnail centre is the picture
    // centre, and one thumbnail pixel spans 2 * Zoomed picture pixels. Example: width 1280, zoom
    // 1, a click 10 right of centre gives 640 + 20 = 660.
    return abmp.Width() / 2 - (ThumbSize / 2 - X) * 2 * Zoomed;
}

int TImgCompareModel::GetPosY(const TBitmap &abmp, int Y, int Zoomed)
{
    return abmp.Height() / 2 - (ThumbSize / 2 - Y) * 2 * Zoomed;
}

void TImgCompareModel::RedrawImg(TCanvas &Canvas, const TBitmap &abmp, int Zoomed)
{
    const int w = abmp.Width() / (2 * Zoomed), h = abmp.Height() / (2 * Zoomed);
    // This is the inverse of GetPosX and GetPosY: the picture is drawn at 1/(2 * Zoomed) size,
    // centred on the thumbnail.
    const int l = ThumbSize / 2 - abmp.Width() / (4 * Zoomed), t = ThumbSize / 2 - abmp.Height() / (4 * Zoomed);
    Canvas.StretchDraw(Rect(l, t, l + w, t + h), abmp);
}

const TBitmap &TImgCompareModel::ThumbLeftDown(int n, int X, int Y)
{
    Side s = side(n);
    ManPts[0] = Point(X, Y);
    ManPtsCount = 1;
    // A new gesture starts a new pair when there is no point A yet or both points are already set.
    // For image 1 that shows the plain picture; for image 2 it shows the marked copy, and
    // otherwise the reverse.
    const bool startsAgain = !s.dot || s.dota;
    if (n == 2)
        return startsAgain ? s.rbmp : s.bmp;
    return startsAgain ? s.bmp : s.rbmp;
}

bool TImgCompareModel::ThumbRightDown(int X, int Y)
{
    // Extra points count only after a left press, and at most three points are kept, so a third
    // right click is ignored.
    if (ManPtsCount < 1 || ManPtsCount >= 3)
        return false;
    ManPts[ManPtsCount++] = Point(X, Y);
    return true;
}

const TBitmap *TImgCompareModel::ThumbLeftUp(int n)
{
    Side s = side(n);
    auto at = [&](TPoint p) { return Point(GetPosX(s.bmp, p.X, s.zoom), GetPosY(s.bmp, p.Y, s.zoom)); };
    // The number of points decides the mode: one is a click on a detected dot, two are points A
    // and a set by hand, three are a circle whose centre becomes the point. Zero clears the pair.
    switch (ManPtsCount) {
    case 1: {
        const TPoint p = at(ManPts[0]);
        if (p.X < 0 || p.X >= WordMapWidth || p.Y < 0 || p.Y >= WordMapHeight)
            throw ERangeError::Failed("the point lies in the label map");
        // Edge pixels carry their dot's number too, with the edge flags.
        const int id = s.map[p.X][p.Y] & ~LabelEdgeMask;
        // Label 0 is background, so a click beside every dot leaves found null.
        PDot found = id ? FindDotByID(s.list, id) : nullptr;
        if (!s.dot || s.dota) {
            s.dot = found;
            s.dota = nullptr;
        } else {
            s.dota = found;
        }
        if (!s.dot) {
            // Clicking background as point A wipes the painted marks.
            s.rbmp = s.bmp;
        } else {
            PaintDotZoom(s.bmp, s.rbmp, s.map, s.dot);
            if (s.dota) {
                // Painting the second dot starts from the copy that already shows the first, so
                // both stay marked.
                const TBitmap marked(s.rbmp);
                PaintDotZoom(marked, s.rbmp, s.map, s.dota);
            }
        }
        return &s.rbmp;
    }
    case 2:
        markPoint(s.g, at(ManPts[0]), 0);
        markPoint(s.ga, at(ManPts[1]), 0);
        s.dot = &s.g;
        s.dota = &s.ga;
        return nullptr;
    case 3: {
        TPoint centre;
        const double r = CircleThrough3Points(ManPts[0], ManPts[1], ManPts[2], centre);
        TDot *d = nullptr;
        if (!s.dot || s.dota) {
            d = &s.g;
            // The radius is in thumbnail pixels and is turned into picture pixels by 2 * zoom;
            // example: r = 10 at zoom 1 gives 20.
            markPoint(s.g, at(centre), r * s.zoom * 2);
            s.dot = &s.g;
            s.dota = nullptr;
            s.rbmp = s.bmp;
        } else {
            d = &s.ga;
            markPoint(s.ga, at(centre), r * s.zoom * 2);
            s.dota = &s.ga;
        }
        TCanvas &c = s.rbmp.Canvas();
        c.Pen.Color = clRed;
        c.Pen.Width = 3 * s.zoom;
        c.Brush.Style = bsClear;
        c.Ellipse(plat::RoundInt(d->swp.X - d->radius), plat::RoundInt(d->swp.Y - d->radius),
                  plat::RoundInt(d->swp.X + d->radius), plat::RoundInt(d->swp.Y + d->radius));
        c.Pen.Color = clBlack;
        c.Pen.Width = 1;
        c.Brush.Style = bsSolid;
        return &s.rbmp;
    }
    default:
        s.dot = s.dota = nullptr;
        return nullptr;
    }
}

bool TImgCompareModel::CMPBitmaps(bool isbin, TBitmap &Result)
{
    // When AllPoints fails, the result is the plain difference of the two marked copies, and
    // nothing is stored for redrawing.
    if (!AllPoints()) {
        Result = rbmp1;
        DifferenceImage(rbmp1, rbmp2, Result, Offb);
        return false;
    }
    // Detected dots are measured again on their marked copies.
    for (int n = 1; n <= 2; ++n) {
        Side s = side(n);
        // Hand points have ID 0 and keep where they were put.
        for (PDot d : {s.dot, s.dota})
            if (d->ID != 0) {
                int size = 0, edge = 0;
                MeasureDot(d, s.rbmp, s.map, 255, s.color, size, edge);
            }
    }
    MyDot1Winkel = ScaledAngleDeg(MyDot1->swp, MyDot1a->swp, XYRatio);
    if (MyDot1Winkel < 0)
        MyDot1Winkel += 360;
    MyDot2Winkel = ScaledAngleDeg(MyDot2->swp, MyDot2a->swp, XYRatio);
    if (MyDot2Winkel < 0)
        MyDot2Winkel += 360;
    // The offset of image 2's point A from image 1's; copyShifted below puts image 2's point A
    // onto image 1's with it.
    const int dx = MyDot2->swp.X - MyDot1->swp.X, dy = MyDot2->swp.Y - MyDot1->swp.Y;

    TBitmap A(bmp2), B(bmp2), C(bmp2);
    // A film seen from below against a plate or print seen from above: dark
    // and bright swap. The picture itself is inverted, not its marked copy,
    // whose painted edges and picked dots would show as differences (and
    // whose separated ink is not what TH2 was found on).
    const bool inverted = ImgType1 == transmission && (ImgType2 == reflection || ImgType2 == colorprint);
    if (inverted)
        InvertImage(bmp2, A);
    double d = MyDot2Winkel - MyDot1Winkel;
    // Example: angles 30 and 10 give -20, which becomes a 340° turn about image 2's point A;
    // uncovered corners are filled white.
    if (d < 0)
        d += 360;
    if (d > 0)
        RotateImage(A, C, MyDot2->swp.X, MyDot2->swp.Y, d * std::numbers::pi / 180, kWhite);
    else
        C = A;
    // Image 2 laid with its point A on image 1's and its direction along image 1's.
    TCanvas &ca = A.Canvas();
    ca.Brush.Color = clWhite;
    ca.Brush.Style = bsSolid;
    ca.FillRect(Rect(0, 0, A.Width(), A.Height()));
    copyShifted(C, A, dx, dy);

    if (isbin) {
        CalcMeasuringFrame(CompareResolution);
        if (ImgType1 == colorprint) {
            C = bmp1;
            B = bmp1;
            BinarizeChannel(C, B, TH1, MyColor1);
        } else {
            B = bmp1;
            binarizeByHistogram(B);
        }
        if (ImgType2 == colorprint) {
            C = A;
            // The inverted picture needs the mirrored threshold: 255 - TH2.
            BinarizeChannel(C, A, inverted ? 255 - TH2 : TH2, MyColor2);
        } else {
            binarizeByHistogram(A);
        }
        if (ImgType1 == colorprint && ImgType2 == colorprint) {
            C = A;
            CompareBinary(A, B, C, MeasFrame, MyColor1, MyColor2, BlueShare, YellowShare);
            // bmp0 always holds the first argument of CompareBinary and bmpr the second, so
            // BmpRedraw can repeat the call in the same order.
            bmpr = B;
            bmp0 = A;
        } else {
            C = B;
            CompareBinary(B, A, C, MeasFrame, MyColor1, MyColor2, BlueShare, YellowShare);
            bmpr = A;
            bmp0 = B;
        }
    } else {
        C = rbmp1;
        // The overlay uses image 1's marked copy with the turned and shifted image 2, and each
        // image's own levels.
        CompareOverlay(rbmp1, A, C, THml1, THmr1, THml2, THmr2, MyColor1, MyColor2);
        bmpr = A;
        bmp0 = rbmp1;
    }
    Result = std::move(C);
    return true;
}

void TImgCompareModel::BmpRedraw(TBitmap &Result)
{
    Result = bmp0;
    if (bmp0.Empty() || bmpr.Empty())
        return;
    // Lastcmp picks binary or overlay; CMPBitmaps does not set it.
    if (Lastcmp) {
        // The shares are those of the pair as it now lies, not of where the
        // comparison first put image 2.
        CompareBinary(bmp0, bmpr, Result, MeasFrame, MyColor1, MyColor2, BlueShare, YellowShare);
    } else {
        CompareOverlay(bmp0, bmpr, Result, THml1, THmr1, THml2, THmr2, MyColor1, MyColor2);
    }
}

bool TImgCompareModel::MoveImage2(int dx, int dy, TBitmap &Result)
{
    if (!AllPoints())
        return false;
    // Image 2's points count as hand points from now on, so the next comparison keeps the shifted
    // positions instead of measuring them again.
    MyDot2->ID = 0;
    MyDot2a->ID = 0;
    for (PDot d : {MyDot2, MyDot2a}) {
        d->swp.X += dx;
        d->swp.Y += dy;
    }
    if (bmpr.Empty())
        return false; // nothing compared yet: the points moved, no picture to redraw
    const TBitmap before(bmpr);
    // bmpr(x, y) takes its old (x + dx, y + dy); the strip that nothing shifts in keeps its old
    // pixels.
    copyShifted(before, bmpr, dx, dy);
    BmpRedraw(Result);
    return true;
}

bool TImgCompareModel::TurnImage2(bool clockwise, TBitmap &Result)
{
    if (!AllPoints())
        return false;
    MyDot2->ID = 0;
    MyDot2a->ID = 0;
    double e = ScaledAngleDeg(MyDot2->swp, MyDot2a->swp, XYRatio);
    const double c = PointDistance(MyDot2->swp.X, MyDot2->swp.Y, MyDot2a->swp.X, MyDot2a->swp.Y);
    TPoint candidate = MyDot2a->swp;
    // Point a is turned about point A in 0.25° steps, at most 11, until rounding lands on another
    // pixel. Example: at distance 100 one step moves about 0.44 px and may round back, while two
    // steps move about 0.87 px.
    for (int i = 0; i < 11; ++i) {
        e += clockwise ? -0.25 : 0.25;
        const long double r = static_cast<long double>(e) * std::numbers::pi_v<long double> / 180;
        candidate = Point(plat::RoundInt(MyDot2->swp.X - c * cosl(r)), plat::RoundInt(MyDot2->swp.Y - c * sinl(r)));
        if (!(candidate == MyDot2a->swp))
            break;
    }
    MyDot2a->swp = candidate;
    // The whole comparison is redone from the stored pictures with the new angle, in the last mode
    // used.
    CMPBitmaps(Lastcmp, Result);
    return true;
}

QString TImgCompareModel::DistanceText(TPoint StartPos, TPoint EndPos, double XYRatio, int Units)
{
    // The result picture lies at the compare scale of 12700 pixels per inch.
    const long double d = ScaledDistance(StartPos, EndPos, XYRatio);
    // Units 1 gives mil. Example: 127 px is 127 / 12700 inch, which is 10 mil, or otherwise 254
    // µm.
    if (Units == 1)
        return QStringLiteral("  ") + plat::FormatFixed(d * 1000 / CompareResolution, 3, 1) + QStringLiteral("mil");
    return QStringLiteral("  ") + plat::FormatFixed(d * 25400 / CompareResolution, 3, 1) + QStringLiteral("µm");
}

QString TImgCompareModel::AngleText(TPoint StartPos, TPoint EndPos, double XYRatio)
{
    // The angle is wrapped into (0, 360] and shown as 360 - a. Example: 90 gives 270, and 0 gives
    // 0.
    double a = ScaledAngleDeg(EndPos, StartPos, XYRatio) + 360;
    if (a > 360)
        a -= 360;
    return QStringLiteral("  ") + plat::FormatFixed(360 - a, 3, 1) + QStringLiteral("°");
}
