// Dot analysis drivers of the measuring modes.
#include "Analyze_Drivers.h"
#include "Analyze_Dots.h"
#include "Analyze_Classes.h"
#include "Analyze_HoleRegion.h"
#include "Analyze_Overlays.h"
#include "Canvas.h"
#include "mymath.h"
#include "Analyze_Settings.h"
#include "Myimage.h"
#include "Runtime.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

int ChannelByte(int Channel)
{
    return (Channel >= 0 && Channel <= 2) ? Channel : 0;
}

void MeasureAllDots(const TBitmap &Source, int Level, int Channel, bool SurfaceCorrect)
{
    BiggestDot = nullptr;
    MeasureDots(AllDots, Source, LabelMap, Level, Channel, [&](PDot d, int size, int edge) {
        SetMeasuredSize(d, size, edge, SurfaceCorrect);
        if (!BiggestDot || d->fsize > BiggestDot->fsize)
            BiggestDot = d;
    });
}

namespace {

TRect WholeImage(const TBitmap &b)
{
    return TRect{0, 0, b.Width(), b.Height()};
}

// The classes a driver found replace those found before, which are freed
// (their members are of dots found before); a class the operator was on
// among them is forgotten with them.
void ReplaceDotClasses(PSortedDotList found)
{
    for (PSortedDotList c = DotClasses; c; c = c->next)
        if (c == CurrentClass)
            CurrentClass = nullptr;
    DisposeSortedDotList(DotClasses);
    DotClasses = found;
}

// Detection, removal of small dots and the inner-dot search shared by the drivers.
void DetectDots(const TBitmap &Source, TBitmap &Overlay, int Channel, int MinSize, int RemoveBelow, int GapW,
                int GapD, plat::Progress *Bar, int afterDetect, int afterRemove, EdgeOverlay Edges,
                TRect *Rewritten = nullptr)
{
    AllDots = FindDots(Source, Overlay, LabelMap, ThresholdMap, Channel, MinSize, GapW, GapD, WholeImage(Source),
                       Edges == EdgeOverlay::Always, Rewritten);
    SetProgress(Bar, afterDetect);
    AllDots = RemoveSmallDots(AllDots, LabelMap, RemoveBelow);
    SetProgress(Bar, afterRemove);
}

// The edges left out of the detection, once the classes tell that nothing
// is drawn over them. Source, Overlay and the threshold map are as the
// detection left them.
void PaintEdgesWhenNoClass(const TBitmap &Source, TBitmap &Overlay, int Channel, EdgeOverlay Edges)
{
    if (Edges == EdgeOverlay::WhenNoClass && !DotClasses)
        PaintDetectionEdges(Source, Overlay, ThresholdMap, Channel, WholeImage(Source));
}

} // namespace

void AnalyseDots(const TBitmap &Source, TBitmap &Overlay, int Ruling, plat::Progress *Bar, int Type, bool Surface,
                 EdgeOverlay Edges)
{
    SetProgress(Bar, 0);
    SetProgress(Bar, 100);
    const int minSize = Surface ? MinObjSizeSurface : MinObjSize;
    TRect rewritten;
    DetectDots(Source, Overlay, 0, minSize, minSize, Surface ? GapWhite : 0, Surface ? GapDark : 0, Bar, 400, 600,
               Edges, &rewritten);
    MarkInnerDotsOpen(AllDots, LabelMap, &rewritten);
    SetProgress(Bar, 700);
    MeasureAllDots(Source, 255, 0, Surface);
    SetProgress(Bar, 800);
    ReplaceDotClasses(GroupDotsBySize(AllDots, 15, 30, Type, Ruling));
    PaintEdgesWhenNoClass(Source, Overlay, 0, Edges);
    SetProgress(Bar, 900);
    SetProgress(Bar, ProgressMax(Bar));
    Analysed = true;
}

void AnalyseElastomerDots(const TBitmap &Source, TBitmap &Overlay, int Ruling, int Count, int Channel, int Levels,
                          bool Kind, plat::Progress *Bar, EdgeOverlay Edges)
{
    const int ch = ChannelByte(Channel);
    SetProgress(Bar, 0);
    TBitmap C(Source);
    // A histogram of its own: the tile records belong to the page's threshold map.
    THist h;
    CalcHist(C, h, TRect{0, 0, std::min(C.Width() - 1, 1023), C.Height() - 1}, ch, 256);
    int fraction = 0, T = 0, dark = 0, bright = 0;
    HistThreshold(h, 255, fraction, T, dark, bright, 0);
    SetProgress(Bar, 100);
    // Levels of 0 (an image without capture thresholds) would count every
    // lit pixel as bright and grow bright dots over a black floor by a pixel
    // each round: the split then takes the image's own threshold.
    if (Levels == 0) {
        const int level = std::clamp(T, 0, 255);
        Levels = (level << 16) | (level << 8) | level;
    }
    SplitMean3x3(C, Overlay, Count, Levels);
    SetProgress(Bar, 120);
    SetProgress(Bar, 130);
    SplitMean3x3(Overlay, C, Count, Levels);
    SetProgress(Bar, 120);
    SetProgress(Bar, 140);
    SetProgress(Bar, 300);
    FillThresholdMap(T);
    DetectDots(C, Overlay, ch, MinObjSize, 2 * MinObjSize, 0, 0, Bar, 640, 720, Edges);
    MarkInnerDots(AllDots, LabelMap);
    MeasureAllDots(C, 255, 0, false);
    SetProgress(Bar, 800);
    ReplaceDotClasses(GroupDotsBySize(AllDots, 15, 30, Kind ? 1 : 0, Ruling));
    PaintEdgesWhenNoClass(C, Overlay, ch, Edges);
    SetProgress(Bar, 880);
    SetProgress(Bar, ProgressMax(Bar));
    Analysed = true;
}

int AnalyseOffsetDots(const TBitmap &Source, TBitmap &Overlay, int Ruling, int Channel, bool Search, plat::Progress *Bar,
                      bool Fine, EdgeOverlay Edges)
{
    const int ch = ChannelByte(Channel);
    SetProgress(Bar, 0);
    int contrast = 0, darkFraction = 0;
    const int mean = AdaptiveThreshold(Source, 170, ch, 170, contrast, darkFraction, Search, false, 256);
    SetProgress(Bar, 100);
    DetectDots(Source, Overlay, ch, MinObjSize, MinObjSize, 0, 0, Bar, 640, 720, Edges);
    MarkInnerDots(AllDots, LabelMap);
    MeasureAllDots(Source, 255, 0, false);
    SetProgress(Bar, 800);
    ReplaceDotClasses(GroupDotsBySize2(AllDots, Fine ? 200 : 50, Fine ? 500 : 150, Ruling, Fine, darkFraction));
    PaintEdgesWhenNoClass(Source, Overlay, ch, Edges);
    SetProgress(Bar, 880);
    SetProgress(Bar, ProgressMax(Bar));
    Analysed = true;
    return mean;
}

namespace {

// How many pixels of each dot (by number) there are, and how many of them
// the key separation takes for black ink. Read down the label map's and the
// key's columns, counting each run of one number before it is added to that
// number's counts.
struct KeyCounts {
    std::vector<int64_t> all, under;
    explicit KeyCounts(const TKeyDark &Key) : all(size_t(MaxLabelID) + 1, 0), under(size_t(MaxLabelID) + 1, 0)
    {
        const int h = Key.Height();
        for (int x = 0; x < Key.Width() && h > 0; ++x) {
            const uint16_t *col = LabelMap[x];
            const uint8_t *dark = Key.Column(x);
            size_t id = col[0] & LabelIDMask;
            int64_t n = 0, black = 0;
            for (int y = 0; y < h; ++y) {
                if (const size_t here = col[y] & LabelIDMask; here != id) {
                    all[id] += n;
                    under[id] += black;
                    id = here;
                    n = black = 0;
                }
                ++n;
                black += dark[y];
            }
            all[id] += n;
            under[id] += black;
        }
    }
    // Which dots have a pixel under the key.
    std::vector<char> Touched() const
    {
        std::vector<char> touched(under.size(), 0);
        for (size_t i = 0; i < under.size(); ++i)
            touched[i] = under[i] > 0;
        return touched;
    }
    // The share of each dot's pixels under the key.
    std::vector<double> Share() const
    {
        std::vector<double> share(all.size(), 0);
        for (size_t i = 0; i < all.size(); ++i)
            share[i] = all[i] ? double(under[i]) / double(all[i]) : 0;
        return share;
    }
};

// A coloured dot that a black dot touches is measured together with it: the
// two make one dot that is no longer round. (Black ink also shows where
// cyan, magenta and yellow overlap, inside a dot that stays round.) The
// lattice takes every member, but a class's dot size is the mean over the
// other members, when there are a few. So are its period and angle, when
// there are enough of them for a lattice: a joined dot's centroid lies
// towards the black dot, and as the two screens' angles differ, the shift
// turns and grows from node to node across the picture (black at the
// ink's period read a 30 % magenta 31.7 %: its period 94.3 pixels for 96,
// its angle 68.9 degrees for 75). Without a key every member counts.
// The dot size is the members' mean to the nearest whole pixel: the grouping
// cuts its means to whole pixels, which lost a pixel of the dot on average,
// and where a mean lay a tenth of a pixel above a whole one, the sensor
// noise took it below from one capture to the next (black of the head's
// 40/30/20/10 print: 770.9 to 771.2 pixels, so 770 or 771, and 9.83 % or
// 9.84 %).
void SizeFromDotsClearOfKey(PSortedDotList classes, const std::vector<char> *touched)
{
    constexpr int kEnough = 3;
    constexpr int kEnoughForLattice = 8;
    constexpr double kRoundOutline = 2.0; // spread of the outline's distances from the centroid, pixels
    const auto clear = [touched](const TDot &d) {
        return !touched || !((*touched)[d.ID & LabelIDMask] && d.roundness >= kRoundOutline);
    };
    const auto mean = [](int64_t sum, int n) { return int((2 * sum + n) / (2 * int64_t(n))); };
    for (PSortedDotList c = classes; c; c = c->next) {
        int64_t size = 0, edge = 0;
        int n = 0, all = 0;
        for (PDotList m = c->dots; m; m = m->next) {
            if (!m->dots)
                continue;
            ++all;
            if (clear(*m->dots)) {
                size += m->dots->fsize;
                edge += m->dots->fedge;
                ++n;
            }
        }
        if (n >= kEnough) {
            c->area = mean(size, n);
            c->edgelen = mean(edge, n);
        }
        if (n < all)
            FitLatticeOnNodesOver(c, clear, kEnoughForLattice);
    }
}

// Black ink shows in every coloured ink's separation, and black dots the size
// of the ink's own ones make one class with them: their two lattices read as
// one of a shorter period. A dark dot lying (almost) wholly under the key is
// black ink, not this ink: it is left out of the grouping (it stays in the
// pool and on the label map).
PDot WithoutKeyDots(PDot list, const std::vector<double> &share)
{
    constexpr double kBlackInk = 0.9;
    PDot head = nullptr, tail = nullptr;
    for (PDot d = list; d;) {
        PDot n = d->next;
        if (!(d->isblack && share[d->ID & LabelIDMask] >= kBlackInk)) {
            (tail ? tail->next : head) = d;
            tail = d;
        }
        d = n;
    }
    if (tail)
        tail->next = nullptr;
    return head;
}

} // namespace

namespace {
// The driver itself, with the key's black pixels where the inks are coloured.
int FourColorDots(const TBitmap &Source, TBitmap &Overlay, int Ruling, int Channel, int Threshold, int Level,
                  int &Coverage, plat::Progress *Bar, bool Colour, const TKeyDark *Key, bool DropKeyDots,
                  EdgeOverlay Edges);
} // namespace

TKeyDark::TKeyDark(const TBitmap &Key)
    : w_(std::min(Key.Width(), WordMapWidth)), h_(std::min(Key.Height(), WordMapHeight)),
      dark_(size_t(std::max(w_, 0)) * size_t(std::max(h_, 0)))
{
    // Sixteen rows at a time: their lines stay cached while the columns are filled.
    constexpr int Band = 16;
    for (int y0 = 0; y0 < h_; y0 += Band) {
        const int n = std::min(Band, h_ - y0);
        const uint8_t *rows[Band];
        for (int j = 0; j < n; ++j)
            rows[j] = Key.ScanLine(y0 + j);
        for (int x = 0; x < w_; ++x) {
            uint8_t *col = dark_.data() + size_t(x) * size_t(h_) + size_t(y0);
            for (int j = 0; j < n; ++j)
                col[j] = rows[j][3 * x] < KeyLevel;
        }
    }
}

int Analyse4ColorDots(const TBitmap &Source, TBitmap &Overlay, int Ruling, int Channel, int Threshold, int Level,
                      int &Coverage, plat::Progress *Bar, bool Colour, const TBitmap *Key, bool DropKeyDots,
                      EdgeOverlay Edges)
{
    std::optional<TKeyDark> dark;
    if (Key && Channel <= 2)
        dark.emplace(*Key);
    return FourColorDots(Source, Overlay, Ruling, Channel, Threshold, Level, Coverage, Bar, Colour,
                         dark ? &*dark : nullptr, DropKeyDots, Edges);
}

int Analyse4ColorDots(const TBitmap &Source, TBitmap &Overlay, int Ruling, int Channel, int Threshold, int Level,
                      int &Coverage, plat::Progress *Bar, bool Colour, const TKeyDark &Key, bool DropKeyDots,
                      EdgeOverlay Edges)
{
    return FourColorDots(Source, Overlay, Ruling, Channel, Threshold, Level, Coverage, Bar, Colour, &Key,
                         DropKeyDots, Edges);
}

namespace {

int FourColorDots(const TBitmap &Source, TBitmap &Overlay, int Ruling, int Channel, int Threshold, int Level,
                  int &Coverage, plat::Progress *Bar, bool Colour, const TKeyDark *Key, bool DropKeyDots,
                  EdgeOverlay Edges)
{
    // The black channel (3) has no byte of its own: it reads the grey byte.
    const int ch = ChannelByte(Channel);
    SetProgress(Bar, 20);
    if (Threshold > 0) {
        FillThresholdMap(Threshold);
    } else {
        int contrast = 0;
        Threshold = AdaptiveThreshold(Source, 200, ch, 170, contrast, Coverage, true, false, 256);
    }
    DetectDots(Source, Overlay, ch, MinObjSize, 2 * MinObjSize, 0, 0, Bar, 640, 720, Edges);
    MarkInnerDots(AllDots, LabelMap);
    MeasureAllDots(Source, Level, ch, false);
    // (Nothing below writes the label map: the counts hold for the whole driver.)
    std::optional<KeyCounts> underKey;
    if (Key && Channel <= 2)
        underKey.emplace(*Key);
    if (underKey && DropKeyDots)
        AllDots = WithoutKeyDots(AllDots, underKey->Share());
    SetProgress(Bar, 800);
    ReplaceDotClasses(Colour ? GroupDotsBySize3(AllDots, 500, 500, Ruling, Colour, Coverage)
                             : GroupDotsBySize2(AllDots, 100, 100, Ruling, false, Coverage));
    const std::vector<char> touched = underKey ? underKey->Touched() : std::vector<char>{};
    SizeFromDotsClearOfKey(DotClasses, underKey ? &touched : nullptr);
    PaintEdgesWhenNoClass(Source, Overlay, ch, Edges);
    SetProgress(Bar, 880);
    SetProgress(Bar, ProgressMax(Bar));
    Analysed = true;
    return Threshold;
}

} // namespace

int AreaCoverage(const TBitmap &Source, TBitmap &Result, int Channel, int Threshold, plat::Progress *Bar,
                 double &Coverage)
{
    Result = Source;
    CalcMeasuringFrame(CurPixelPerInch);
    ClipRectToBitmap(Source, MeasFrame);
    SetProgress(Bar, 0);
    Coverage = 0;
    const int b = ChannelByte(Channel);
    if (Threshold > 0) {
        FillThresholdMap(Threshold);
    } else {
        int contrast = 0, fraction = 0;
        Threshold = AdaptiveThreshold(Source, 170, b, 170, contrast, fraction, true, false, 256);
    }
    long double cov = 0, weights = 0;
    const TRect f = MeasFrame;
    const int right = std::min({f.Right, Source.Width(), Result.Width(), 1280});
    const int bottom = std::min({f.Bottom, Source.Height(), Result.Height(), 1024});
    for (int y = std::max(0, f.Top); y < bottom; ++y) {
        SetProgress(Bar, y);
        const uint8_t *src = Source.ScanLine(y);
        uint8_t *dst = Result.ScanLine(y);
        for (int x = std::max(0, f.Left); x < right; ++x) {
            const long double dx = 640 - x, dy = 512 - y;
            const long double r = 1000 - std::sqrt(dx * dx + dy * dy);
            const long double w = r * r;
            weights += w;
            if (src[3 * x + b] < ThresholdMap[x][y]) {
                cov += w;
                dst[3 * x + b] = 0;
            }
        }
    }
    Coverage = weights != 0 ? static_cast<double>(cov * 100 / weights) : 0;
    SetProgress(Bar, ProgressMax(Bar));
    return Threshold;
}

void AnalyseNTRPlate(const TBitmap &Source, TBitmap &Result, plat::Progress *Bar)
{
    SetProgress(Bar, 0);
    TBitmap C(Source);
    InvertImage(Source, C);
    int contrast = 0, fraction = 0;
    AdaptiveThreshold(C, 100, 0, 100, contrast, fraction, true, false, 128);
    const int w = std::min({C.Width(), Result.Width(), 1280});
    const int h = std::min({C.Height(), Result.Height(), 1024});
    for (int y = 0; y < h; ++y) {
        const uint8_t *c = C.ScanLine(y);
        uint8_t *r = Result.ScanLine(y);
        for (int x = 0; x < w; ++x)
            r[3 * x] = c[3 * x] < ThresholdMap[x][y] ? 255 : 0;
    }
}

PDotList CollectDotsInCell(PDot list, const TRect &cell, bool dark, PDotList items, int64_t &sizeSum,
                           int64_t &edgeSum, int &count)
{
    for (PDot d = list; d; d = d->next) {
        if (d->isblack != dark || !PtInRect(cell, d->swp))
            continue;
        items = NewDotListItem(d, items);
        sizeSum += d->fsize;
        edgeSum += d->fedge;
        ++count;
    }
    return items;
}

namespace {

struct CalibPatch {
    bool dark;
    int cells[7][2];
};

// The four patches of the calibration target on a grid of 11 x 9 cells.
constexpr CalibPatch kCalibPatches[4] = {
    {true, {{3, 1}, {4, 1}, {2, 2}, {3, 2}, {4, 2}, {2, 3}, {3, 3}}},
    {true, {{7, 7}, {6, 7}, {8, 6}, {7, 6}, {6, 6}, {8, 5}, {7, 5}}},
    {false, {{7, 1}, {6, 1}, {8, 2}, {7, 2}, {6, 2}, {8, 3}, {7, 3}}},
    {false, {{3, 7}, {4, 7}, {2, 6}, {3, 6}, {4, 6}, {2, 5}, {3, 5}}},
};

// Neighbour pairs of the seven dots of a patch, by member position.
constexpr int kCalibPairs[8][2] = {{0, 1}, {0, 3}, {1, 4}, {2, 3}, {2, 5}, {3, 4}, {3, 6}, {5, 6}};

} // namespace

int AnalyseCalibTarget(const TBitmap &Source, TBitmap &Result, plat::Progress *Bar)
{
    // A detection of its own: the one before (a check run earlier, the main
    // window's) goes first, with its classes and the dots picked from it.
    ResetAnalysis();
    SetProgress(Bar, 100);
    int contrast = 0, fraction = 0;
    MeanThreshold = AdaptiveThreshold(Source, 1, 0, 170, contrast, fraction, false, false, 256);
    AllDots = FindDots(Source, Result, LabelMap, ThresholdMap, 0, MinObjSize, 0, 0,
                       TRect{0, 0, Source.Width() - 1, Source.Height() - 1});
    SetProgress(Bar, 400);
    AllDots = RemoveSmallDots(AllDots, LabelMap, MinObjSize);
    SetProgress(Bar, 600);
    SetProgress(Bar, 800);
    MeasureAllDots(Source, 255, 0, false);
    Result = Source;

    const int cw = Source.Width() / 11, chh = Source.Height() / 9;
    int found = 1;
    PSortedDotList classes[4] = {};
    for (int p = 0; p < 4; ++p) {
        const CalibPatch &patch = kCalibPatches[p];
        PDotList items = nullptr;
        int64_t sizeSum = 0, edgeSum = 0;
        int count = 0;
        for (const auto &cell : patch.cells) {
            const TRect r{cell[0] * cw, cell[1] * chh, cell[0] * cw + cw, cell[1] * chh + chh};
            items = CollectDotsInCell(AllDots, r, patch.dark, items, sizeSum, edgeSum, count);
        }
        PSortedDotList c = NewDotClass(false);
        c->index = p;
        c->dots = items;
        classes[p] = c;
        if (count <= 6) {
            found = 0;
            continue;
        }
        c->area = static_cast<int>((sizeSum + edgeSum) / count);
        c->edgelen = static_cast<int>(edgeSum / count);
        c->Count = count;
        DrawDotClass(Result, Result, LabelMap, c, Bar, false, true, 0, 0, 0);

        PDot m[7] = {};
        int i = 0;
        for (PDotList it = c->dots; it && i < 7; it = it->next)
            m[i++] = it->dots;
        TCanvas &cv = Result.Canvas();
        cv.Pen.Width = 3;
        cv.Pen.Style = psSolid;
        cv.Font.SetSize(24);
        long double sum = 0;
        for (const auto &pr : kCalibPairs) {
            const TPoint a = m[pr[0]]->swp, b = m[pr[1]]->swp;
            sum += ScaledDistance(a, b, XYRatio);
            cv.MoveTo(a.X, a.Y);
            cv.LineTo(b.X, b.Y);
        }
        c->distance = static_cast<double>(sum / 8);
        CalibTargetResults[p].area = c->area;
        CalibTargetResults[p].distance = c->distance;
    }
    for (PSortedDotList c : classes)
        FreeDotClass(c);
    SetProgress(Bar, 1000);
    Analysed = true;
    return found;
}

void AnalyseBiggestDot(const TBitmap &Source, TBitmap &Result, plat::Progress *Bar)
{
    SetProgress(Bar, 0);
    if (ManualClass) {
        DisposeDotListWithDots(ManualClass->dots);
        ManualClass->dots = nullptr;
        FreeDotClass(ManualClass);
        ManualClass = nullptr;
    }
    SetProgress(Bar, 100);
    DetectDots(Source, Result, 0, MinObjSize, MinObjSize, 0, 0, Bar, 400, 600, EdgeOverlay::Always);
    MarkInnerDots(AllDots, LabelMap);
    MeasureAllDots(Source, 255, 0, false);
    // The hole is the largest bright region short of the background.
    BiggestDot = nullptr;
    for (PDot d = AllDots; d; d = d->next)
        if (!d->isblack && d->fsize < HoleBackgroundPixels && (!BiggestDot || d->fsize > BiggestDot->fsize))
            BiggestDot = d;
    SetProgress(Bar, 800);
    Result = Source;
    PaintDotWithEdges(Result, BiggestDot, LabelMap, 0, 255, 255);
    SetProgress(Bar, ProgressMax(Bar));
    Analysed = true;
}

void QRTestFill(TBitmap &Result, const TBitmap &Source)
{
    Result = Source;
    BinarizeChannel(Source, Result, 128, 0);
    // Border fill from (100, 100): the region bounded by black turns blue.
    const int w = Result.Width(), h = Result.Height();
    if (w <= 100 || h <= 100)
        return;
    auto isBlack = [&](int x, int y) {
        const uint8_t *p = Result.ScanLine(y) + 3 * x;
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    };
    auto isBlue = [&](int x, int y) {
        const uint8_t *p = Result.ScanLine(y) + 3 * x;
        return p[0] == 255 && p[1] == 0 && p[2] == 0;
    };
    auto fillable = [&](int x, int y) { return !isBlack(x, y) && !isBlue(x, y); };
    if (!fillable(100, 100))
        return;
    std::vector<TPoint> stack{{100, 100}};
    while (!stack.empty()) {
        const TPoint s = stack.back();
        stack.pop_back();
        if (!fillable(s.X, s.Y))
            continue;
        int l = s.X, r = s.X;
        while (l > 0 && fillable(l - 1, s.Y))
            --l;
        while (r < w - 1 && fillable(r + 1, s.Y))
            ++r;
        uint8_t *row = Result.ScanLine(s.Y);
        for (int x = l; x <= r; ++x) {
            row[3 * x] = 255;
            row[3 * x + 1] = 0;
            row[3 * x + 2] = 0;
        }
        for (int ny : {s.Y - 1, s.Y + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            for (int x = l; x <= r; ++x)
                if (fillable(x, ny) && (x == l || !fillable(x - 1, ny)))
                    stack.push_back({x, ny});
        }
    }
}

void PaintSmallWhiteDotsBlack(TBitmap &Source, int MinSize)
{
    for (PDot d = AllDots; d; d = d->next) {
        if (d->isblack)
            continue;
        const TRect &o = d->Outrect;
        const bool keep = d->area + d->edgelen >= MinSize && d->area >= 20 &&
                          static_cast<double>(d->edgelen) / d->area <= 0.3 && o.Right - o.Left >= 20 &&
                          o.Bottom - o.Top >= 20;
        if (keep)
            continue;
        const int x1 = std::min({o.Right, Source.Width() - 1, 1279});
        const int y1 = std::min({o.Bottom, Source.Height() - 1, 1023});
        for (int y = std::max(0, o.Top); y <= y1; ++y) {
            uint8_t *row = Source.ScanLine(y);
            for (int x = std::max(0, o.Left); x <= x1; ++x)
                if ((LabelMap[x][y] & 0x3FFF) == d->ID) {
                    row[3 * x] = 0;
                    row[3 * x + 1] = 0;
                    row[3 * x + 2] = 0;
                }
        }
    }
}

void FindQRRegion(TBitmap &Source, TBitmap &Overlay, plat::Progress *Bar)
{
    SetProgress(Bar, 0);
    SetProgress(Bar, 100);
    AllDots = FindDots(Source, Overlay, LabelMap, ThresholdMap, 0, MinObjSize, 0, 0, WholeImage(Source));
    SetProgress(Bar, 400);
    PaintSmallWhiteDotsBlack(Source, 10 * MinObjSize);
    Analysed = true;
}
