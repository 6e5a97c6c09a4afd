// The hand-made class of Select and the detection behind it: a dot outlined
// by hand takes its colour from the page's own thresholds (whatever another
// page's analysis left), a detected dot added to the hand-made class by a
// Ctrl click leaves the detection whole when the class is freed, and the
// modes that detect the dots again (line width, multi-line, Select on a page
// not analysed, the focus test) let go of the detection before.
#include "MouseFixture.h"

#include "ImageBuilders.h"
#include "SimScene.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace {

class SelectClasses : public MouseFixture {
protected:
    void SetUp() override
    {
        MouseFixture::SetUp();
        FrmMain->Units = 0;
        film();
    }
    // A positive film of 30 % at 60 pixels, as the Transmission page holds it.
    void film()
    {
        switchTo(FrmMain->TransmissionTab);
        FrmMain->PlateTypeTrans->setCurrentIndex(6);
        SimSceneParams s;
        s.kind = SimSceneKind::Halftone;
        s.dotArea = 0.3;
        s.period = 60;
        s.angleDeg = 15;
        place(testsupport::SceneBitmap(s, false), transmission, 15000, 0);
    }
    // A dot of the current class near the middle and the two of it nearest to it.
    static std::vector<PDot> threeNeighbours()
    {
        std::vector<PDot> dots;
        for (PDotList m = CurrentClass ? CurrentClass->dots : nullptr; m; m = m->next)
            if (m->dots && m->dots->swp.X > 300 && m->dots->swp.X < 980 && m->dots->swp.Y > 250 &&
                m->dots->swp.Y < 770)
                dots.push_back(m->dots);
        if (dots.empty())
            return dots;
        const TPoint c = dots.front()->swp;
        std::stable_sort(dots.begin(), dots.end(), [c](PDot a, PDot b) {
            return std::hypot(a->swp.X - c.X, a->swp.Y - c.Y) < std::hypot(b->swp.X - c.X, b->swp.Y - c.Y);
        });
        dots.resize(std::min<size_t>(dots.size(), 3));
        return dots;
    }
    static double dotArea() { return FrmMain->DotAreaResult->text().remove(QLatin1Char('%')).toDouble(); }
    static int liveDetectedDots()
    {
        int n = 0;
        for (PDot d = AllDots; d; d = d->next)
            n += !d->freed_;
        return n;
    }
};

// The dots clicked and the same dots outlined by hand (a circle through
// three points of each rim) give the class dot area of the clicks: on a page just
// opened (no threshold of any analysis yet) and after a Reflection analysis
// left its threshold behind.
TEST_F(SelectClasses, ADotOutlinedByHandHasTheColourOfTheDotClicked)
{
    FrmMain->AnalysebtnClick(nullptr);
    const std::vector<PDot> dots = threeNeighbours();
    ASSERT_EQ(dots.size(), 3u);
    struct Disc {
        QPoint centre;
        double radius;
    };
    std::vector<Disc> discs;
    for (PDot d : dots)
        discs.push_back({QPoint(d->swp.X, d->swp.Y), std::sqrt((d->fsize + d->fedge) / std::numbers::pi)});

    FrmMain->CalcManbtnClick();
    ASSERT_EQ(FrmMain->MessMode, MANMODE);
    for (const Disc &d : discs)
        click(FrmMain->ImgTrans, d.centre);
    FrmMain->CalcManbtnClick();
    ASSERT_EQ(CurrentClass, ManualClass);
    const double clicked = dotArea();
    ASSERT_GT(clicked, 20);
    ASSERT_LT(clicked, 40);

    const std::map<std::string, std::function<void()>> before = {
        {"a page just opened", [] { FrmMain->GThreshold = 0; }},
        {"after a Reflection analysis",
         [this] {
             switchTo(FrmMain->ReflectionTab);
             FrmMain->PlateTypeTrans->setCurrentIndex(7);
             testsupport::HalftoneLayout h;
             h.area = 70;
             h.period = 20;
             h.ink = RGB(40, 40, 40);
             h.paper = RGB(250, 250, 250);
             place(testsupport::MakeHalftone(1280, 1024, h), reflection, 15000, 1);
             FrmMain->AnalysebtnClick(nullptr);
             film();
         }},
    };
    for (const auto &[name, run] : before) {
        SCOPED_TRACE(name);
        ResetAnalysis();
        run();
        // Select prepares the page it finds not analysed.
        FrmMain->CalcManbtnClick();
        ASSERT_EQ(FrmMain->MessMode, MANMODE);
        for (const Disc &d : discs) {
            const QPoint c = d.centre;
            const int r = int(std::lround(d.radius));
            outline(FrmMain->ImgTrans, {c + QPoint(r, 0), c + QPoint(0, r), c + QPoint(-r, 0)});
        }
        ASSERT_NE(ManualClass, nullptr);
        EXPECT_TRUE(ManualClass->isBlack) << "the film's dots are dark";
        FrmMain->CalcManbtnClick();
        // (The outline's radius is a whole number of pixels: within 3 points;
        // a dot taken for white reads 100 less its share.)
        EXPECT_NEAR(dotArea(), clicked, 3.0);
    }
}

// After Select, a Ctrl click on a detected dot adds it to the hand-made
// class; entering Select again frees that class, and every dot the analysis
// found is still listed and alive.
TEST_F(SelectClasses, FreeingTheHandMadeClassLeavesTheDetectedDots)
{
    FrmMain->AnalysebtnClick(nullptr);
    const std::vector<PDot> dots = threeNeighbours();
    ASSERT_EQ(dots.size(), 3u);
    FrmMain->CalcManbtnClick();
    click(FrmMain->ImgTrans, QPoint(dots[0]->swp.X, dots[0]->swp.Y));
    FrmMain->CalcManbtnClick();
    ASSERT_EQ(CurrentClass, ManualClass);
    PDot added = dots[1];
    ASSERT_NE(added->next, nullptr) << "a dot with dots found after it";
    const int live = liveDetectedDots();

    click(FrmMain->ImgTrans, QPoint(added->swp.X, added->swp.Y), Qt::ControlModifier);
    ASSERT_TRUE(ClassHasDot(added->ID, ManualClass));
    for (PDotList m = ManualClass->dots; m; m = m->next)
        EXPECT_NE(m->dots, added) << "the class owns its dots: a copy of the detected one";

    FrmMain->CalcManbtnClick(); // frees the hand-made class
    EXPECT_EQ(ManualClass, nullptr);
    EXPECT_EQ(liveDetectedDots(), live);
    EXPECT_FALSE(added->freed_);
    EXPECT_FALSE(added->next->freed_);
}

// Each mode that detects the dots again starts from nothing: the earlier
// detection's batch goes back to the pool, and the dots picked from it (the
// FM class, the picked dot) are let go of instead of pointing into it.
TEST_F(SelectClasses, ModesThatDetectAgainLetGoOfTheEarlierDetection)
{
    const std::pair<const char *, std::function<void()>> modes[] = {
        {"line width",
         [] {
             FrmMain->LineWidthbtn->click();
             FrmMain->LineWidthbtn->click();
         }},
        {"multi-line",
         [] {
             FrmMain->CalcMultiLinebtn->click();
             FrmMain->CalcMultiLinebtn->click();
         }},
        {"focus test", [] { FrmMain->FokustestbtnClick(); }},
    };
    for (const auto &[name, run] : modes) {
        SCOPED_TRACE(name);
        FrmMain->AnalysebtnClick(nullptr);
        const int batches = dotpool::ArenaCount();
        for (int i = 0; i < 3; ++i) {
            // Dots of the detection in force, picked as the FM class and the clicks pick them.
            ASSERT_TRUE(AllDots && AllDots->next && AllDots->next->next);
            AltClass = AddDotToClass(AltClass, AllDots->next);
            ClickedDot = AllDots->next->next;
            run();
            EXPECT_EQ(AltClass, nullptr);
            EXPECT_EQ(ClickedDot, nullptr);
            EXPECT_TRUE(Analysed);
            EXPECT_LE(dotpool::ArenaCount(), batches) << "the earlier detections are kept";
        }
    }
}

} // namespace
