// A laser check and a plate check as the operator runs them on the built-in
// device: the report window opened by its key, a material chosen, a panel
// clicked (the main window set up and live), Capture and Analyse in the main
// window, and the result back in the panel with its verdict. The simulated
// camera delivers its frames at its own pace on the pump's fake clock.
#include "ReportFixture.h"

#include "IniLayout.h"
#include "Paths.h"
#include "PdfText.h"
#include "Settings.h"
#include "TextFiles.h"

#include "Pump.h"
#include "SimCamera.h"
#include "SimDevice.h"
#include "VCap.h"
#include "mymath.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineSeries>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

namespace {


class ReportEndToEnd : public ReportFixture {
protected:
    std::shared_ptr<SimCameraProvider> sim = std::make_shared<SimCameraProvider>();
    // The film under the head: 30 % dots (FILM POS shows 30 %), 150 L/Inch.
    static constexpr double kArea = 0.30, kPeriod = 100, kAngle = 15;

    void SetUp() override
    {
        ReportFixture::SetUp();
        Mat laser{QStringLiteral("Film L"), QStringLiteral("031")};
        laser.lpType = 2; // FILM POS
        laser.ld50 = 100 * kArea;
        laser.ld50Tol = 3;
        laser.lScreen = 59.1; // L/cm, shown in L/Inch
        laser.lScreenTol = 1.0;
        addMaterial(laser);
        Mat plate{QStringLiteral("Plate Q"), QStringLiteral("032")};
        plate.ptIndex = 1;
        plate.pd0 = 100 * kArea;
        plate.pd0Tol = 50; // any plausible dot area passes
        addMaterial(plate);

        sim->Settings()->scene = testsupport::HalftoneScene(kArea, kPeriod, kAngle);
        startOnLiveSimCamera(sim);
        FrmMain->Units = 1;
        dialogs.clear();
    }
    void TearDown() override
    {
        ReportFixture::TearDown();
        ClearDeviceLists();
    }
    // Capture and Analyse in the main window once the panel made it live.
    void captureAndAnalyse()
    {
        ASSERT_NO_FATAL_FAILURE(captureAndAnalyseLive());
        expectNoBoxShown();
    }
    void editLaser(double ld50, double tol)
    {
        ASSERT_TRUE(table.Locate(QStringLiteral("Name"), QStringLiteral("Film L")));
        table.Edit();
        table.FieldByName(QStringLiteral("LD50")).SetAsFloat(ld50);
        table.FieldByName(QStringLiteral("LD50Tol")).SetAsFloat(tol);
        table.Post();
        FrmReports->MaterialsChanged(); // what the editor calls after an edit
    }
};

TEST_F(ReportEndToEnd, LaserLinearityAndDotLoss)
{
    TFrmMain &m = *FrmMain;
    TFrmReports &r = *FrmReports;
    Q_EMIT m.findChild<QShortcut *>(QStringLiteral("LaserCheckReport1Key"))->activated();
    ASSERT_TRUE(r.isVisible());
    choose(r.MaterialCombo, QStringLiteral("Film L"));
    QTest::mouseClick(r.Patch50Img, Qt::LeftButton);
    EXPECT_TRUE(r.isHidden());
    EXPECT_FALSE(m.ReportImg->isHidden());
    EXPECT_EQ(m.PlateTypeTrans->currentIndex(), 6);
    ASSERT_NO_FATAL_FAILURE(captureAndAnalyse());

    // The result in the 50 % panel, the window back.
    EXPECT_TRUE(r.isVisible());
    EXPECT_TRUE(m.ReportImg->isHidden());
    EXPECT_EQ(r.DotAreaResult->text(), m.DotAreaResult->text());
    EXPECT_EQ(r.LcmResult->text(), m.LcmResult->text());
    EXPECT_NEAR(ParseValueText(r.DotAreaResult->text()), 100 * kArea, 1.5);
    EXPECT_EQ(r.Patch50Img->Picture.Width(), 320);
    EXPECT_EQ(r.LLinImg.Width(), 1280);
    // Target 30 +- 3: within; 59.1 +- 1.0 L/cm is 150.1 +- 2.5 L/Inch: within.
    EXPECT_EQ(icon(r.LDotOTImg), 1);
    EXPECT_EQ(r.CheckTol[1], TolWithin);
    EXPECT_EQ(icon(r.LScreenOTImg), 1);
    EXPECT_EQ(r.CheckTol[2], TolWithin);
    // The editor moves the target 10 up (tolerance 2): outside.
    editLaser(100 * kArea + 10, 2);
    EXPECT_EQ(icon(r.LDotOTImg), 3);
    EXPECT_EQ(r.CheckTol[1], TolOutside);
    // The measured value copied as the target with tolerance 0: at the tolerance.
    editLaser(ParseValueText(m.DotAreaResult->text()), 0);
    EXPECT_EQ(icon(r.LDotOTImg), 2);
    EXPECT_EQ(r.CheckTol[1], TolAt);

    // The plate check: F11, a plate material, the dot-loss panel, Analyse.
    Q_EMIT m.findChild<QShortcut *>(QStringLiteral("Platecheckreport1Key"))->activated();
    choose(r.MaterialCombo2, QStringLiteral("Plate Q"));
    QTest::mouseClick(r.DotLossImg, Qt::LeftButton);
    EXPECT_EQ(r.ispix, 0);
    EXPECT_EQ(m.PlateTypeTrans->currentIndex(), 1);
    ASSERT_NO_FATAL_FAILURE(captureAndAnalyse());
    EXPECT_TRUE(r.isVisible());
    EXPECT_EQ(r.DLDotAreaRes->text(), m.DotAreaResult->text());
    EXPECT_EQ(r.DLType->text(), m.PlateTypeTrans->currentText());
    EXPECT_EQ(r.CheckTol[5], TolWithin);
    EXPECT_EQ(icon(r.DotOTImg), 1);
    EXPECT_EQ(r.PLinImg.Width(), 1280);
}

// The laser check archived: the 50 % panel measured on the simulated device,
// then "P&DF +/-" with XML output writes the report, its bitmap, the history
// line and both XML files.
TEST_F(ReportEndToEnd, LaserCheckArchivedWithXml)
{
    TFrmMain &m = *FrmMain;
    TFrmReports &r = *FrmReports;
    ini::VOZAZUZEV::XMLFile.Write(dir.iniPath(), true);
    FrmSettings->XMLHotFolderOutput->setText(QStringLiteral("HOT"));
    FrmSettings->PreviewReport->setChecked(false);
    Q_EMIT m.findChild<QShortcut *>(QStringLiteral("LaserCheckReport1Key"))->activated();
    choose(r.MaterialCombo, QStringLiteral("Film L"));
    QTest::mouseClick(r.Patch50Img, Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(captureAndAnalyse());
    ASSERT_TRUE(r.isVisible());
    ASSERT_TRUE(r.PDFInternbtn->isEnabled());
    dialogs.clear();
    r.PDFInternbtn->click();
    EXPECT_TRUE(dialogs.messages().empty());

    const QString pdf = r.LastReport;
    ASSERT_TRUE(pdf.startsWith(dir.filePath(QStringLiteral("Reports/NLASERCHECK/LC")))) << pdf.toStdString();
    const QString stamp = ExtractFileName(pdf).mid(2, 15);
    EXPECT_TRUE(testsupport::PdfText(pdf).contains(r.DotAreaResult->text()));
    EXPECT_TRUE(testsupport::PdfText(pdf).contains(QStringLiteral("Film L")));
    EXPECT_FALSE(testsupport::PdfImages(pdf).empty());
    TBitmap bmp;
    bmp.LoadFromFile(dir.filePath(QStringLiteral("Reports/NLASERCHECK/IMG/LC") + stamp + QStringLiteral(".bmp")));
    EXPECT_EQ(bmp.Width(), r.LLinImg.Width());
    QStringList lines;
    ASSERT_TRUE(plat::ReadTextLines(dir.filePath(QStringLiteral("Reports/NLASERCHECK/LC.txt")), lines));
    ASSERT_EQ(lines.size(), 1);
    const QStringList f = lines[0].split(QLatin1Char('\t'));
    ASSERT_EQ(f.size(), 15); // 14 fields, each followed by TAB
    EXPECT_EQ(f[0], ExtractFileName(pdf));
    EXPECT_EQ(f[2], r.DotAreaResult->text());
    EXPECT_EQ(f[3], r.LcmResult->text());
    EXPECT_EQ(f[8], QStringLiteral("Film L"));
    const QByteArray xml = dir.readFile(QStringLiteral("Reports/NLASERCHECK/LC") + stamp + QStringLiteral(".xml"));
    EXPECT_TRUE(xml.contains("<DOTAREA>" + r.DotAreaResult->text().toUtf8() + "</DOTAREA>"));
    EXPECT_TRUE(xml.contains("<DOTAREATOL>01</DOTAREATOL>"));
    EXPECT_EQ(dir.readFile(QStringLiteral("HOT/KAVR3PRO.xml")), xml);

    // The history draws the archived check as one point, which names its PDF.
    r.Reportspages->setCurrentWidget(r.StatTab);
    r.ToDT->setDateTime(r.ToDT->dateTime().addDays(1));
    r.Drawbtn->click();
    EXPECT_TRUE(dialogs.messages().empty());
    ASSERT_EQ(r.Series1->count(), 1);
    EXPECT_DOUBLE_EQ(r.Series1->at(0).y(), ParseValueText(r.DotAreaResult->text()));
    r.Chart1ClickSeries(r.Series1, 0);
    EXPECT_EQ(r.Fnamelabel->text(), ExtractFileName(pdf));
}

} // namespace
