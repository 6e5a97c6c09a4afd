// Reports of a real measurement on the simulated device: Preview, Capture and
// Analyse on the Transmission page, then the toolbar's PDF (shown in the
// built-in viewer) and File > Print with its PDF and printer outputs.
#include "../mainwindow/MainWindowFixture.h"

#include "Controls.h"
#include "FixedDate.h"
#include "HelpFrm.h"
#include "PdfText.h"
#include "PrintFrm.h"
#include "Pump.h"
#include "Settings.h"
#include "SimCamera.h"
#include "TestPrinters.h"
#include "VCap.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {


class PrintOnDevice : public SimCameraFixture {
protected:
    testsupport::FixedDate now{2024, 9, 13, 8, 5, 2};

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startOnLiveSimCamera(sim);
    }

    void measureTransmission()
    {
        SimSceneParams s;
        s.kind = SimSceneKind::Halftone;
        s.dotArea = 0.30;
        s.period = 100;
        s.angleDeg = 15;
        s.opaqueDots = true;
        sim->Settings()->scene = s;
        FrmMain->SetActivePage(FrmMain->TransmissionTab);
        FrmMain->ImgPageControlChange(nullptr);
        FrmMain->PlateTypeTrans->setCurrentIndex(1); // Medium Flexo Plates
        FrmMain->PlateTypeTransChange(nullptr);
        ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
        expectNoBoxShown();
        ASSERT_TRUE(Analysed);
        ASSERT_EQ(FrmMain->PlateTypeTrans->currentText(), QStringLiteral("Medium Flexo Plates"));
    }
    QString printFile(const char *name) const { return dir.filePath(QStringLiteral("Reports/PRINT/") + name); }
    // The page's texts: the results, the plate type and (on a PDF report) the caption.
    void expectMeasurement(const QString &file, bool caption = true)
    {
        const QString text = testsupport::PdfText(file);
        ASSERT_FALSE(text.isEmpty()) << file.toStdString();
        ASSERT_TRUE(FrmMain->DotAreaResult->text().contains(QLatin1Char('%'))) << FrmMain->DotAreaResult->text().toStdString();
        ASSERT_FALSE(FrmMain->LcmResult->text().trimmed().isEmpty());
        for (const QString &s : {FrmMain->DotAreaResult->text().trimmed(), FrmMain->LcmResult->text().trimmed(),
                                 FrmMain->PlateTypeTrans->currentText(), caption ? FrmMain->windowTitle() : QString()})
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    }
};

} // namespace

TEST_F(PrintOnDevice, ToolbarPdfAndFilePrint)
{
    ASSERT_NO_FATAL_FAILURE(measureTransmission());
    ASSERT_TRUE(FrmMain->windowTitle().endsWith(QStringLiteral("SIMULATED")));

    // The toolbar's PDF with the preview ticked: written, then shown in the viewer.
    FrmSettings->PreviewReport->setChecked(true);
    QString shown;
    bool viewerVisible = false;
    QTimer::singleShot(0, [&] {
        if (TFrmHelp *v = ShownPDFViewer()) {
            shown = v->LastFname;
            viewerVisible = v->isVisible();
            v->exitbtn->click();
        }
    });
    FrmMain->PDFbtn->click();
    const QString pdf = printFile("20240913_080502.pdf");
    EXPECT_EQ(shown, pdf);
    EXPECT_TRUE(viewerVisible);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    expectMeasurement(pdf);
    EXPECT_EQ(ShownPDFViewer(), nullptr);

    // File > Print: the page's items ticked; PDF and Print both give the page.
    FrmSettings->PreviewReport->setChecked(false);
    now.Set(2024, 9, 13, 8, 6, 0);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    dialogs.PrinterNext(printed);
    std::vector<bool> ticks;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FrmPrint, nullptr);
        ticks = FrmPrint->Ticked();
        FrmPrint->PDFbtn->click();
        FrmPrint->Printbtn->click();
        FrmPrint->exitbtn->click();
    });
    FrmMain->Print1->trigger();
    EXPECT_EQ(FrmPrint, nullptr);
    ASSERT_EQ(ticks.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ticks[size_t(i)], i == 0 || (i >= 4 && i <= 9)) << "item " << i;
    expectMeasurement(printFile("20240913_080600.pdf"));
    expectMeasurement(printed, false);
    EXPECT_TRUE(dialogs.allScriptUsed());
}
