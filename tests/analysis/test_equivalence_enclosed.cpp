// The search for enclosed dots (MarkInnerDots, the 4Color, Reflection and
// offset drivers' inner-dot search) at every processor level beside its
// plain branch, which reads each dot's rectangle row by row as the rule is
// written: the walk over the whole map must give every dot the same inner
// dots in the same order, also where dots took over pixels beyond their
// rectangles from removed ones.
#include "Analyze.h"
#include "Analyze_Dots.h"
#include "ImageBuilders.h"
#include "Myimage.h"
#include "cpu_levels.h"
#include "HandDots.h"
#include "test_dots_images.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using testimg::ForgetInnerDots;
using testimg::InnerLists;
using testimg::InnerListsOf;

// The search at the level in force against the plain one on the dots and
// map the detection left; the plain lists hold at least minInner entries.
size_t ExpectSameEnclosed(size_t minInner)
{
    ForgetInnerDots(AllDots);
    {
        cpu::ScopedLimit plain(cpu::Level::Plain);
        MarkInnerDots(AllDots, LabelMap);
    }
    const InnerLists expected = InnerListsOf(AllDots);
    size_t inner = 0;
    for (const auto &l : expected)
        inner += l.size();
    EXPECT_GE(inner, minInner);
    ForgetInnerDots(AllDots);
    MarkInnerDots(AllDots, LabelMap);
    EXPECT_TRUE(InnerListsOf(AllDots) == expected);
    // A second search appends nothing twice, as the plain one.
    MarkInnerDots(AllDots, LabelMap);
    EXPECT_TRUE(InnerListsOf(AllDots) == expected);
    return inner;
}

// Detection in channel ch at a fixed threshold and the removal of dots
// below removeBelow pixels, whose pixels the dots around take over.
void Detect(const TBitmap &img, int ch, int threshold, int removeBelow)
{
    ResetAnalysis();
    FillThresholdMap(threshold);
    TBitmap overlay = img;
    AllDots = FindDots(img, overlay, LabelMap, ThresholdMap, ch, MinObjSize, 0, 0, TRect{0, 0, img.Width(), img.Height()},
                       false);
    AllDots = RemoveSmallDots(AllDots, LabelMap, removeBelow);
}

class EquivalenceEnclosed : public testlevels::LevelTest {};

// The smoothed separations of a dense four-colour print, as the 4Color page
// detects them: the paper around the dots is one dot over the whole frame.
TEST_P(EquivalenceEnclosed, SeparationsOfAPrint)
{
    // (The separations are the same at every level: made once.)
    static const std::vector<TBitmap> smoothed = [] {
        testsupport::CmykPrintLayout layout;
        const double cmyk[4] = {65, 55, 35, 15};
        std::copy(std::begin(cmyk), std::end(cmyk), layout.coverage);
        layout.blur = 1;
        layout.noise = 3;
        const TBitmap print = testsupport::MakeCmykPrint(800, 600, layout);
        std::vector<TBitmap> s;
        for (int ink = 0; ink <= 3; ++ink) {
            TBitmap separated(print), smooth(print);
            double o1, o2, o3;
            SeparateInkChannel(print, separated, InkGains, ink, 0, false, o1, o2, o3);
            Smooth3x3(separated, smooth);
            s.push_back(smooth);
        }
        return s;
    }();
    size_t inner = 0;
    for (int ink = 0; ink <= 3; ++ink) {
        SCOPED_TRACE(ink);
        Detect(smoothed[size_t(ink)], ink <= 2 ? ink : 0, 128, 2 * MinObjSize);
        inner += ExpectSameEnclosed(0);
    }
    EXPECT_GE(inner, 60u);
    ResetAnalysis();
}

// Square rings around holes that hold a dot each, at several sizes, with
// specks too small to stay inside the holes and on the rings: dots enclosed
// two deep, and rings and holes that take over the specks' pixels.
TEST_P(EquivalenceEnclosed, RingsHolesAndSpecks)
{
    std::mt19937 rng(5);
    TBitmap img = testimg::Grey(ImageWidth, ImageHeight, 230);
    for (int cy = 40, row = 0; cy + 40 < ImageHeight; cy += 90, ++row)
        for (int cx = 40; cx + 40 < ImageWidth; cx += 90) {
            const int outer = 24 + (cx / 90 + row) % 4 * 4, hole = outer - 8, dot = hole / 2;
            for (int y = cy - outer; y <= cy + outer; ++y)
                for (int x = cx - outer; x <= cx + outer; ++x) {
                    const int d = std::max(std::abs(x - cx), std::abs(y - cy));
                    testimg::SetGrey(img, x, y, d > hole ? 20 : d > dot ? 230 : 20);
                }
        }
    // The draws are sequenced: as arguments of one call their order would be
    // the compiler's choice, and the specks would land elsewhere with each.
    for (int i = 0; i < 3000; ++i) {
        const int grey = rng() % 2 ? 10 : 250;
        const int y = int(rng() % unsigned(ImageHeight));
        const int x = int(rng() % unsigned(ImageWidth));
        testimg::SetGrey(img, x, y, grey);
    }
    Detect(img, 0, 128, MinObjSize);
    ExpectSameEnclosed(90);
    ResetAnalysis();
}

// Words laid out by hand: owners filled with their number, dots inside
// them, some with words beyond their rectangle (as a dot that took over a
// removed one's pixels), some beside a third number, some lying inside
// several owners at once, some whose number has no dot.
TEST_P(EquivalenceEnclosed, WordsLaidOutByHand)
{
    std::mt19937 rng(11);
    ResetAnalysis();
    testimg::HandDots dots;
    const auto add = [&](TRect r) { return dots.Add(r); };
    auto fill = [&](const TRect &r, int id) {
        for (int x = std::max(r.Left, 0); x <= std::min(r.Right, WordMapWidth - 1); ++x)
            for (int y = std::max(r.Top, 0); y <= std::min(r.Bottom, WordMapHeight - 1); ++y) {
                const bool border = x == r.Left || x == r.Right || y == r.Top || y == r.Bottom;
                LabelMap[x][y] = static_cast<uint16_t>(id | (border ? LabelDarkEdge : 0));
            }
    };
    fill(add(TRect{0, 0, WordMapWidth - 1, WordMapHeight - 1})->Outrect, 2);
    for (int i = 0; i < 80; ++i) {
        const int w = 20 + int(rng() % 120), h = 20 + int(rng() % 100);
        const int x = int(rng() % unsigned(WordMapWidth - w - 2)), y = int(rng() % unsigned(WordMapHeight - h));
        const PDot owner = add(TRect{x, y, x + w, y + h});
        fill(owner->Outrect, owner->ID);
        for (int k = 0; k < 6; ++k) {
            const int iw = 2 + int(rng() % 8), ih = 2 + int(rng() % 8);
            const int ix = x + 2 + int(rng() % unsigned(w - iw - 4)), iy = y + 2 + int(rng() % unsigned(h - ih - 4));
            const PDot inner = add(TRect{ix, iy, ix + iw, iy + ih});
            fill(inner->Outrect, inner->ID);
            switch (rng() % 6) {
            case 0: // a word beyond its rectangle, inside the owner or just outside it
                LabelMap[rng() % 2 ? x + w + 1 : std::min(ix + iw + 1, x + w - 1)][iy] =
                    static_cast<uint16_t>(inner->ID | LabelBrightEdge);
                break;
            case 1: // beside a word of a number without a dot
                LabelMap[ix + 1][iy - 1] = static_cast<uint16_t>(9000 + k);
                break;
            case 2: // its rectangle one column wider than its words
                inner->Outrect.Right += 1;
                break;
            default:
                break;
            }
        }
    }
    AllDots = dots.Head();
    ExpectSameEnclosed(150);
    AllDots = nullptr; // the dots are the test's own
    ResetAnalysis();
}

} // namespace

KAVR_AT_EVERY_LEVEL(EquivalenceEnclosed);
