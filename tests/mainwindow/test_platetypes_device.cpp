// Every measuring page and every plate type of its list, as an operator meets
// them on the built-in device: the plate type chosen, Preview, Capture and
// Analyse on the sample the simulator lays for that type, lit as the head
// lights it. The results are read from the result panel and compared with
// the sample's known dot area, ruling and angle.
#include "SampleStageFixture.h"

#include "Analyze.h"
#include "Myimage.h"
#include "SampleStage.h"
#include "SimCamera.h"
#include "SimScene_DotShape.h"
#include "Reports.h"
#include "Runtime.h"
#include "Settings.h"
#include "SysUtils.h"
#include "PageTable.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>
#include <functional>

namespace {

double Number(const QString &text) { return plat::ValReal(text.trimmed().remove(QLatin1Char('%'))); }

// Screen angles fold to 0..90.
double AngleDiff(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 90.0);
    return std::min(d, 90 - d);
}

class PlateTypesOnDevice : public SampleStageFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        lookAtTheSampleStage();
        startOnSimCamera(sim);
        // The built-in device lays each page's and plate type's sample under
        // the fixture's head, as the main block does on the real one.
        laySamplesWhenAsked();
        FrmMain->Units = 1;
    }

    // The page by its tab, the plate type by its list, as the operator chooses them.
    void choose(QWidget *page, int type)
    {
        FrmMain->SetActivePage(page);
        FrmMain->ImgPageControlChange(nullptr);
        QComboBox *combo = page == FrmMain->DotShapeTab ? FrmMain->PlateType3DCombo : FrmMain->PlateTypeTrans;
        combo->setCurrentIndex(type);
        ASSERT_EQ(combo->currentIndex(), type);
        FrmMain->PlateTypeTransChange(combo);
        dialogs.clear();
    }
    // F2, F3 and F4: the live picture, a capture (frames until it completes), the analysis.
    void previewCaptureAnalyse()
    {
        FrmMain->PreviewbtnClick();
        ASSERT_NO_FATAL_FAILURE(liveByTrigger());
        ASSERT_NO_FATAL_FAILURE(captureByTrigger());
        FrmMain->AnalysebtnClick();
    }
};

// Share of the picture's pixels (every third in both directions) darker
// than the middle of its grey range, and of those at full white.
struct TPictureShares {
    int min = 255, max = 0;
    double dark = 0, white = 0;
};
TPictureShares Shares(const TBitmap &b)
{
    TPictureShares s;
    for (int y = 0; y < b.Height(); y += 3)
        for (int x = 0; x < b.Width(); x += 3) {
            const int v = b.ScanLine(y)[3 * x];
            s.min = std::min(s.min, v);
            s.max = std::max(s.max, v);
        }
    int n = 0, dark = 0, white = 0;
    for (int y = 0; y < b.Height(); y += 3)
        for (int x = 0; x < b.Width(); x += 3, ++n) {
            const int v = b.ScanLine(y)[3 * x];
            dark += v < (s.min + s.max) / 2;
            white += v == 255;
        }
    s.dark = n ? double(dark) / n : 0;
    s.white = n ? double(white) / n : 0;
    return s;
}

// Every page and every plate type of its list measures the sample the
// built-in device lays for it: Transmission and Reflection their dot area,
// ruling and angle, 4Color the three inks, the other pages a picture that
// shows the sample, neither black nor burnt out.
TEST_F(PlateTypesOnDevice, EveryPlateTypeMeasuresItsSample)
{
    enum class Check { Dots, Stain, Print, Picture, Lines, Holes };
    struct Row {
        QWidget *page;
        int type;
        Check check;
        double tolerance = 1.5; // dot area, in points
    };
    std::vector<Row> rows;
    for (int t = 0; t < 8; ++t)
        rows.push_back({FrmMain->TransmissionTab, t, t == 7 ? Check::Stain : Check::Dots});
    for (int t = 0; t < 12; ++t)
        rows.push_back({FrmMain->ReflectionTab, t, Check::Dots});
    for (int t = 0; t < 4; ++t)
        rows.push_back({FrmMain->ColorTab, t, Check::Print});
    for (int t = 0; t < 7; ++t)
        rows.push_back({FrmMain->DotShapeTab, t, Check::Picture});
    for (int t = 0; t < 3; ++t)
        rows.push_back({FrmMain->QVDtab, t, Check::Lines});
    rows.push_back({FrmMain->Holepage, 0, Check::Holes});

    for (const Row &r : rows) {
        const int page = PageNumberOf(FrmMain->PageKindOf(r.page));
        SCOPED_TRACE(testing::Message() << "page " << page << " plate type " << r.type);
        FrmMain->ImgPageControl->setTabVisible(FrmMain->ImgPageControl->indexOf(r.page), true);
        ASSERT_NO_FATAL_FAILURE(choose(r.page, r.type));
        if (r.check == Check::Stain) {
            // The stain type measures a stain level against a zero, not dots.
            EXPECT_TRUE(FrmMain->Capturebtn->isHidden());
            EXPECT_TRUE(FrmMain->Analysebtn->isHidden());
            EXPECT_FALSE(FrmMain->StainLevelBtn->isHidden());
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
        for (const QString &m : dialogs.messages())
            ADD_FAILURE() << "box shown: " << m.toStdString();
        switch (r.check) {
        case Check::Dots: {
            const TSampleScreen screen = PageSampleScreen(page);
            ASSERT_NE(CurrentClass, nullptr);
            EXPECT_NEAR(Number(FrmMain->DotAreaResult->text()), 100 * screen.Area, r.tolerance);
            const double ruling = CurPixelPerInch / screen.Period; // L/Inch
            EXPECT_NEAR(Number(FrmMain->LcmResult->text()), ruling, 0.005 * ruling);
            EXPECT_LT(AngleDiff(CurrentClass->alpha, screen.Angle), 0.5) << CurrentClass->alpha;
            if (page == 1) {
                // No four-LED series ran: the tags say the capture found no
                // thresholds, rather than carrying picture bytes there.
                uint8_t tr = 1, tg = 1, tb = 1;
                TFrmPreview::GetTHRGB(FrmMain->iBild, tr, tg, tb);
                EXPECT_EQ(tr + tg + tb, 0);
            }
            break;
        }
        case Check::Print: {
            // The print's cyan, magenta and yellow of 40, 30 and 20 %.
            EXPECT_NEAR(Number(FrmMain->CyanRes->text()), 40, 2.5);
            EXPECT_NEAR(Number(FrmMain->MagentaRes->text()), 30, 2.5);
            EXPECT_NEAR(Number(FrmMain->YellowRes->text()), 20, 2.5);
            break;
        }
        // The other pages: the frame the camera took for the capture (before
        // the page's filters) shows the sample, neither black nor burnt out.
        case Check::Picture: {
            // Lit through Preview and Capture as the type's set-up lights it:
            // the 32 degree LED, with two ring LEDs for type 5, the ring
            // alone for the undercut type.
            EXPECT_EQ(head.Light().Mask, r.type == 5 ? 0x1600 : r.type == 6 ? 0x0700 : 0x1000);
            // The dot's side view: its flank against the lit floor.
            const TPictureShares s = Shares(FrmPreview->bmp_cam);
            EXPECT_GT(s.max - s.min, 60) << s.min << ".." << s.max;
            EXPECT_LT(s.white, 0.05);
            // Its flat top reads well above mid-grey at the type's exposure,
            // so the measurement takes it for the bright top it is.
            const SimDotShape dot = SimDotShapeOf(1280, 1024, TheSampleStage().Scene().period);
            int top = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    top += FrmPreview->bmp_cam.ScanLine(int(dot.acrossY) + dy)[3 * (int(dot.depthX) + dx)];
            EXPECT_GT(top / 25, 160);
            break;
        }
        case Check::Lines: {
            const TPictureShares s = Shares(FrmPreview->bmp_cam);
            EXPECT_NEAR(s.dark, 0.25, 0.02);
            EXPECT_LT(s.white, 0.05);
            break;
        }
        case Check::Holes: {
            const TPictureShares s = Shares(FrmPreview->bmp_cam);
            EXPECT_NEAR(1 - s.dark, 0.15, 0.02);
            break;
        }
        case Check::Stain:
            break;
        }
        dialogs.clear();
    }
}

// The picture area shows only the current picture: the live frame, fitted
// into the page, is all the page image shows, also over an analysed picture
// after a page change; what the frame does not cover is not shown.
TEST_F(PlateTypesOnDevice, TheLiveFrameAloneFillsThePageImage)
{
    FrmMain->resize(1075, 788);
    FrmMain->show();
    plat::ProcessMessages();
    choose(FrmMain->TransmissionTab, 6);
    ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
    ASSERT_NE(CurrentClass, nullptr);
    // The analysed picture fills the page image.
    EXPECT_EQ(FrmMain->ImgTrans->pixmap().size(), QSize(1280, 1024));

    for (QWidget *page : {FrmMain->ReflectionTab, FrmMain->TransmissionTab}) {
        choose(page, 6);
        FrmMain->PreviewbtnClick();
        for (int i = 0; i < 3; ++i)
            ASSERT_NO_FATAL_FAILURE(trigger());
        QLabel *image = page == FrmMain->TransmissionTab ? static_cast<QLabel *>(FrmMain->ImgTrans)
                                                         : static_cast<QLabel *>(FrmMain->ImgRefl);
        const QImage shown = image->pixmap().toImage();
        const int w = std::min(FrmMain->ImgPageControl->width() - 20, 1280);
        ASSERT_GT(w, 100);
        EXPECT_EQ(shown.size(), QSize(w, int(std::nearbyint(w * 1024.0 / 1280))));
        EXPECT_EQ(image->size(), shown.size());
        // Its pixels are the live frame's, shrunk: the share of dark pixels
        // is the sample's 30 % (Transmission, black dots) or 40 % (Reflection, dark image).
        int dark = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                dark += qGray(shown.pixel(x, y)) < 100;
        const double share = double(dark) / (shown.width() * shown.height());
        EXPECT_NEAR(share, page == FrmMain->TransmissionTab ? 0.30 : 0.40, 0.04);
    }
}

// Settings > OK over an analysed picture: the result shows in the units
// just chosen and the picture it belongs to stays, though frames keep
// coming; Preview shows them again. Over a live picture the picture runs on.
TEST_F(PlateTypesOnDevice, SettingsKeepThePictureTheResultBelongsTo)
{
    choose(FrmMain->TransmissionTab, 0);
    ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
    const QString result = FrmMain->DotAreaResult->text();
    const QImage analysed = FrmMain->ImgTrans->pixmap().toImage();
    const auto ok = [] {
        QTimer::singleShot(0, FrmSettings, [] {
            FrmSettings->Screenrulinggrp->SetItemIndex(1); // L/Inch
            FrmSettings->okbtn->click();
        });
        FrmMain->Settings1Click();
    };
    ok();
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(trigger());
    EXPECT_EQ(FrmMain->DotAreaResult->text(), result);
    const double ruling = CurPixelPerInch / PageSampleScreen(0).Period;
    EXPECT_NEAR(Number(FrmMain->LcmResult->text()), ruling, 0.005 * ruling);
    EXPECT_TRUE(FrmMain->ImgTrans->pixmap().toImage() == analysed);

    FrmMain->PreviewbtnClick();
    ASSERT_NO_FATAL_FAILURE(liveByTrigger());
    ok();
    ASSERT_NO_FATAL_FAILURE(liveByTrigger());
    EXPECT_FALSE(FrmMain->ImgTrans->pixmap().toImage() == analysed);
}

// A live picture over the analysed one (after another plate type, F10 or
// F11) takes the result with it: panel and class box are empty.
TEST_F(PlateTypesOnDevice, TheLivePictureTakesTheResultWithIt)
{
    const struct {
        const char *what;
        std::function<void()> act;
    } cases[] = {
        {"plate type", [] {
             FrmMain->PlateTypeTrans->setCurrentIndex(1);
             FrmMain->PlateTypeTransChange(FrmMain->PlateTypeTrans);
         }},
        {"F10", [] { FrmMain->LaserCheckReport1->trigger(); }},
        {"F11", [] { FrmMain->Platecheckreport1->trigger(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        choose(FrmMain->TransmissionTab, 0);
        ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
        ASSERT_GT(FrmMain->AlternativeCBox->count(), 0);
        ASSERT_NE(FrmMain->DotAreaResult->text(), "- -.-%");
        c.act();
        ASSERT_NO_FATAL_FAILURE(liveByTrigger());
        EXPECT_EQ(FrmMain->DotAreaResult->text(), "- -.-%");
        EXPECT_EQ(FrmMain->AlternativeCBox->count(), 0);
        EXPECT_EQ(FrmMain->AlternativeCBox->currentText(), "");
        if (FrmReports)
            FrmReports->hide();
        dialogs.clear();
    }
}

// After the 4Color zeroing on paper the page's print lies under the head
// again: the next live frame shows the print, not the paper.
TEST_F(PlateTypesOnDevice, TheZeroingPutsThePrintBack)
{
    bool sawPaper = false;
    clock.OnIdle.push_back([this, &sawPaper] {
        sawPaper = sawPaper || TheSampleStage().Scene().kind == SimSceneKind::Paper;
        if (SimCamera *c = sim->ActiveCamera())
            c->Trigger();
    });
    choose(FrmMain->ColorTab, 0);
    TPageSample print;
    ASSERT_TRUE(PageSample(3, 0, print));
    EXPECT_EQ(TheSampleStage().Scene(), print.Scene);
    // The paper the zeroing measures (the built-in device lays it itself).
    TPageSample paper;
    ASSERT_TRUE(CalibSample(-1, paper));
    TheSampleStage().SetScene(paper.Scene);
    FrmMain->ZeroPaperbtn->click();
    clock.OnIdle.pop_back();
    EXPECT_TRUE(sawPaper); // the zeroing measured paper
    EXPECT_EQ(TheSampleStage().Scene(), print.Scene);
    dialogs.clear();
}

} // namespace
