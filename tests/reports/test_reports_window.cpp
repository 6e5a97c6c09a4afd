// The report window driven as the operator and the main window drive it:
// the openers, materials and their verdicts, the main window's pushes,
// clearing, page switches, the QR selection, the relief group on the
// built-in gauge and the job picture.
#include "ReportFixture.h"

#include "Graphics.h"
#include "IniLayout.h"
#include "Profile.h"
#include "Settings.h"
#include "SysUtils.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>
#include <QTest>

namespace {

class ReportWindow : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        Mat laser{QStringLiteral("Laser A"), QStringLiteral("011")};
        laser.lpType = 2;
        Mat refl{QStringLiteral("Refl R"), QStringLiteral("020")};
        refl.ptIndex = 133;
        startWith({laser, plateMaterial(QStringLiteral("Plate P"), QStringLiteral("017")), refl});
    }
    TFrmReports &r() { return *FrmReports; }
    QWidget *mainPage() { return FrmMain->ImgPageControl->currentWidget(); }
    void clickTab(QWidget *page)
    {
        QTabBar *bar = r().Reportspages->tabBar();
        const int i = r().Reportspages->indexOf(page);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        ASSERT_EQ(r().Reportspages->currentWidget(), page);
    }
};

TEST_F(ReportWindow, OpenersPlaceTheWindowOnTheirPage)
{
    TFrmMain &m = *FrmMain;
    switchToStill(m.ColorTab);
    // The Reports menu is hidden until the first activation: the window owns its keys.
    auto *f10 = m.findChild<QShortcut *>(QStringLiteral("LaserCheckReport1Key"));
    auto *f11 = m.findChild<QShortcut *>(QStringLiteral("Platecheckreport1Key"));
    ASSERT_TRUE(f10 && f11);
    EXPECT_EQ(f10->key(), QKeySequence(Qt::Key_F10));
    EXPECT_EQ(f11->key(), QKeySequence(Qt::Key_F11));
    Q_EMIT f10->activated();
    EXPECT_EQ(r().Reportspages->currentWidget(), r().LaserCheck);
    EXPECT_TRUE(r().isVisible());
    EXPECT_EQ(mainPage(), m.TransmissionTab);
    EXPECT_EQ(m.PlateTypeTrans->currentIndex(), 7);
    // Beside the main window; taller than the screen leaves below that corner, it moves up, whole.
    EXPECT_EQ(r().pos().x(), m.pos().x() + 30);
    EXPECT_TRUE(r().screen()->availableGeometry().contains(r().frameGeometry()));
    EXPECT_TRUE(r().PDFbtn->isEnabled());
    EXPECT_FALSE(r().PDFInternbtn->isEnabled()); // the closing entry is selected
    EXPECT_EQ(r().MaterialCombo->count(), 4);

    // F11 on the Reflection page goes to Transmission, plate type 1; on Dot Shape it stays.
    r().DepthRef = 1.5;
    switchToStill(m.ReflectionTab);
    Q_EMIT f11->activated();
    EXPECT_EQ(r().Reportspages->currentWidget(), r().PlateCheck);
    EXPECT_EQ(mainPage(), m.TransmissionTab);
    EXPECT_EQ(m.PlateTypeTrans->currentIndex(), 1);
    EXPECT_EQ(r().tabpage, m.TransmissionTab);
    EXPECT_EQ(r().DepthRef, 0); // a menu command starts a fresh gauge zero
    switchToStill(m.DotShapeTab);
    m.Platecheckreport1->trigger();
    EXPECT_EQ(mainPage(), m.DotShapeTab);

    m.ReportStatistic1->trigger();
    EXPECT_EQ(r().Reportspages->currentWidget(), r().StatTab);
    EXPECT_TRUE(r().Excelbtn->isEnabled());
    EXPECT_FALSE(r().PDFbtn->isEnabled());

    // Parked: the icon brings it back; an activation keeps the gauge zero.
    r().hide();
    m.ReportImg->show();
    r().DepthRef = 1.5;
    QTest::mouseClick(m.ReportImg, Qt::LeftButton);
    EXPECT_TRUE(r().isVisible());
    EXPECT_TRUE(m.ReportImg->isHidden());
    EXPECT_EQ(r().DepthRef, 1.5);
}

// The pages show whole at the size the window opens with; in a window
// shorter than they are (a tall title bar and a desktop panel on a laptop
// screen leave 680 pixels or less) they scroll, down to their last panel.
TEST_F(ReportWindow, PagesScrollInAShortWindow)
{
    FrmMain->LaserCheckReport1->trigger();
    QCoreApplication::processEvents();
    auto *box = r().findChild<QScrollArea *>(QStringLiteral("ReportsScrollBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->verticalScrollBar()->maximum(), 0);
    r().resize(r().width(), 600);
    QCoreApplication::processEvents();
    ASSERT_EQ(r().height(), 600);
    EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
    box->ensureWidgetVisible(r().KAVR3HRImport);
    const QRect shown(r().KAVR3HRImport->mapTo(box->viewport(), QPoint(0, 0)), r().KAVR3HRImport->size());
    EXPECT_TRUE(box->viewport()->rect().contains(shown));
}

// The brand banner spans the header, also right of its picture's own width.
TEST_F(ReportWindow, BannerSpansTheHeader)
{
    FrmMain->Platecheckreport1->trigger();
    r().resize(1180, 698);
    QCoreApplication::processEvents();
    const QImage shot = r().GradientPanel->grab().toImage();
    ASSERT_GT(shot.width(), 1000);
    // Above the buttons and left of the logo, at 70 % of the width: the gradient, not the window face.
    const QRgb px = shot.pixel(shot.width() * 7 / 10, 2);
    EXPECT_GT(qBlue(px) - qRed(px), 20) << std::hex << px;
    EXPECT_EQ(r().QUELTLogo->geometry().right(), r().GradientPanel->width() - 4);
}

TEST_F(ReportWindow, VerdictsReadTheirPagesMaterial)
{
    TFrmMain &m = *FrmMain;
    m.Units = 1;
    m.LaserCheckReport1->trigger();
    choose(r().MaterialCombo, QStringLiteral("Laser A"));
    EXPECT_EQ(m.PlateTypeTrans->currentIndex(), 6); // LPType 2: FILM POS
    EXPECT_EQ(r().LDotRef->text(), QStringLiteral("50.00% \u00b12.00%"));
    EXPECT_EQ(r().LLcmRef->text(), QStringLiteral("150.1 \u00b12.5"));
    EXPECT_TRUE(r().PDFInternbtn->isEnabled());

    r().ispix = 1;
    r().DotAreaResult->setText(QStringLiteral(" 52.00%"));
    r().LcmResult->setText(QStringLiteral("  149.0"));
    r().CheckTolLaser();
    EXPECT_EQ(icon(r().LDotOTImg), 2);
    EXPECT_EQ(r().CheckTol[1], TolAt);
    EXPECT_EQ(icon(r().LScreenOTImg), 1);
    EXPECT_EQ(r().CheckTol[2], TolWithin);

    // The plate page's material, read by name whatever record another window made current.
    m.Platecheckreport1->trigger();
    choose(r().MaterialCombo2, QStringLiteral("Plate P"));
    ASSERT_TRUE(table.Locate(QStringLiteral("Name"), QStringLiteral("Laser A")));
    r().ispix = 0;
    r().DLDotAreaRes->setText(QStringLiteral(" 49.00%"));
    r().DLLCMRes->setText(QStringLiteral(" --.-"));
    r().CheckTolPlate();
    EXPECT_EQ(r().CheckTol[5], TolWithin);
    EXPECT_EQ(icon(r().DotOTImg), 1);
    EXPECT_EQ(r().CheckTol[6], 0);
    EXPECT_EQ(r().DANRef->text(), QStringLiteral("50.00%"));

    // The closing entry: the targets, icons and bytes go with the material
    // (and "P&DF +/-" with it, on the page whose choice it is).
    r().Reportspages->setCurrentWidget(r().LaserCheck);
    choose(r().MaterialCombo, r().MaterialCombo->itemText(r().MaterialCombo->count() - 1));
    EXPECT_FALSE(r().PDFInternbtn->isEnabled());
    EXPECT_EQ(r().LDotRef->text(), QStringLiteral("--"));
    EXPECT_EQ(r().CheckTol[1], 0);
    EXPECT_EQ(icon(r().LDotOTImg), 0);

    // A reflection material (PTIndex 133): Reflection page, entry 5.
    choose(r().MaterialCombo2, QStringLiteral("Refl R"));
    EXPECT_EQ(mainPage(), m.ReflectionTab);
    EXPECT_EQ(m.PlateTypeTrans->currentIndex(), 5);
    EXPECT_EQ(r().DLType->text(), m.PlateTypeTrans->currentText());
}

TEST_F(ReportWindow, StainAndNominalPatches)
{
    FrmMain->LaserCheckReport1->trigger();
    choose(r().MaterialCombo, QStringLiteral("Laser A"));
    const struct {
        const char *text;
        int icon;
        uint8_t byte;
    } rows[] = {{"1.400", 3, TolOutside}, {"0.500", 1, TolWithin}, {"1.250", 2, TolAt}, {"none", 0, 0},
                {"-.---", 0, 0}};
    for (const auto &row : rows) {
        r().StainRes->setText(QString::fromLatin1(row.text));
        r().CheckTolStain();
        EXPECT_EQ(icon(r().LStainOTImg), row.icon) << row.text;
        EXPECT_EQ(r().CheckTol[0], row.byte) << row.text;
    }
    // The nominal patch label: the input box's text, and its key in the INI.
    dialogs.InputNext(QStringLiteral("40%"));
    r().ispix = 5; // any panel click would change it
    QTest::mouseClick(r().DANRef, Qt::LeftButton);
    EXPECT_EQ(r().DANRef->text(), QStringLiteral("40%"));
    EXPECT_EQ(iniText("VOZAZUZEV", "DANREF"), QStringLiteral("40%"));
    // The label's click is no panel click: the window stays, nothing is armed.
    EXPECT_TRUE(r().isVisible());
    EXPECT_TRUE(FrmMain->ReportImg->isHidden());
    EXPECT_EQ(r().ispix, 5);
}

TEST_F(ReportWindow, HandOverOfTheMainWindow)
{
    TFrmMain &m = *FrmMain;
    m.LaserCheckReport1->trigger();
    switchToStill(m.TransmissionTab);
    m.DotAreaResult->setText(QStringLiteral(" 50.50%"));
    m.LcmResult->setText(QStringLiteral("  150.0"));
    m.ResDotSize->setText(QStringLiteral(" 80.0\u00b5m"));

    // Parked, laser page, FILM NEG: the laser data, the window shown.
    r().ispix = 1;
    r().hide();
    m.ReportImg->show();
    m.PlateTypeTrans->setCurrentIndex(5);
    m.SetLaserCheck();
    EXPECT_EQ(r().DotAreaResult->text(), QStringLiteral(" 50.50%"));
    EXPECT_EQ(r().Patch50PlateTypeLabel->text(), m.PlateTypeTrans->currentText());
    EXPECT_EQ(r().LMinDotType->text(), m.PlateTypeTrans->currentText());
    EXPECT_TRUE(r().isVisible());
    EXPECT_TRUE(m.ReportImg->isHidden());
    EXPECT_EQ(r().Patch50Img->Picture.Width(), 320);
    // The plate check then only shows the window.
    m.SetPlateCheck();
    EXPECT_EQ(r().DLDotAreaRes->text(), QStringLiteral("- - -.-%"));
    // The next laser push after a minimum-dot click goes to that panel.
    r().ispix = 0;
    m.PlateTypeTrans->setCurrentIndex(4);
    m.SetLaserCheck();
    EXPECT_EQ(r().MinDotAreaResult->text(), QStringLiteral(" 50.50%"));

    // A further Transmission type (8 on): the plate data on the laser page too.
    m.PlateTypeTrans->addItem(QStringLiteral("Custom"));
    m.PlateTypeTrans->setCurrentIndex(m.PlateTypeTrans->count() - 1);
    m.SetLaserCheck();
    m.SetPlateCheck();
    EXPECT_EQ(r().DLDotAreaRes->text(), QStringLiteral(" 50.50%"));
    EXPECT_EQ(r().DotDiamRes->text(), QStringLiteral(" 80.0\u00b5m"));
    EXPECT_EQ(r().DLType->text(), QStringLiteral("Custom"));

    // Stain and focus on the laser page.
    m.StainRes->setText(QStringLiteral("0.120"));
    m.ResLineWidth->setText(QStringLiteral(" 20.1\u00b5m"));
    m.SetStainCheck();
    m.SetFocusTestCheck();
    EXPECT_EQ(r().StainRes->text(), QStringLiteral("0.120"));
    EXPECT_EQ(r().StainImg->Picture.Width(), 320);
    EXPECT_EQ(r().ResFocusLine->text(), QStringLiteral(" 20.1\u00b5m"));

    // Plate page: type 7 hands nothing over but shows the window; the minimum dot goes in.
    m.Platecheckreport1->trigger();
    switchToStill(m.TransmissionTab);
    m.PlateTypeTrans->setCurrentIndex(7);
    r().hide();
    m.ReportImg->show();
    r().DLDotAreaRes->setText(QStringLiteral("--.-"));
    m.SetPlateCheck();
    EXPECT_EQ(r().DLDotAreaRes->text(), QStringLiteral("--.-"));
    EXPECT_TRUE(r().isVisible());
    m.ResAlpha3D->setText(QStringLiteral(" 3"));
    m.SetMinDotCheck();
    EXPECT_EQ(r().DotStructureIndex->text(), QStringLiteral(" 3"));
    EXPECT_EQ(r().DSType->text(), m.PlateType3DCombo->currentText());

    // A push whose panel is hidden (the patch count changed after its click)
    // fills that panel and leaves the shown ones alone.
    ASSERT_TRUE(r().TDotLoss->isHidden()); // USE3PATCHES 2
    r().DLDotAreaRes->setText(QStringLiteral(" 49.00%"));
    m.DotAreaResult->setText(QStringLiteral(" 50.50%"));
    r().ispix = 2;
    m.PlateTypeTrans->setCurrentIndex(2);
    m.SetPlateCheck();
    EXPECT_EQ(r().TDLAreaRes->text(), QStringLiteral(" 50.50%"));
    EXPECT_EQ(r().DLDotAreaRes->text(), QStringLiteral(" 49.00%"));
    EXPECT_EQ(r().ispix, 2);
}

TEST_F(ReportWindow, ClearingKeepsTheOtherPagesVerdicts)
{
    FrmMain->Platecheckreport1->trigger();
    choose(r().MaterialCombo2, QStringLiteral("Plate P"));
    r().ispix = 0;
    r().DLDotAreaRes->setText(QStringLiteral(" 49.00%"));
    r().CheckTolPlate();
    ASSERT_EQ(r().CheckTol[5], TolWithin);
    r().CheckTol[1] = TolOutside;
    r().Reportspages->setCurrentWidget(r().LaserCheck);
    QFile::remove(dir.path() + QStringLiteral("/empty.bmp")); // a missing placeholder: white
    r().Clearbtn->click();
    EXPECT_EQ(r().CheckTol[1], 0);
    EXPECT_EQ(r().CheckTol[5], TolWithin);
    EXPECT_EQ(r().DotAreaResult->text(), QStringLiteral(" --.-"));
    EXPECT_EQ(r().StainRes->text(), QStringLiteral("-.---"));
    ASSERT_FALSE(r().Patch50Img->Picture.Empty());
    EXPECT_EQ(r().Patch50Img->Picture.ScanLine(10)[30], 255);

    r().Reportspages->setCurrentWidget(r().PlateCheck);
    r().MyJobImg = TBitmap(10, 8);
    r().P100_Edit->setText(QStringLiteral("1.000"));
    r().Clearbtn->click();
    EXPECT_TRUE(r().MyJobImg.Empty());
    EXPECT_EQ(r().DLDotAreaRes->text(), QStringLiteral("--.-"));
    EXPECT_EQ(r().P100_Edit->text(), QString());
    EXPECT_EQ(r().MinDotLeft->Picture.Width(), 200);
    // The Statistics page: nothing.
    r().Reportspages->setCurrentWidget(r().StatTab);
    r().DotAreaResult->setText(QStringLiteral("x"));
    r().Clearbtn->click();
    EXPECT_EQ(r().DotAreaResult->text(), QStringLiteral("x"));
}

TEST_F(ReportWindow, PageSwitchKeepsTheChoicesAndNoStandardsFileSteersIt)
{
    TFrmMain &m = *FrmMain;
    m.ReportStatistic1->trigger();
    switchToStill(m.Holepage);
    clickTab(r().PlateCheck);
    EXPECT_EQ(mainPage(), m.TransmissionTab);
    EXPECT_LE(m.PlateTypeTrans->currentIndex(), 3);
    EXPECT_EQ(r().MaterialCombo2->currentIndex(), r().MaterialCombo2->count() - 1); // no material chosen yet
    EXPECT_FALSE(r().Excelbtn->isEnabled());

    clickTab(r().LaserCheck);
    EXPECT_EQ(mainPage(), m.TransmissionTab);
    EXPECT_EQ(m.PlateTypeTrans->currentIndex(), 4); // no laser material: entry 4
    choose(r().MaterialCombo, QStringLiteral("Laser A"));
    clickTab(r().StatTab);
    clickTab(r().LaserCheck);
    EXPECT_EQ(r().MaterialCombo->currentText(), QStringLiteral("Laser A")); // the choice is kept
    EXPECT_EQ(m.PlateTypeTrans->currentIndex(), 6); // Laser A, LPType 2

    // A standards file beside the program steers nothing: the standards are
    // imported into the material table, and the plate page measures on the
    // chosen material's set-up (none chosen: Transmission, entry 1 to 3).
    dir.writeFile(QStringLiteral("Reports/NREFERENCE.TXT"),
                  "v3.0.1.0\r\nStd\t1\t150\t20\t5000\t200\t200\t50\t591\t20\t\t133\t4800\t300\t4700\t300\t1000\t200\t"
                  "591\t20\t1140\t1120\t1110\t700\t25\tREF1\t40\t120\t\r\n");
    clickTab(r().PlateCheck);
    EXPECT_EQ(mainPage(), m.TransmissionTab);
    EXPECT_LE(m.PlateTypeTrans->currentIndex(), 3);
    EXPECT_NE(r().Trocknunglabel->text(), QStringLiteral("UNDER-CUT"));

    clickTab(r().DataTAb);
    EXPECT_TRUE(r().Excelbtn->isEnabled());
    EXPECT_FALSE(r().PDFbtn->isEnabled());
}

TEST_F(ReportWindow, QRCodeSelectsTheMaterial)
{
    TFrmMain &m = *FrmMain;
    m.Platecheckreport1->trigger();
    // Not on stand-by: nothing.
    r().HandleQRCode(QStringLiteral("ABCDEFGHIJKLMN017\r\n"));
    EXPECT_EQ(r().JobIDEdit->text(), QString());

    r().QRCodebtn->show();
    r().QRCodebtn->click();
    EXPECT_TRUE(m.isqrCode);
    EXPECT_FALSE(m.ReportImg->isHidden());
    EXPECT_TRUE(r().isHidden());
    r().HandleQRCode(QStringLiteral("ABCDEFGHIJKLMN017\r\n"));
    EXPECT_TRUE(r().isVisible());
    EXPECT_EQ(r().MaterialCombo2->currentText(), QStringLiteral("Plate P"));
    EXPECT_EQ(r().JobIDEdit->text(), QStringLiteral("ABCDEFGHIJKLMN"));

    // A code the table does not hold changes nothing beyond showing the window.
    m.ReportImg->show();
    r().HandleQRCode(QStringLiteral("JOB999\r\n"));
    EXPECT_EQ(r().JobIDEdit->text(), QStringLiteral("ABCDEFGHIJKLMN"));
    EXPECT_TRUE(dialogs.messages().empty());

    // The editor pads a short job ID to its 14 places: the blanks are no part of it.
    m.ReportImg->show();
    r().HandleQRCode(QStringLiteral("AB123         017\r\n"));
    EXPECT_EQ(r().JobIDEdit->text(), QStringLiteral("AB123"));
}

// A scanned code whose updated reference waits in the input hot folder: the
// update is imported first, so the new name and targets are selected.
TEST_F(ReportWindow, QRCodeImportsItsUpdateFirst)
{
    TFrmMain &m = *FrmMain;
    m.Platecheckreport1->trigger();
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("XMLIN"))));
    FrmSettings->XMLHotFolderInput->setText(dir.filePath(QStringLiteral("XMLIN")));
    dir.writeFile(QStringLiteral("XMLIN/REF_017.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<REFERENCE><PLATENAME>Plate P2</PLATENAME>"
                  "<DOTAREA0><TARGET>55</TARGET></DOTAREA0></REFERENCE>\r\n");
    r().QRCodebtn->show();
    r().QRCodebtn->click();
    r().HandleQRCode(QStringLiteral("JOB1017\r\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("XMLIN/REF_017.xml"))));
    EXPECT_EQ(r().MaterialCombo2->currentText(), QStringLiteral("Plate P2"));
    EXPECT_EQ(r().DARef->text(), QStringLiteral("55.00% \u00b12.00%"));
    EXPECT_EQ(r().JobIDEdit->text(), QStringLiteral("JOB1"));
}

// Without the key the report window shows as many patches as the settings dialog says.
TEST_F(ReportWindow, PatchCountWithoutItsKeyIsTheSettingsDialogs)
{
    ASSERT_EQ(GetPrivateProfileString("VOZAZUZEV", "USE3PATCHES", "missing", 255, dir.iniPath()), "missing");
    FrmMain->Platecheckreport1->trigger();
    FrmSettings->LoadDefaults();
    EXPECT_EQ(FrmSettings->Use3Patches->Value(), 2);
    EXPECT_EQ(r().use3patches, FrmSettings->Use3Patches->Value());
    EXPECT_TRUE(r().VDotLoss->isVisibleTo(&r()));
    EXPECT_FALSE(r().TDotLoss->isVisibleTo(&r()));
}

// The structure picture names the test patch: while that panel is hidden the
// click is refused with a word in the header, and nothing is armed.
TEST_F(ReportWindow, AClickForAHiddenPanelIsRefused)
{
    TFrmMain &m = *FrmMain;
    m.Platecheckreport1->trigger();
    ASSERT_TRUE(r().TDotLoss->isHidden()); // two patches
    r().ispix = 0;
    r().DLDotAreaRes->setText(QStringLiteral(" 49.00%"));
    QTest::mouseClick(r().StructImg, Qt::LeftButton);
    EXPECT_TRUE(r().isVisible());
    EXPECT_TRUE(m.ReportImg->isHidden());
    EXPECT_EQ(r().ispix, 0);
    EXPECT_TRUE(r().StatusText->isVisibleTo(&r()));
    EXPECT_TRUE(r().StatusText->text().contains(r().TDotLoss->title())) << r().StatusText->text().toStdString();
    // A push now still goes to the dot loss panel the operator chose before.
    switchToStill(m.TransmissionTab);
    m.DotAreaResult->setText(QStringLiteral(" 50.50%"));
    m.PlateTypeTrans->setCurrentIndex(2);
    m.SetPlateCheck();
    EXPECT_EQ(r().DLDotAreaRes->text(), QStringLiteral(" 50.50%"));
    EXPECT_EQ(r().TDLAreaRes->text(), QStringLiteral("- - -.-%"));

    // With three patches the same click measures the test patch; the word goes.
    setIni("VOZAZUZEV", "USE3PATCHES", QStringLiteral("3"));
    r().FormActivate();
    QTest::mouseClick(r().StructImg, Qt::LeftButton);
    EXPECT_EQ(r().ispix, 2);
    EXPECT_TRUE(r().isHidden());
    EXPECT_FALSE(m.ReportImg->isHidden());
    EXPECT_TRUE(r().StatusText->isHidden());
}

TEST_F(ReportWindow, PanelClicksSetUpTheMainWindow)
{
    TFrmMain &m = *FrmMain;
    m.LaserCheckReport1->trigger();
    r().ispix = 5;
    QTest::mouseClick(r().LaserPower, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(r().ispix, 5); // the stain panel leaves it
    EXPECT_EQ(m.PlateTypeTrans->currentIndex(), 7);
    EXPECT_TRUE(r().isHidden());
    EXPECT_FALSE(m.ReportImg->isHidden());
    QTest::mouseClick(r().LaserMinDotImg, Qt::LeftButton);
    EXPECT_EQ(r().ispix, 0);
    EXPECT_EQ(m.PlateTypeTrans->currentIndex(), 4); // no laser material: entry 4
    QTest::mouseClick(r().LaserLinearity, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(r().ispix, 1);

    // Without a plate material, from the Hole page: back to the remembered page.
    switchToStill(m.Holepage);
    r().DotLossClick(0);
    EXPECT_EQ(mainPage(), r().tabpage);
    // With one: its page and plate type.
    m.Platecheckreport1->trigger();
    choose(r().MaterialCombo2, QStringLiteral("Refl R"));
    switchToStill(m.TransmissionTab);
    QTest::mouseClick(r().DotLossImg, Qt::LeftButton);
    EXPECT_EQ(r().ispix, 0);
    EXPECT_EQ(mainPage(), m.ReflectionTab);
    EXPECT_EQ(m.PlateTypeTrans->currentIndex(), 5);
    r().MinDotClick();
    EXPECT_EQ(mainPage(), m.DotShapeTab);
}

TEST_F(ReportWindow, ReliefGroupReadsTheGauge)
{
    TFrmMain &m = *FrmMain;
    m.Units = 0;
    m.Platecheckreport1->trigger();
    choose(r().MaterialCombo2, QStringLiteral("Plate P"));
    gaugeSim->SetMillimetres(1.000);
    r().ZeroMessuhrbtn->click();
    EXPECT_DOUBLE_EQ(r().DepthRef, 1.0);
    EXPECT_FALSE(r().ZeroMessuhrbtn->isChecked());
    gaugeSim->SetMillimetres(2.840);
    r().MeasSolid->click();
    EXPECT_EQ(r().P100_Edit->text(), QStringLiteral("1.840"));
    EXPECT_FALSE(r().MeasSolid->isChecked());
    gaugeSim->SetMillimetres(1.000);
    r().DIReliefbtn->click();
    EXPECT_EQ(r().ReliefdepthEdit->text(), QStringLiteral("1.840"));
    gaugeSim->SetMillimetres(2.780);
    QTest::mouseClick(r().D50Label, Qt::LeftButton);
    EXPECT_EQ(r().P50_Edit->text(), QStringLiteral("-0.060"));
    // Within the material's targets: white; a 50 % dot far off: red.
    EXPECT_FALSE(r().P100_Edit->styleSheet().contains(QStringLiteral("red")));
    gaugeSim->SetMillimetres(2.500);
    r().Mess50->click();
    EXPECT_TRUE(r().P50_Edit->styleSheet().contains(QStringLiteral("red")));

    // A silent gauge: the edits and the zero stay, the buttons come up.
    gaugeSim->ReplyMode = GaugeSimulator::Mode::Silent;
    r().ZeroMessuhrbtn->click();
    EXPECT_DOUBLE_EQ(r().DepthRef, 1.0);
    r().MeasSolid->click();
    EXPECT_EQ(r().P100_Edit->text(), QStringLiteral("1.840"));
    EXPECT_FALSE(r().MeasSolid->isChecked());
}

// The chosen material, its targets and the verdicts go together: a menu
// opener and a tab click keep them; the closing entry, or a material the
// table no longer holds, takes targets, icons, bytes and P&DF +/- with it.
TEST_F(ReportWindow, MaterialTargetsAndVerdictsChangeTogether)
{
    TFrmMain &m = *FrmMain;
    m.Platecheckreport1->trigger();
    choose(r().MaterialCombo2, QStringLiteral("Plate P"));
    r().ispix = 0;
    r().DLDotAreaRes->setText(QStringLiteral(" 49.00%"));
    r().CheckTolPlate();
    ASSERT_EQ(r().CheckTol[5], TolWithin);
    const QString target = r().DARef->text();
    ASSERT_EQ(target, QStringLiteral("48.00% \u00b12.00%"));

    m.Platecheckreport1->trigger(); // the menu again: the lists are read anew
    clickTab(r().LaserCheck);
    clickTab(r().PlateCheck);
    EXPECT_EQ(r().MaterialCombo2->currentText(), QStringLiteral("Plate P"));
    EXPECT_EQ(r().DARef->text(), target);
    EXPECT_EQ(r().CheckTol[5], TolWithin);
    EXPECT_TRUE(r().PDFInternbtn->isEnabled());
    EXPECT_EQ(r().Checks().Plate.Material.XmlName, QStringLiteral("Plate P"));

    // The closing entry.
    choose(r().MaterialCombo2, r().MaterialCombo2->itemText(r().MaterialCombo2->count() - 1));
    EXPECT_EQ(r().DARef->text(), QStringLiteral("--"));
    EXPECT_EQ(r().RL100->text(), QStringLiteral("--"));
    EXPECT_EQ(r().CheckTol[5], 0);
    EXPECT_EQ(icon(r().DotOTImg), 0);
    EXPECT_FALSE(r().PDFInternbtn->isEnabled());
    EXPECT_EQ(r().Checks().Plate.Material.XmlName, QStringLiteral("NONE"));

    // A material the table no longer holds leaves with its verdicts at the next reading of the lists.
    choose(r().MaterialCombo2, QStringLiteral("Plate P"));
    r().CheckTolPlate();
    ASSERT_EQ(r().CheckTol[5], TolWithin);
    ASSERT_TRUE(table.Locate(QStringLiteral("Name"), QStringLiteral("Plate P")));
    table.Delete();
    m.Platecheckreport1->trigger();
    EXPECT_EQ(r().MaterialCombo2->currentIndex(), r().MaterialCombo2->count() - 1);
    EXPECT_EQ(r().DARef->text(), QStringLiteral("--"));
    EXPECT_EQ(r().CheckTol[5], 0);
    EXPECT_FALSE(r().PDFInternbtn->isEnabled());
}

// What the operator typed into a page stays through tab clicks, which set the
// main window up for the page's material again; a change of the material
// brings the record's values.
TEST_F(ReportWindow, TypedValuesStayUntilTheMaterialChanges)
{
    ASSERT_TRUE(table.Locate(QStringLiteral("Name"), QStringLiteral("Laser A")));
    table.Edit();
    table.FieldByName(QStringLiteral("WATT")).SetAsString(QStringLiteral("10 W"));
    table.FieldByName(QStringLiteral("RPM")).SetAsString(QStringLiteral("300"));
    table.Post();
    TFrmMain &m = *FrmMain;
    m.LaserCheckReport1->trigger();
    choose(r().MaterialCombo, QStringLiteral("Laser A"));
    ASSERT_EQ(r().WattEdit->text(), QStringLiteral("10 W"));
    r().WattEdit->setText(QStringLiteral("25 W"));
    r().RPMEdit->setText(QStringLiteral("500"));
    choose(r().MaterialCombo2, QStringLiteral("Plate P"));
    ASSERT_EQ(r().DANRef->text(), QStringLiteral("50.00%"));
    dialogs.InputNext(QStringLiteral("45%"));
    QTest::mouseClick(r().DANRef, Qt::LeftButton);
    ASSERT_EQ(r().DANRef->text(), QStringLiteral("45%"));

    for (QWidget *tab : {r().PlateCheck, r().LaserCheck, r().StatTab, r().PlateCheck, r().LaserCheck}) {
        clickTab(tab);
        EXPECT_EQ(r().WattEdit->text(), QStringLiteral("25 W"));
        EXPECT_EQ(r().RPMEdit->text(), QStringLiteral("500"));
        EXPECT_EQ(r().DANRef->text(), QStringLiteral("45%"));
    }
    // The page's set-up is the material's all the same (Laser A: entry 6).
    EXPECT_EQ(m.PlateTypeTrans->currentIndex(), 6);
    const TReportChecks c = r().Checks();
    EXPECT_EQ(c.Laser.Power, QStringLiteral("25 W"));
    EXPECT_EQ(c.Laser.Speed, QStringLiteral("500"));
    EXPECT_EQ(c.Plate.Patch[0].Nominal, QStringLiteral("45%"));

    // Another material, then the first again: the record's values.
    choose(r().MaterialCombo, QStringLiteral("Plate P"));
    choose(r().MaterialCombo, QStringLiteral("Laser A"));
    EXPECT_EQ(r().WattEdit->text(), QStringLiteral("10 W"));
    EXPECT_EQ(r().RPMEdit->text(), QStringLiteral("300"));
    choose(r().MaterialCombo2, QStringLiteral("Refl R"));
    EXPECT_EQ(r().DANRef->text(), QStringLiteral("50.00%"));
}

// "P&DF +/-" serves the page shown: the table losing the other page's
// material leaves it as it is; losing the shown page's disables it.
TEST_F(ReportWindow, ReferencePdfButtonFollowsThePageShown)
{
    struct Case {
        bool laserShown, laserLost;
        bool enabled;
    } cases[] = {{true, false, true}, {false, true, true}, {false, false, false}, {true, true, false}};
    FrmMain->LaserCheckReport1->trigger();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "laser page shown " << c.laserShown << ", laser material lost "
                                        << c.laserLost);
        const QString laser = QStringLiteral("L%1").arg(n), plate = QStringLiteral("P%1").arg(n);
        ++n;
        addMaterial({laser, QStringLiteral("L%1").arg(n)});
        addMaterial(plateMaterial(plate, QStringLiteral("P%1").arg(n)));
        r().MaterialsChanged();
        clickTab(r().LaserCheck);
        choose(r().MaterialCombo, laser);
        clickTab(r().PlateCheck);
        choose(r().MaterialCombo2, plate);
        clickTab(c.laserShown ? r().LaserCheck : r().PlateCheck);
        ASSERT_TRUE(r().PDFInternbtn->isEnabled());
        ASSERT_TRUE(table.Locate(QStringLiteral("Name"), c.laserLost ? laser : plate));
        table.Delete();
        r().MaterialsChanged();
        EXPECT_EQ(r().PDFInternbtn->isEnabled(), c.enabled);
    }
}

// The relief edits are coloured against the material chosen now; a cancelled
// nominal-patch box keeps the material's value; clearing the plate page
// empties every patch's time and plate type.
TEST_F(ReportWindow, ReliefColoursNominalPatchesAndClearing)
{
    TFrmMain &m = *FrmMain;
    m.Units = 0;
    Mat deep{QStringLiteral("Deep"), QStringLiteral("030")};
    deep.r50 = 1.5;
    addMaterial(deep);
    m.Platecheckreport1->trigger();
    gaugeSim->SetMillimetres(1.000);
    r().ZeroMessuhrbtn->click();
    gaugeSim->SetMillimetres(2.500);
    r().Mess50->click();
    ASSERT_EQ(r().P50_Edit->text(), QStringLiteral("1.500"));
    EXPECT_FALSE(r().P50_Edit->styleSheet().contains(QStringLiteral("red"))); // no material: nothing to miss
    choose(r().MaterialCombo2, QStringLiteral("Plate P")); // 50 % target -0.060
    EXPECT_TRUE(r().P50_Edit->styleSheet().contains(QStringLiteral("red")));
    choose(r().MaterialCombo2, QStringLiteral("Deep")); // 50 % target 1.500
    EXPECT_FALSE(r().P50_Edit->styleSheet().contains(QStringLiteral("red")));
    choose(r().MaterialCombo2, QStringLiteral("Plate P"));
    choose(r().MaterialCombo2, r().MaterialCombo2->itemText(r().MaterialCombo2->count() - 1));
    EXPECT_FALSE(r().P50_Edit->styleSheet().contains(QStringLiteral("red")));

    // A cancelled nominal-patch box: the label and its key stay.
    choose(r().MaterialCombo2, QStringLiteral("Plate P"));
    ASSERT_EQ(r().DANRef->text(), QStringLiteral("50.00%"));
    dialogs.CancelNextInput();
    QTest::mouseClick(r().DANRef, Qt::LeftButton);
    EXPECT_EQ(r().DANRef->text(), QStringLiteral("50.00%"));
    EXPECT_EQ(iniText("VOZAZUZEV", "DANREF"), QStringLiteral("?"));

    // Clearing: no patch keeps the time or plate type of a cleared measurement.
    for (QLabel *l : {r().VDLTime, r().TDLTime, r().DLTime})
        l->setText(QStringLiteral("09:15:00"));
    choose(r().MaterialCombo2, r().MaterialCombo2->itemText(r().MaterialCombo2->count() - 1));
    for (QLabel *l : {r().VDLType, r().TDLType, r().DLType})
        l->setText(QStringLiteral("FILM NEG"));
    r().Reportspages->setCurrentWidget(r().PlateCheck);
    r().Clearbtn->click();
    for (QLabel *l : {r().DLTime, r().VDLTime, r().TDLTime, r().DLType, r().VDLType, r().TDLType})
        EXPECT_EQ(l->text(), QStringLiteral("--")) << l->objectName().toStdString();
}

// A ruling keeps the unit it was measured in: the window's activation after
// a units change leaves the unit labels of the values alone, the verdict
// reads the value in its own unit, and the plate history line carries each
// patch's own unit.
TEST_F(ReportWindow, ARulingKeepsItsUnit)
{
    TFrmMain &m = *FrmMain;
    m.Platecheckreport1->trigger();
    choose(r().MaterialCombo2, QStringLiteral("Plate P")); // 59.1 +-1.0 L/cm
    switchToStill(m.TransmissionTab);
    ASSERT_EQ(m.ScreenRulingLabel->text(), QStringLiteral("L/Inch"));
    m.DotAreaResult->setText(QStringLiteral(" 48.50%"));
    m.LcmResult->setText(QStringLiteral("  150.5"));
    r().ispix = 0;
    r().hide();
    m.ReportImg->show();
    m.PlateTypeTrans->setCurrentIndex(1);
    m.SetPlateCheck();
    ASSERT_EQ(r().DLLCMRes->text(), QStringLiteral("  150.5"));
    EXPECT_EQ(r().CheckTol[6], TolWithin); // 150.5 L/Inch is 59.25 L/cm

    // Units to L/cm; the window comes up again.
    m.Units = 0;
    m.SetUnitsText();
    r().FormActivate();
    EXPECT_EQ(r().LcmShadowLabel->text(), QStringLiteral("L/Inch"));
    EXPECT_EQ(r().VLcmLabel->text(), QStringLiteral("L/cm")); // no value: the window's unit
    r().CheckTolPlate();
    EXPECT_EQ(r().CheckTol[6], TolWithin);

    r().VDLAreaRes->setText(QStringLiteral("50.0"));
    r().VDLLCMRes->setText(QStringLiteral("60.0"));
    const QStringList fields =
        history::HistoryFields(history::PlateHistoryLine(PlateHistoryOf(r().Checks().Plate, "FC.pdf", "now")));
    EXPECT_EQ(fields[history::fc::DLUnit], QStringLiteral("L/Inch"));
    EXPECT_EQ(fields[history::fc::VUnit], QStringLiteral("L/cm"));
    m.Units = 1;
    m.SetUnitsText();
}

TEST_F(ReportWindow, JobPicture)
{
    TBitmap b(100, 50);
    b.SaveToFile(dir.path() + QStringLiteral("/job.bmp"));
    dialogs.FileNext(dir.path() + QStringLiteral("/job.bmp"));
    r().AddJobImg->click();
    EXPECT_EQ(r().MyJobImg.Width(), 100);
    EXPECT_EQ(r().MyJobImg.Height(), 80);
    // An unreadable file: the error, the old picture kept.
    dir.writeFile(QStringLiteral("bad.jpg"), "not a picture");
    dialogs.FileNext(dir.path() + QStringLiteral("/bad.jpg"));
    EXPECT_THROW(r().AddJobImgClick(), Exception);
    EXPECT_EQ(r().MyJobImg.Height(), 80);
    r().DelJobImg->click();
    EXPECT_EQ(r().MyJobImg.Width(), 150);
    EXPECT_EQ(r().MyJobImg.ScanLine(149)[3 * 149], 255);
}

} // namespace
