// Dot detection against a plain reference that walks the dot list for every
// run, as the detection rules read: the look-up tables of FindDots must give
// the same dots, numbers and label words, at every processor level.
#include "FrameDefs.h"
#include "Analyze.h"
#include "Analyze_DotIndex.h"
#include "Myimage_Hist.h"
#include "Runtime.h"
#include "test_dots_images.h"
#include "cpu_levels.h"
#include <gtest/gtest.h>
#include <random>

using namespace testimg;

namespace {

void Extend(TRect &r, const TRect &add)
{
    if (r.Right < r.Left) {
        r = add;
        return;
    }
    r.Left = std::min(r.Left, add.Left);
    r.Top = std::min(r.Top, add.Top);
    r.Right = std::max(r.Right, add.Right);
    r.Bottom = std::max(r.Bottom, add.Bottom);
}

class Reference {
public:
    Reference(TWordMap &m, int minSize) : map(m), minSize(minSize) {}

    PDot Run(const TBitmap &img, int gapWhite, int gapDark)
    {
        NextDotID = 1;
        ClosedDotCount = 0;
        dotpool::NewArena();
        const int W = img.Width(), H = img.Height();
        for (int y = 1; y <= H - 1 - 3; ++y) {
            int open = 0, s = 0, sum = 0, mx = 0; // open: 0 none, 1 dark, 2 bright
            for (int x = 1; x <= W - 1 - 2; ++x) {
                const int c = img.ScanLine(y)[3 * x], T = ThresholdMap[x][y];
                bool anyHigh = false, anyLow = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int v = img.ScanLine(y + dy)[3 * (x + dx)];
                        anyHigh |= v >= T;
                        anyLow |= v < T;
                    }
                map[x][y] = c < T ? (anyHigh ? LabelDarkEdge : 0) : (anyLow ? LabelBrightEdge : 0);
                if (map[x][y] == 0 && map[x - 1][y] == 0) {
                    const int d = std::abs(c - img.ScanLine(y)[3 * (x - 1)]);
                    sum += 10 * d;
                    mx = std::max(mx, d);
                }
                if (c < T && open != 1) {
                    if (open == 2)
                        Join(s, x - 1, y, false, sum / (x - s), mx, gapWhite);
                    open = 1, s = x, sum = mx = 0;
                } else if (c >= T && open != 2) {
                    if (open == 1)
                        Join(s, x - 1, y, true, sum / (x - s), mx, gapDark);
                    open = 2, s = x, sum = mx = 0;
                }
            }
            if (open)
                Join(s, W - 2, y, open == 1, sum / (W - s), mx, open == 1 ? gapDark : gapWhite);
            Close();
        }
        return head;
    }

private:
    void Label(TDot &d, int x0, int x1, int y)
    {
        Extend(d.labels_, TRect{x0, y, x1, y});
        for (int x = x0; x <= x1; ++x) {
            (map[x][y] & LabelEdgeMask ? d.edgelen : d.area)++;
            map[x][y] = static_cast<uint16_t>((map[x][y] & LabelEdgeMask) | d.ID);
        }
    }
    // The dots not closed yet, in list order: a closed dot's last run lies
    // two rows up or more, so it can neither take a run nor be merged.
    std::vector<PDot> open;

    void Join(int x0, int x1, int y, bool dark, int mean, int mx, int gap)
    {
        for (PDot d : open)
            if (d->Outrect.Bottom >= y - 1 && d->isblack == dark && x0 <= d->LastLine.x1 + gap &&
                d->LastLine.x0 - gap <= x1 && RowHasID(d->ID, x0 - gap, x1 + gap, map, y - 1)) {
                Grow(*d, x0, x1, y, mean, mx);
                return;
            }
        if (ClosedDotCount >= MaxClosedDots || NextDotID >= DetectionIDLimit || x1 <= x0)
            return;
        PDot d = dotpool::Alloc();
        d->ID = ++NextDotID;
        Label(*d, x0, x1, y);
        d->MinGray = static_cast<uint8_t>(std::min(mean, 255));
        d->MaxGray = static_cast<uint8_t>(mx);
        d->Outrect = TRect{x0, y, x1 + 1, y};
        d->ActLine = d->LastLine = TLineExtent{x0, x1};
        d->isblack = dark;
        d->changed = true;
        d->border = x0 <= 1 || y <= 1 || x1 >= 1278 || y >= 1021;
        PDot *tail = &head;
        while (*tail)
            tail = &(*tail)->next;
        *tail = d;
        open.push_back(d);
    }
    void Grow(TDot &d, int x0, int x1, int y, int mean, int mx)
    {
        Label(d, x0, x1, y);
        const int len = x1 - x0;
        d.MinGray = plat::ClampByte(d.area > 0 ? plat::RoundInt(static_cast<long double>(
                                                      (d.area - len) * d.MinGray + len * mean) / d.area)
                                               : mean);
        d.MaxGray = static_cast<uint8_t>(std::max<int>(d.MaxGray, mx));
        d.Outrect.Left = std::min(d.Outrect.Left, x0);
        d.Outrect.Right = std::max(d.Outrect.Right, x1);
        d.Outrect.Bottom = std::max(d.Outrect.Bottom, y);
        if (d.ActLine.x0 == 0 || d.ActLine.x0 > x0)
            d.ActLine.x0 = x0;
        if (d.ActLine.x1 == 0 || d.ActLine.x1 < x1)
            d.ActLine.x1 = x1;
        d.border = d.border || x0 <= 1 || y <= 1 || x1 >= 1278 || y >= 1021;
        d.changed = true;
        const std::vector<PDot> later(std::find(open.begin(), open.end(), &d) + 1, open.end());
        for (PDot e : later) {
            if (!e->closed && e->Outrect.Bottom >= y - 1 && e->isblack == d.isblack && e->LastLine.x1 >= x0 &&
                e->LastLine.x0 <= x1 && RowHasID(e->ID, x0, x1, map, y - 1)) {
                d.area += e->area;
                d.edgelen += e->edgelen;
                d.Slur += e->Slur;
                d.Outrect = TRect{std::min(d.Outrect.Left, e->Outrect.Left), std::min(d.Outrect.Top, e->Outrect.Top),
                                  std::max(d.Outrect.Right, e->Outrect.Right),
                                  std::max(d.Outrect.Bottom, e->Outrect.Bottom)};
                d.LastLine = TLineExtent{std::min(d.LastLine.x0, e->LastLine.x0),
                                         std::max(d.LastLine.x1, e->LastLine.x1)};
                d.border = d.border || e->border;
                Extend(d.labels_, e->labels_);
                auto renumber = [&](int row) {
                    bool any = false;
                    for (int x = 1; x <= 1278; ++x)
                        if ((map[x][row] & LabelIDMask) == e->ID) {
                            map[x][row] = static_cast<uint16_t>((map[x][row] & LabelEdgeMask) | d.ID);
                            any = true;
                        }
                    return any;
                };
                renumber(y);
                for (int row = y - 1; row >= 1 && renumber(row); --row) {
                }
                Unlink(e);
            }
        }
    }
    void Unlink(PDot e)
    {
        if (const auto at = std::find(open.begin(), open.end(), e); at != open.end())
            open.erase(at);
        PDot *p = &head;
        while (*p != e)
            p = &(*p)->next;
        *p = e->next;
        dotpool::Free(e);
    }
    void Close()
    {
        const std::vector<PDot> walk = open;
        for (PDot d : walk) {
            d->LastLine = d->ActLine;
            d->ActLine = TLineExtent{};
            if (d->changed)
                d->changed = false;
            else {
                const int m = std::min(d->Outrect.Right - d->Outrect.Left, d->Outrect.Bottom - d->Outrect.Top);
                double c = (m / 2.0) * (m / 2.0) * 3.14;
                if (c != 0)
                    c = d->area / c;
                if (c > 1)
                    c = 1 / c;
                d->radius = c * c;
                d->closed = true;
                open.erase(std::find(open.begin(), open.end(), d));
                if (d != head) {
                    if (d->area + d->edgelen < minSize || d->area < 3 ||
                        static_cast<double>(d->edgelen) / d->area > 5) {
                        dotindex::Table table;
                        table.Build(head);
                        dotdetail::AbsorbWith(d, map, table);
                        Unlink(d);
                    } else
                        ++ClosedDotCount;
                }
            }
        }
    }

    TWordMap &map;
    int minSize;
    PDot head = nullptr;
};

// Detects the dots of img with the threshold map as it stands, both ways,
// and compares the lists, the counters and every label word of the image.
// lostNumbers: how many numbers at least must have gone to merged and
// removed dots, so that those paths are known to have run. With stale words
// both maps start from the same leftovers, in the rows and columns the scan
// writes and in those it only reads (the rows below the scan row among
// them); their numbers are beyond those a detection hands out, as the map
// is cleared before a detection and merging renumbers only where a dot's
// words can lie.
void ExpectSameDetection(const TBitmap &img, int minSize, int gap, int lostNumbers = 20, bool staleWords = false)
{
    ClearCompareMaps();
    for (int x = 0; staleWords && x < WordMapWidth; ++x)
        for (int y = 0; y < WordMapHeight; ++y)
            LabelMap[x][y] = LabelMap2[x][y] =
                uint16_t((x * 7 + y * 3) % 5 == 0 ? ((x + y) % 3) << 14 | (16100 + (x * y) % 90) : 0);
    TBitmap overlay = img;
    PDot fast = FindDots(img, overlay, LabelMap, ThresholdMap, 0, minSize, gap, gap,
                         TRect{0, 0, img.Width(), img.Height()});
    const int fastNext = NextDotID, fastClosed = ClosedDotCount;
    PDot ref = Reference(LabelMap2, minSize).Run(img, gap, gap);
    EXPECT_EQ(fastNext, NextDotID);
    EXPECT_EQ(fastClosed, ClosedDotCount);
    int count = 0;
    for (PDot a = fast, b = ref; a || b; a = a->next, b = b->next, ++count) {
        ASSERT_TRUE(a && b) << "lists differ in length at " << count;
        ASSERT_EQ(a->ID, b->ID);
        EXPECT_EQ(a->isblack, b->isblack);
        EXPECT_EQ(a->area, b->area);
        EXPECT_EQ(a->edgelen, b->edgelen);
        EXPECT_EQ(a->Outrect, b->Outrect);
        EXPECT_EQ(a->MinGray, b->MinGray);
        EXPECT_EQ(a->MaxGray, b->MaxGray);
        EXPECT_EQ(a->border, b->border);
        EXPECT_EQ(a->closed, b->closed);
        EXPECT_DOUBLE_EQ(a->radius, b->radius);
    }
    EXPECT_GT(count, 20);
    EXPECT_GE(fastNext, count + 1 + lostNumbers);
    int diff = 0;
    for (int x = 0; x < img.Width(); ++x)
        for (int y = 0; y < img.Height(); ++y)
            diff += LabelMap[x][y] != LabelMap2[x][y];
    EXPECT_EQ(diff, 0);
    AllDots = fast;
    DisposeDots(ref);
    ResetAnalysis();
}

// Every test of the suite at every processor level.
class DotDetectionReference : public testlevels::LevelTest {};

TEST_P(DotDetectionReference, SameDotsNumbersAndLabels)
{
    std::mt19937 rng(11);
    for (const bool specks : {false, true})
        for (const int density : {20, 45, 70})
            for (const int gap : {0, 2}) {
                // Random cells of 3 x 3 pixels: many dots, joins, merges and
                // removals; specks of one pixel leave runs of one pixel
                // unlabelled between the dots a run meets in the row above.
                TBitmap img(180, 140);
                for (int cy = 0; cy < 140; cy += 3)
                    for (int cx = 0; cx < 180; cx += 3) {
                        const bool dark = static_cast<int>(rng() % 100) < density;
                        for (int y = cy; y < std::min(cy + 3, 140); ++y)
                            for (int x = cx; x < std::min(cx + 3, 180); ++x)
                                SetGrey(img, x, y, dark ? 30 + rng() % 50 : 150 + rng() % 100);
                    }
                for (int i = 0; i < 6; ++i)
                    Disc(img, rng() % 180, rng() % 140, 3 + rng() % 12, static_cast<int>(rng() % 2) * 255);
                for (int i = 0; specks && i < 180 * 140 / 15; ++i)
                    SetGrey(img, rng() % 180, rng() % 140, rng() % 2 ? 10 : 250);
                SCOPED_TRACE(testing::Message() << "specks " << specks << " density " << density << " gap " << gap);
                ResetAnalysis();
                FillThresholdMap(128);
                ExpectSameDetection(img, 12, gap, 20, specks);
            }
}

// The benchmark frames with the adaptive threshold map: the scan's row
// copies, run search and overlay cover every row and column of the map, the
// fine screen with its thousands of dots, the wide one with long runs.
TEST_P(DotDetectionReference, SameDotsOnTheBenchmarkFrames)
{
    for (const int period : {10, 40, 68}) {
        SCOPED_TRACE(period);
        ResetAnalysis();
        const TBitmap frame = testsupport::MakeHalftone(kbench::FrameWidth, kbench::FrameHeight,
                                                        kbench::HalftoneLayoutOf(period, kbench::StandardNoise(period)));
        int contrast = 0, dark = 0;
        AdaptiveThreshold(frame, 35, 0, 170, contrast, dark, false, false, 256);
        ExpectSameDetection(frame, MinObjSize, 0, 0);
    }
}

// Join windows wider than sixteen words: bars of many lengths and gaps up to
// forty pixels, so that a window's numbers (one, two, or a third met only in
// a later block of sixteen) lie anywhere along it, within the run's own
// columns or only in the gap beside them.
TEST_P(DotDetectionReference, SameDotsWithWideJoinWindows)
{
    std::mt19937 rng(5);
    for (const int gap : {5, 13, 24, 40}) {
        TBitmap img(900, 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 900; ++x)
                SetGrey(img, x, y, 160 + static_cast<int>(rng() % 90));
        for (int i = 0; i < 260; ++i) {
            const int w = 1 + static_cast<int>(rng() % 60), h = 1 + static_cast<int>(rng() % 9);
            const int x0 = static_cast<int>(rng() % 900), y0 = static_cast<int>(rng() % 200);
            const int v = rng() % 4 == 0 ? 250 : 20 + static_cast<int>(rng() % 60);
            for (int y = y0; y < std::min(y0 + h, 200); ++y)
                for (int x = x0; x < std::min(x0 + w, 900); ++x)
                    SetGrey(img, x, y, v);
        }
        for (int i = 0; i < 2000; ++i)
            SetGrey(img, static_cast<int>(rng() % 900), static_cast<int>(rng() % 200), rng() % 2 ? 5 : 250);
        SCOPED_TRACE(testing::Message() << "gap " << gap);
        ResetAnalysis();
        FillThresholdMap(128);
        ExpectSameDetection(img, 12, gap, 10, gap == 13);
    }
}

// Shapes taller than the rows the detection keeps copied: dark bars that
// split the paper from the top edge and join far below (both ways round),
// a tall U whose right leg merges into the left one at its foot, thin
// lines that are removed when they close hundreds of rows below their top,
// and dots around them; the merges renumber, and the removals relabel,
// rows that have long gone back into the map.
TEST_P(DotDetectionReference, SameDotsWithShapesTallerThanTheCopiedRows)
{
    auto fill = [](TBitmap &b, int x0, int y0, int x1, int y1, int v) {
        for (int y = std::max(y0, 0); y <= std::min(y1, b.Height() - 1); ++y)
            for (int x = std::max(x0, 0); x <= std::min(x1, b.Width() - 1); ++x)
                SetGrey(b, x, y, v);
    };
    std::mt19937 rng(3);
    TBitmap img = Grey(520, 700, 220);
    for (int i = 0; i < 260; ++i)
        Disc(img, rng() % 520, rng() % 700, 2 + rng() % 5, 30);
    fill(img, 60, 0, 64, 420, 30);   // splits the paper from the top
    fill(img, 150, 0, 154, 600, 30); // a second split, joining later
    fill(img, 200, 40, 206, 560, 30); // the tall U: left leg,
    fill(img, 300, 40, 306, 560, 30); // right leg,
    fill(img, 200, 561, 306, 566, 30); // and its foot
    fill(img, 240, 100, 266, 500, 220); // paper inside the U
    fill(img, 400, 10, 401, 650, 30); // all edge: removed when it closes
    fill(img, 440, 150, 440, 690, 30);
    fill(img, 470, 5, 474, 640, 30); // kept
    for (const bool bright : {false, true}) {
        TBitmap b = img;
        for (int y = 0; bright && y < b.Height(); ++y)
            for (int x = 0; x < 3 * b.Width(); ++x)
                b.ScanLine(y)[x] = uint8_t(255 - b.ScanLine(y)[x]);
        for (const int gap : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "bright " << bright << " gap " << gap);
            ResetAnalysis();
            FillThresholdMap(128);
            ExpectSameDetection(b, 12, gap, 3, gap == 2);
        }
    }
}

} // namespace

KAVR_AT_EVERY_LEVEL(DotDetectionReference);
