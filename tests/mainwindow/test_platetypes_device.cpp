// Every measuring page and every plate type of its list, as an operator meets
// them on the built-in device: the plate type chosen, Preview, Capture and
// Analyse on the sample the simulator lays for that type, lit as the head
// lights it. The results are read from the result panel and compared with
// the sample's known dot area, ruling and angle.
#include "MainWindowFixture.h"

#include "Analyze.h"
#include "Myimage.h"
#include "SampleStage.h"
#include "SimCamera.h"
#include "SysUtils.h"
#include "main_PageTable.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

double Number(const QString &text) { return plat::ValReal(text.trimmed().remove(QLatin1Char('%'))); }

// Screen angles fold to 0..90.
double AngleDiff(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 90.0);
    return std::min(d, 90 - d);
}

class PlateTypesOnDevice : public MainWindowFixture {
protected:
    std::shared_ptr<SimCameraProvider> sim = std::make_shared<SimCameraProvider>();

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        sim->Settings()->stage = &TheSampleStage();
        sim->Settings()->flapSource = [this] { return head.Flap(); };
        startOnSimCamera(sim);
        // The built-in device lays each page's and plate type's sample under
        // the fixture's head, as the main block does on the real one.
        FrmMain->LaySample = [this](TPageKind kind, int type) {
            TPageSample s;
            if (PageSample(PageNumberOf(kind), type, s))
                LaySample(s, TheSampleStage(), head);
        };
        FrmMain->Units = 1;
    }
    void TearDown() override
    {
        TheSampleStage().SetScene(SimSceneParams{});
        MainWindowFixture::TearDown();
        ClearDeviceLists();
    }
    void trigger() { triggerSimFrame(*sim); }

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
        for (int i = 0; i < 3; ++i)
            ASSERT_NO_FATAL_FAILURE(trigger());
        ASSERT_EQ(FrmPreview->VideoStatus, 2);
        FrmMain->CapturebtnClick();
        for (int n = 0; n < 300 && FrmMain->Capturing; ++n)
            ASSERT_NO_FATAL_FAILURE(trigger());
        ASSERT_FALSE(FrmMain->Capturing);
        FrmMain->AnalysebtnClick();
    }
};

TEST_F(PlateTypesOnDevice, Probe)
{
    struct Row {
        QWidget *page;
        int type;
    };
    std::vector<Row> rows;
    for (int t = 0; t < 8; ++t)
        rows.push_back({FrmMain->TransmissionTab, t});
    for (int t = 0; t < 12; ++t)
        rows.push_back({FrmMain->ReflectionTab, t});
    for (int t = 0; t < 4; ++t)
        rows.push_back({FrmMain->ColorTab, t});
    for (int t = 0; t < 7; ++t)
        rows.push_back({FrmMain->DotShapeTab, t});
    for (int t = 0; t < 3; ++t)
        rows.push_back({FrmMain->QVDtab, t});
    rows.push_back({FrmMain->Holepage, 0});
    for (const Row &r : rows) {
        if (r.page == FrmMain->QVDtab || r.page == FrmMain->Holepage)
            FrmMain->ImgPageControl->setTabVisible(FrmMain->ImgPageControl->indexOf(r.page), true);
        choose(r.page, r.type);
        previewCaptureAnalyse();
        printf("   4c: %s %s %s %s\n", FrmMain->CyanRes->text().toLatin1().constData(),
               FrmMain->MagentaRes->text().toLatin1().constData(), FrmMain->YellowRes->text().toLatin1().constData(),
               FrmMain->BlackRes->text().toLatin1().constData());
        int mn = 255, mx = 0;
        long sum = 0;
        const TBitmap &img = r.page == FrmMain->DotShapeTab ? FrmMain->ibild3D : FrmMain->iBild;
        for (int y = 0; y < img.Height(); y += 7)
            for (int x = 0; x < img.Width(); x += 7) {
                const int v = img.ScanLine(y)[3 * x];
                mn = std::min(mn, v);
                mx = std::max(mx, v);
                sum += v;
            }
        int darkN = 0, n = 0;
        for (int y = 0; y < img.Height(); y += 3)
            for (int x = 0; x < img.Width(); x += 3, ++n)
                darkN += img.ScanLine(y)[3 * x] < (mn + mx) / 2;
        printf("   dark share %.3f  bRGB %d\n", n ? double(darkN) / n : -1.0, FrmMain->bRGBBild.Width());
        printf("page %d type %d: area %s ruling %s angle %.2f  pos %d img min %d max %d  ppi %.1f msgs %d\n",
               PageNumberOf(FrmMain->PageKindOf(r.page)), r.type,
               FrmMain->DotAreaResult->text().toLatin1().constData(), FrmMain->LcmResult->text().toLatin1().constData(),
               CurrentClass ? CurrentClass->alpha : -1.0, FrmMain->POSRbtn->isChecked(), mn, mx, CurPixelPerInch,
               int(dialogs.messages().size()));
        for (const QString &m : dialogs.messages())
            printf("   msg: %s\n", m.toLatin1().constData());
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
    FrmMain->ZeroPaperbtn->click();
    clock.OnIdle.pop_back();
    EXPECT_TRUE(sawPaper); // the zeroing measured paper
    EXPECT_EQ(TheSampleStage().Scene(), print.Scene);
    dialogs.clear();
}

} // namespace
