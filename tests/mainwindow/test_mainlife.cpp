// The main window from creation to exit on the built-in device: INI
// variants at creation, the first activation end to end, placement, closing.
#include "MainWindowFixture.h"

#include "Controls.h"
#include "DateFormats.h"
#include "Graphics.h"
#include "Videology.h"

#include <QAction>
#include <QCheckBox>
#include <QSpinBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

namespace {

class MainStart : public MainWindowFixture {};

TEST_F(MainStart, WithoutAnIniItStartsOnDefaults)
{
    QFile::remove(dir.iniPath());
    // TFrmMain is built directly, without start(), so this test sees only what construction does
    // when no INI file is present.
    FrmMain = new TFrmMain;
    // The whole message list is compared, so missing INI data gives exactly one box. The literal
    // holds a backslash followed by n as two characters, not a line break.
    EXPECT_EQ(dialogs.messages(), std::vector<QString>({dir.iniPath() + QStringLiteral("\\n NOT FOUND!")}));
    EXPECT_EQ(FrmMain->HomeDir, dir.path());
    EXPECT_EQ(FrmMain->Sprache, "English");
    EXPECT_EQ(FrmMain->Units, 1);
    EXPECT_EQ(FrmMain->ScreenRulingLabel->text(), "L/Inch");
    EXPECT_EQ(FrmMain->Selvomm2->text(), "Inch");
    EXPECT_EQ(FrmMain->brand, 3);
    EXPECT_TRUE(FrmMain->onstart);
    EXPECT_EQ(FrmMain->MessMode, DEFAULTMODE);
    // The screening-type icon shows the automatic type from the start.
    ASSERT_EQ(FrmMain->LockScreenRuling, 0);
    // This guard keeps the [0] on the next line from indexing an empty list.
    ASSERT_FALSE(FrmMain->Screeningtypes.isEmpty());
    // The label's pixmap is turned back into a 32-bit QImage so that it can be compared pixel for
    // pixel with the first screening-type image.
    EXPECT_EQ(FrmMain->LockScreenRulingImg->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              FrmMain->Screeningtypes[0]);
    EXPECT_EQ(FrmMain->DensLabel->text(), "D +0.050");
    // The texts come from the language file.
    EXPECT_EQ(FrmMain->Previewbtn->text(), "Preview F2");
    // Before activation, the Hole page's tab shows while QVD and SELVO are hidden. After start(),
    // FirstActivation expects SELVO among the visible tabs.
    EXPECT_EQ(FrmMain->ImgPageControl->currentWidget(), FrmMain->TransmissionTab);
    EXPECT_FALSE(tabShown(FrmMain->QVDtab));
    EXPECT_FALSE(tabShown(FrmMain->Selvotab));
    EXPECT_TRUE(tabShown(FrmMain->Holepage));
}

// Any Units text other than "L/cm" or "L/Inch" gives 2. That value takes the ruling caption from
// L/Inch and the relief captions from mm, so "MIXED" and "anything" behave alike.
TEST_F(MainStart, UnitsTextAndDeviceFile)
{
    struct Case {
        const char *units;
        int expected;
        const char *ruling, *relief;
    };
    const Case cases[] = {{"L/cm", 0, "L/cm", "mm"},
                          {"L/Inch", 1, "L/Inch", "Inch"},
                          {"MIXED", 2, "L/Inch", "mm"},
                          {"anything", 2, "L/Inch", "mm"}};
    for (const Case &c : cases) {
        setIni("KAVR3", "Units", QString::fromLatin1(c.units));
        // A new window is built for each case and destroyed at the end of the iteration, so each
        // one reads the Units value written just before it.
        TFrmMain main;
        EXPECT_EQ(main.Units, c.expected) << c.units;
        EXPECT_EQ(main.ScreenRulingLabel->text(), c.ruling) << c.units;
        EXPECT_EQ(main.ScreenRulingLabel3D->text(), c.ruling) << c.units;
        for (QLabel *l : {main.Selvomm1, main.Selvomm2, main.Selvomm3})
            EXPECT_EQ(l->text(), c.relief) << c.units;
    }
    // A device file that is no longer there is forgotten; one that is, is kept.
    setIni("KAVR3", "SNINI", dir.filePath(QStringLiteral("77KAVR3PRO.INI")));
    {
        // The SNINI path points at a file that does not exist yet. This inner window is destroyed
        // before the file is written, so sn_inifile is checked empty here and kept below.
        TFrmMain main;
        EXPECT_TRUE(main.sn_inifile.isEmpty());
    }
    dir.writeFile(QStringLiteral("77KAVR3PRO.INI"), "[KAVR3]\r\n");
    TFrmMain main;
    EXPECT_EQ(main.sn_inifile, dir.filePath(QStringLiteral("77KAVR3PRO.INI")));
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(MainStart, BadOptionalPicturesAreReportedAndReplaced)
{
    // The four optional pictures fail in different ways: BKRGB0.bmp starts with "BM" and then
    // holds text, Preview3D.bmp and BKRGB.bmp are valid but only 10 x 10, and PLlogo.bmp is 40
    // zero bytes.
    dir.writeFile(QStringLiteral("BKRGB0.bmp"), "BM this is no bitmap");
    TBitmap small(10, 10);
    small.SaveToFile(dir.filePath(QStringLiteral("Preview3D.bmp")));
    small.SaveToFile(dir.filePath(QStringLiteral("BKRGB.bmp")));
    dir.writeFile(QStringLiteral("PLlogo.bmp"), QByteArray(40, '\0'));
    TFrmMain main;
    // Each bad file is named in a box; start-up goes on.
    const std::vector<QString> shown = dialogs.messages();
    // Exactly one box per bad file is expected. The order is not fixed, so each name is then
    // searched for among all the messages.
    ASSERT_EQ(shown.size(), 4u);
    for (const char *name : {"PLlogo.bmp", "Preview3D.bmp", "BKRGB0.bmp", "BKRGB.bmp"})
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                [&](const QString &m) { return m.contains(QLatin1String(name)); }))
            << name;
    EXPECT_TRUE(main.onstart);
    // The working bitmaps keep their sizes; the white reference falls back to white.
    EXPECT_EQ(main.Prev3D.Width(), 500);
    // Prev3D stays at 500 x 500 and bRGBBild at 1280 x 1024, so a picture of the wrong size is
    // turned away, not adopted.
    EXPECT_EQ(main.Prev3D.Height(), 500);
    ASSERT_EQ(main.bRGBBild.Width(), 1280);
    ASSERT_EQ(main.bRGBBild.Height(), 1024);
    // In a row of 3 bytes per pixel, offset 3 * 640 is the first byte of pixel 640 in row 512. A
    // value of 255 there shows the white fallback.
    EXPECT_EQ(main.bRGBBild.ScanLine(512)[3 * 640], 255);
    // The rejected PLlogo.bmp leaves the private label with no pixmap at all.
    EXPECT_TRUE(main.PrivateLabel->pixmap().isNull());
}

TEST_F(MainStart, AGoodWhiteReferenceIsLoaded)
{
    // A grey picture at the full 1280 x 1024 loads with no message. Byte 300 of row 100 is pixel
    // 100, and it reads back as 200.
    TBitmap grey(1280, 1024);
    grey.Image().fill(QColor(200, 200, 200));
    grey.SaveToFile(dir.filePath(QStringLiteral("BKRGB.bmp")));
    TFrmMain main;
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(main.bRGBBild.ScanLine(100)[300], 200);
}

class FirstActivation : public MainWindowFixture {};

// start() runs the first activation on the default INI with the simulated head. These tests see
// the title, the LED command and the tabs that activation leaves.
TEST_F(FirstActivation, OnTheDefaultIniWithTheSimulator)
{
    start();
    EXPECT_EQ(FrmMain->windowTitle(), QStringLiteral("KAVR³PRO v6.2.2.0 SN 01234 VOZAZuzev SIMULATED"));
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(FrmMain->StatusPanel(8), LangMessage(6));
    // This is the same LED command that SwitchTable expects for the Transmission page, the page
    // that activation ends on.
    EXPECT_EQ(lastLedCommand(), "SL00400000");
    // Tabs Transmission to Micro Perforation and SELVO; QVD only for brand 4.
    QTabWidget *pages = FrmMain->ImgPageControl;
    // count() includes hidden tabs, so only the texts of tabs with isTabVisible set are collected.
    QStringList shownTabs;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->isTabVisible(i))
            shownTabs << pages->tabText(i);
    EXPECT_EQ(shownTabs, QStringList({"Transmission", "Reflection", "Dot Shape", "4Color", "Micro Perforation",
                                      "SELVO"}));
    EXPECT_EQ(pages->currentWidget(), FrmMain->TransmissionTab);
    // Combos and menus.
    EXPECT_EQ(FrmMain->PlateTypeTrans->count(), 8);
    EXPECT_EQ(FrmMain->PlateTypeTrans->currentText(), "Medium Flexo Plates");
    EXPECT_EQ(FrmMain->PlateType3DCombo->count(), 0);
    EXPECT_EQ(FrmMain->RGBGroup->currentText(), "BAL");
    EXPECT_EQ(FrmMain->Previewbtn->text(), "Preview F2");
    EXPECT_TRUE(FrmMain->Reports1->menuAction()->isVisible());
    EXPECT_TRUE(FrmMain->LaserCheckReport1->isVisible());
    EXPECT_TRUE(FrmMain->Platecheckreport1->isVisible());
    EXPECT_TRUE(FrmMain->ReportReference1->isVisible());
    EXPECT_FALSE(FrmMain->Printcheckreport1->isVisible());
    EXPECT_TRUE(FrmMain->OffsetSpecial1->isVisible());
    EXPECT_TRUE(FrmMain->CreateQRCodeTIFF1->isVisible());
    EXPECT_TRUE(FrmMain->Tintorra1->isEnabled());
    EXPECT_FALSE(FrmMain->QRCodePanel->isHidden());
    EXPECT_FALSE(FrmReports->QRCodebtn->isHidden());
    EXPECT_FALSE(FrmSettings->QRCodebx->isHidden());
    EXPECT_TRUE(FrmStatistics->StatPageControl->isTabVisible(FrmStatistics->StatPageControl->indexOf(FrmStatistics->PCPage)));
    EXPECT_FALSE(FrmMain->Timer3->isActive());
    EXPECT_EQ(FrmRS->TriggerEdit->value(), 150);
    EXPECT_EQ(plat::FormatSettings().ShortDateFormat, "dd.mm.yyyy");
}

// The output hot folder exists and the input one does not. Both paths must still appear in the
// settings window.
TEST_F(FirstActivation, SettingsShowTheHotFoldersThatExist)
{
    QDir(dir.path()).mkdir(QStringLiteral("out"));
    setIni("VOZAZUZEV", "XMLPATHOUTPUT", dir.filePath(QStringLiteral("out")));
    setIni("VOZAZUZEV", "XMLPATHINPUT", dir.filePath(QStringLiteral("gone")));
    // GDIHandles = 1 is what starts Timer3, which is checked below at a 2000 ms interval.
    setIni("MAIN", "GDIHandles", QStringLiteral("1"));
    start();
    EXPECT_EQ(FrmSettings->XMLHotFolderOutput->text(), dir.filePath(QStringLiteral("out")));
    // One that cannot be reached now stays set (marked), not emptied.
    EXPECT_EQ(FrmSettings->XMLHotFolderInput->text(), dir.filePath(QStringLiteral("gone")));
    // English is the only language file in the folder, so it is the only entry and is selected.
    EXPECT_EQ(FrmSettings->LangFiles->Items(), QStringList({"English"}));
    EXPECT_EQ(FrmSettings->LangFiles->ItemIndex(), 0);
    // The handle-usage display runs every 2 s into status panel 9.
    ASSERT_TRUE(FrmMain->Timer3->isActive());
    EXPECT_EQ(FrmMain->Timer3->interval(), 2000);
    // The slot is called directly, so panel 9 is filled without waiting 2 s.
    FrmMain->Timer3Timer();
    EXPECT_FALSE(FrmMain->StatusPanel(9).isEmpty());
}

TEST_F(FirstActivation, TabsByBrand)
{
    struct Case {
        int brand;
        bool transmission, qvd, selvo, hole;
        const char *qvdCaption;
    };
    // Brands 3 and 7 give the same tabs, because a brand above 6 is read as 0 (see the check on
    // brand below). Brand 6 hides all four pages listed, and only brand 4 shows QVD with its
    // longer caption.
    const Case cases[] = {{3, true, false, true, true, "QVD"},
                          {4, true, true, true, true, "QVD Velmark"},
                          {6, false, false, false, false, "QVD"},
                          {7, true, false, true, true, "QVD"}}; // above 6 counts as 0
    for (const Case &c : cases) {
        setIni("KAVR3", "BRAND", QString::number(c.brand));
        start();
        // For example, BRAND = 7 leaves FrmMain->brand at 0.
        EXPECT_EQ(FrmMain->brand, c.brand > 6 ? 0 : c.brand);
        EXPECT_EQ(tabShown(FrmMain->TransmissionTab), c.transmission) << c.brand;
        EXPECT_EQ(tabShown(FrmMain->QVDtab), c.qvd) << c.brand;
        EXPECT_EQ(tabShown(FrmMain->Selvotab), c.selvo) << c.brand;
        EXPECT_EQ(tabShown(FrmMain->Holepage), c.hole) << c.brand;
        EXPECT_EQ(FrmMain->ImgPageControl->tabText(FrmMain->ImgPageControl->indexOf(FrmMain->QVDtab)), c.qvdCaption);
        // The program still starts on the Transmission page.
        EXPECT_EQ(FrmMain->ImgPageControl->currentWidget(), FrmMain->TransmissionTab);
        // The windows are freed so that the next start() builds new ones that read the new BRAND.
        freeWindows();
    }
}

TEST_F(FirstActivation, Placement)
{
    // The "pulled back" case is built from the screen's width. With a 1920-wide screen, LEFT 1920
    // gives x = 1420, so the 500-wide window ends at the right edge.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char *what;
        int left, top, width, height;
        bool defaultWindow;
        QRect expected;
    };
    const Case cases[] = {
        {"kept", 20, 30, 500, 400, false, QRect(20, 30, 500, 400)},
        {"LEFT 0 becomes 1", 0, 0, 500, 400, false, QRect(1, 1, 500, 400)},
        {"pulled back from the right", screen.width(), 10, 500, 400, false,
         QRect(screen.width() - 500, 10, 500, 400)},
        {"too small", 20, 30, 50, -10, false, QRect(20, 30, 400, 300)},
        {"default window size", 20, 30, 500, 400, true, QRect(0, 0, 0, 0)},
    };
    for (const Case &c : cases) {
        setIni("MAIN", "LEFT", QString::number(c.left));
        setIni("MAIN", "TOP", QString::number(c.top));
        setIni("MAIN", "WIDTH", QString::number(c.width));
        setIni("MAIN", "HEIGHT", QString::number(c.height));
        setIni("KAVR3", "DefaultWindow", c.defaultWindow ? QStringLiteral("1") : QStringLiteral("0"));
        // Each start() reads the five placement keys written just above. With DefaultWindow = 1,
        // the only check is that the stored position is not used.
        start();
        if (c.defaultWindow)
            EXPECT_NE(FrmMain->pos(), QPoint(20, 30)) << c.what;
        else
            EXPECT_EQ(QRect(FrmMain->pos(), FrmMain->size()), c.expected) << c.what;
        freeWindows();
    }
}

TEST_F(FirstActivation, ExitSwitchesTheLedsOffStopsTheCameraAndStoresThePlacement)
{
    start();
    FrmMain->show();
    // A move alone stores nothing. The 130/70 checked below is written by the exit path.
    FrmMain->move(130, 70); // only moved: nothing stored yet
    // This lets the move be delivered before Exit1Click reads the position.
    plat::ProcessMessages();
    // Exit1Click sets closing, hides the window, switches the LEDs off, sets VideoStatus to -1 and
    // writes LEFT, TOP and WIDTH into the INI.
    FrmMain->Exit1Click();
    EXPECT_TRUE(FrmMain->closing);
    EXPECT_TRUE(FrmMain->isHidden());
    // With every window still there, the LEDs are off and the picture stopped.
    EXPECT_EQ(lastLedCommand(), "SL00000000");
    // The head's own LED state is checked as well as the last command sent.
    EXPECT_EQ(head.LedString(), "00000000");
    EXPECT_EQ(FrmPreview->VideoStatus, -1);
    EXPECT_EQ(iniText("MAIN", "LEFT"), "130");
    EXPECT_EQ(iniText("MAIN", "TOP"), "70");
    EXPECT_EQ(iniText("MAIN", "WIDTH"), QString::number(FrmMain->width()));
    // The interface window may go first: freeing the main window then sends nothing.
    const qsizetype sent = headSim->Commands.size();
    // The interface window is freed first. The command count taken before must not grow when the
    // main window is freed afterwards.
    freeOne(FrmRS);
    freeOne(FrmMain);
    EXPECT_EQ(headSim->Commands.size(), sent);
}

TEST_F(FirstActivation, ClosingWaitsForTheCameraOnlySoLong)
{
    start();
    FrmMain->show();
    // CameraIdle is false for the whole of Exit1Click, so the close can only end when the 3000
    // limit runs out.
    FrmMain->CloseWaitMs = 3000;
    CameraIdle = false;
    // This starts true, so a false afterwards proves the queued close query ran and was refused.
    bool secondClose = true;
    // The single shot fires inside the close's wait, which asks to close a second time while the
    // first close is still going.
    QTimer::singleShot(0, FrmMain, [&] { secondClose = FrmMain->FormCloseQuery(); });
    const uint32_t t0 = clock.Peek();
    FrmMain->Exit1Click();
    // CameraIdle is set back only after Exit1Click has returned, so the wait never saw the camera
    // idle.
    CameraIdle = true;
    EXPECT_FALSE(secondClose); // ignored while the first close waits
    EXPECT_TRUE(FrmMain->isHidden());
    // At least the full 3000 passed, but less than 10000, so the wait stopped on its limit.
    EXPECT_GE(clock.Peek() - t0, 3000u);
    EXPECT_LT(clock.Peek() - t0, 10000u);
}

TEST_F(FirstActivation, ACloseDuringStartUpIsCarriedOutAfterIt)
{
    // The windows are created without activation, so the close query below can be queued before
    // FormActivate runs.
    createWindows();
    FrmMain->show();
    bool allowedEarly = true;
    // Runs inside the first activation's serial waits, where waiting for
    // start-up to end would wait on itself.
    QTimer::singleShot(0, FrmMain, [&] { allowedEarly = FrmMain->FormCloseQuery(); });
    // The queued close query runs during this call and returns false. Once activation has ended,
    // onstart is false and the title is set.
    FrmMain->FormActivate();
    EXPECT_FALSE(allowedEarly);
    EXPECT_FALSE(FrmMain->onstart);
    EXPECT_EQ(FrmMain->windowTitle(), QStringLiteral("KAVR³PRO v6.2.2.0 SN 01234 VOZAZuzev SIMULATED"));
    // The refused close is carried out later, so the test waits up to 1000 for the window to hide
    // and then checks that the LEDs are off.
    plat::WaitUntil([] { return FrmMain->isHidden(); }, 1000);
    EXPECT_TRUE(FrmMain->isHidden());
    EXPECT_EQ(head.LedString(), "00000000");
}

TEST_F(FirstActivation, HeaderLogosAndPreviewFollowTheWindow)
{
    start();
    FrmMain->show();
    FrmMain->resize(1200, 800);
    plat::ProcessMessages();
    // The logos line up from the gradient panel's right edge, less 144 and 3. For a panel 1200
    // wide, QUELTLogo sits at 1053, PrivateLabel at 983 and ReportImg at 953.
    const int left = FrmMain->GradientPanel->width() - 144 - 3;
    EXPECT_EQ(FrmMain->QUELTLogo->x(), left);
    EXPECT_EQ(FrmMain->PrivateLabel->x(), left - 70);
    EXPECT_EQ(FrmMain->ReportImg->x(), left - 100);
    // After the resize handler runs, the preview window sits 5 right of and 35 below the page
    // control's global top-left corner.
    FrmMain->ImgPageControlResize();
    const QPoint at = FrmMain->ImgPageControl->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(FrmPreview->pos(), at + QPoint(5, 35));
}

TEST_F(FirstActivation, ResizeStoresTheVisiblePartOnly)
{
    start();
    FrmMain->show();
    FrmMain->move(-100, 20);
    // The window is moved to x = -100 and made 900 wide. Only the visible part is stored: LEFT 0
    // and WIDTH 800, while TOP 20 and HEIGHT 700 are kept.
    FrmMain->resize(900, 700);
    EXPECT_EQ(iniText("MAIN", "LEFT"), "0");
    EXPECT_EQ(iniText("MAIN", "WIDTH"), "800");
    EXPECT_EQ(iniText("MAIN", "TOP"), "20");
    EXPECT_EQ(iniText("MAIN", "HEIGHT"), "700");
}

// The window keeps its size: visiting every page, however tall its controls,
// neither grows the window nor the size stored for the next start, which
// opens at that size again. The default size is as tall as the screen lets
// it be. At the default size the whole tool row shows.
TEST_F(FirstActivation, EveryPageKeepsTheWindowsSize)
{
    setIni("MAIN", "LEFT", QStringLiteral("1"));
    setIni("MAIN", "TOP", QStringLiteral("1"));
    setIni("MAIN", "WIDTH", QStringLiteral("1075"));
    setIni("MAIN", "HEIGHT", QStringLiteral("788"));
    // For example, with 768 of available height, room is 764, so the window opens at 1075 x 764
    // instead of 788.
    const int room = QGuiApplication::primaryScreen()->availableGeometry().height() - 4; // the frame's 2 + 2
    const QSize opened(1075, std::min(788, room));
    // The second run starts from the size stored by the first, so a size that grew or shrank would
    // show up on restart.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start" : "after a restart");
        start();
        FrmMain->show();
        plat::ProcessMessages();
        ASSERT_EQ(FrmMain->size(), opened);
        QTabWidget *tabs = FrmMain->ImgPageControl;
        for (int i = 0; i < tabs->count(); ++i) {
            // Every tab is made visible first, so pages hidden for this brand are visited too.
            tabs->setTabVisible(i, true);
            FrmMain->SetActivePage(tabs->widget(i));
            FrmMain->ImgPageControlChange(nullptr);
            plat::ProcessMessages();
            EXPECT_EQ(FrmMain->size(), opened) << tabs->widget(i)->objectName().toStdString();
        }
        // Going back to a still picture on Transmission is what stores WIDTH and HEIGHT, which are
        // checked next.
        switchToStill(FrmMain->TransmissionTab);
        plat::ProcessMessages();
        EXPECT_EQ(iniText("MAIN", "WIDTH"), QString::number(opened.width()));
        EXPECT_EQ(iniText("MAIN", "HEIGHT"), QString::number(opened.height()));
        // Every button the Transmission page shows lies inside the tool row's view.
        auto *box = FrmMain->findChild<QScrollArea *>(QStringLiteral("ToolScrollBox"));
        ASSERT_NE(box, nullptr);
        for (const char *name : {"Previewbtn", "Capturebtn", "Analysebtn", "Zoombtn", "Printbtn", "PDFbtn", "XMLbtn"}) {
            QWidget *b = control(name);
            ASSERT_FALSE(b->isHidden()) << name;
            // Each button's rectangle is mapped into viewport coordinates. contains() needs the
            // whole button inside, not just its top-left corner.
            const QRect r(b->mapTo(box->viewport(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(box->viewport()->rect().contains(r)) << name;
        }
        // The windows are freed before the restart run, so start() builds them again from the
        // stored size.
        freeWindows();
    }
}

} // namespace
