// The measuring pages on the built-in head: what a page switch shows, sends
// and stores; the screening type; captions and plate-type lists from the
// English file; the Settings command.
#include "MainWindowFixture.h"

#include "Analyze_Model.h"
#include "Analyseform.h"
#include "Analyze_DotShape.h"
#include "Controls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QMouseEvent>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

namespace {

// The fixture starts the windows and then clears the messages, so each test sees only the boxes it
// causes itself.
class Pages : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        dialogs.clear();
    }
    // The page as the operator or another window sets it, then the switch.
    void switchTo(QWidget *page)
    {
        // SetActivePage alone stores and sends nothing (see
        // OnlyTheOperatorsTabChangeRunsTheSwitch). ImgPageControlChange then runs the switch the
        // way a tab click does.
        FrmMain->SetActivePage(page);
        FrmMain->ImgPageControlChange(nullptr);
    }
};

TEST_F(Pages, SwitchTable)
{
    struct Case {
        const char *what;
        // This is a member pointer, so every case picks its page from the one live FrmMain.
        QWidget *TFrmMain::*page;
        const char *iniKey; // remembered plate type
        int plateType;
        // This is the RGBGroup index set before switching; -1 leaves the group unchanged. The two
        // 4Color cases differ only here and expect different LED commands.
        int channel;
        const char *led;
        const char *storedPage;
        std::vector<const char *> shown, hidden;
        // This is a LangMessage number, and the box it names must be the only one shown.
        int message; // flap message, 0 none
    };
    const Case cases[] = {
        {"transmission", &TFrmMain::TransmissionTab, "TRPLATETYPE", 1, -1, "SL00400000", "0",
         {"TransResPanel", "Capturebtn", "Analysebtn", "DotResPanel"}, {"ShapeResPanel", "Zerobtn"}, 0},
        {"stain type 7", &TFrmMain::TransmissionTab, "TRPLATETYPE", 7, -1, "SL00400000", "0",
         {"Zerobtn", "StainLabel", "StainRes"}, {"Capturebtn", "Analysebtn", "Alternativebtn"}, 0},
        {"reflection black", &TFrmMain::ReflectionTab, "RFPLATETYPE", 0, -1, "SL070000FF", "1",
         {"InvBWBtn", "TransResPanel"}, {"Fokustestbtn"}, 0},
        {"reflection offset", &TFrmMain::ReflectionTab, "RFPLATETYPE", 5, -1, "SL070000FF", "1", {}, {}, 0},
        // The flap in the top-view position: the set-up lights from below.
        {"dot shape", &TFrmMain::DotShapeTab, "D3PLATETYPE", 0, -1, "SL00400000", "2", {"ShapeResPanel"},
         {"TransResPanel", "Analysebtn"}, 8},
        {"4Color K", &TFrmMain::ColorTab, "C4PLATETYPE", 0, 3, "SL40000022", "3",
         {"Denspanel", "RGBGroup", "SubstrateLabel", "Mottlebtn"}, {"PlateTypeLabel"}, 0},
        {"4Color R/C", &TFrmMain::ColorTab, "C4PLATETYPE", 0, 0, "SL2000003C", "3", {}, {}, 0},
        {"QVD", &TFrmMain::QVDtab, "QVDPLATETYPE", 0, -1, "SL070000FF", "4", {"LineResPanel"}, {"DotResPanel"}, 0},
        {"hole", &TFrmMain::Holepage, nullptr, 0, -1, "SL00400000", "6", {"HolePanel", "Capturebtn"},
         {"DotResPanel", "Analysebtn"}, 0},
        {"relief", &TFrmMain::Selvotab, nullptr, 0, -1, "SL00000000", "0", {"SelvoResPanel"},
         {"Previewbtn", "Capturebtn", "PlateTypePanel", "DotResPanel"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The remembered plate type is written before the switch because the switch reads it. For
        // example, type 7 on Transmission shows Zerobtn and hides Capturebtn.
        if (c.iniKey)
            setIni("KAVR3", c.iniKey, QString::number(c.plateType));
        if (c.channel >= 0)
            FrmMain->RGBGroup->setCurrentIndex(c.channel);
        // MANMODE and VideoStatus 2 are set before each switch, so the checks below prove that the
        // switch put MessMode back to DEFAULTMODE and handled the live picture.
        FrmMain->MessMode = MANMODE;
        FrmPreview->VideoStatus = 2;
        dialogs.clear();
        // The commands are cleared so the LED command read afterwards comes from this switch only.
        headSim->Commands.clear();
        switchTo(FrmMain->*c.page);
        EXPECT_EQ(lastLedCommand(), c.led);
        // The stored page numbers are Transmission 0, Reflection 1, Dot Shape 2, 4Color 3, QVD 4
        // and Hole 6. The relief page stores 0.
        EXPECT_EQ(iniText("MAIN", "PAGE"), c.storedPage);
        EXPECT_EQ(FrmMain->MessMode, DEFAULTMODE);
        // The plate-type set-up restarts the live picture; the relief page has none.
        if (FrmMain->*c.page == FrmMain->Selvotab) {
            // Only the relief page leaves VideoStatus at 4. Every other page ends at 1 or 2.
            EXPECT_EQ(FrmPreview->VideoStatus, 4);
        } else {
            EXPECT_TRUE(FrmPreview->VideoStatus == 1 || FrmPreview->VideoStatus == 2) << FrmPreview->VideoStatus;
        }
        // RUnits follows Units (see ReliefUnitsFollowTheUnitsChoice). Under the started window's
        // Units, it is 1 on every page.
        EXPECT_EQ(FrmMain->RUnits, 1);
        for (const char *n : c.shown)
            EXPECT_TRUE(shown(n)) << n;
        for (const char *n : c.hidden)
            EXPECT_FALSE(shown(n)) << n;
        EXPECT_EQ(dialogs.messages(), c.message ? std::vector<QString>{LangMessage(c.message)}
                                                : std::vector<QString>{});
        // SelvoTimer runs exactly when the relief page is the one switched to, and is stopped on
        // every other page.
        EXPECT_EQ(FrmMain->SelvoTimer->isActive(), FrmMain->*c.page == FrmMain->Selvotab);
    }
}

TEST_F(Pages, EveryControlThePageTableNamesExists)
{
    for (TPageKind kind : {TPageKind::Transmission, TPageKind::Reflection, TPageKind::DotShape, TPageKind::Color4,
                           TPageKind::QVD, TPageKind::Hole, TPageKind::Relief}) {
        TPageInputs in;
        in.Kind = kind;
        // Expert mode and plate type 7 are passed for every page kind. Every name in both the
        // Visible and the Enabled lists must then match a child widget of the main window.
        in.SettingsExpert = true;
        in.PlateType = 7;
        const TPageSetup s = PageSetup(in, TPageLedPowers());
        for (const auto &list : {s.Visible, s.Enabled})
            for (const auto &entry : list)
                EXPECT_NE(FrmMain->findChild<QWidget *>(entry.first), nullptr) << entry.first.toStdString();
    }
}

TEST_F(Pages, TheSampleIsLaidBeforeTheFlapIsRead)
{
    std::vector<TPageKind> laid;
    // The hook records only the calls with a negative plate type and moves the flap itself: '2'
    // for Dot Shape and '1' otherwise.
    FrmMain->LaySample = [&](TPageKind kind, int PlateType) {
        // A call with a plate type of 0 or more is ignored, so laid holds one entry per page
        // switch.
        if (PlateType >= 0)
            return; // the plate type's own sample, once its list is filled
        laid.push_back(kind);
        head.SetFlap(kind == TPageKind::DotShape ? '2' : '1');
    };
    switchTo(FrmMain->DotShapeTab);
    switchTo(FrmMain->Selvotab);
    EXPECT_EQ(laid, std::vector<TPageKind>({TPageKind::DotShape, TPageKind::Relief}));
    // Without this hook, SwitchTable's Dot Shape case shows message 8. No box here means the flap
    // was already at '2' when the page read it.
    EXPECT_TRUE(dialogs.messages().empty()); // the flap was at '2' when the Dot Shape page read it
}

TEST_F(Pages, ReliefUnitsFollowTheUnitsChoice)
{
    // Units 0, 1 and 2 give RUnits 0, 1 and 0.
    for (int units : {0, 1, 2}) {
        FrmMain->Units = units;
        switchTo(FrmMain->ReflectionTab);
        // Inch only under L/Inch: the mixed choice reads relief in mm.
        EXPECT_EQ(FrmMain->RUnits, units == 1 ? 1 : 0) << units;
    }
}

TEST_F(Pages, WithoutTheHeadNothingIsSentOrAsked)
{
    head.SetFlap('3');
    // With DeviceReady false and the flap at '3', the switch sends no LED command and asks
    // nothing. It still stores page 2 and shows the Dot Shape panel.
    FrmRS->DeviceReady = false;
    headSim->Commands.clear();
    switchTo(FrmMain->DotShapeTab);
    EXPECT_EQ(lastLedCommand(), "");
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(iniText("MAIN", "PAGE"), "2");
    EXPECT_TRUE(shown("ShapeResPanel"));
}

TEST_F(Pages, OnlyTheOperatorsTabChangeRunsTheSwitch)
{
    FrmMain->show();
    headSim->Commands.clear();
    // Code sets the page quietly.
    FrmMain->SetActivePage(FrmMain->ReflectionTab);
    EXPECT_EQ(iniText("MAIN", "PAGE"), "0");
    EXPECT_EQ(lastLedCommand(), "");
    // A click on a tab switches.
    QTabBar *bar = FrmMain->ImgPageControl->tabBar();
    const QPointF at = bar->tabRect(FrmMain->ImgPageControl->indexOf(FrmMain->ColorTab)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The press carries LeftButton in its buttons. The release carries NoButton, since the
        // button is already up when it is released.
        QMouseEvent e(type, at, bar->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &e);
    }
    EXPECT_EQ(FrmMain->ImgPageControl->currentWidget(), FrmMain->ColorTab);
    // The click ran the full switch: the 4Color page was stored as "3" and an LED command was
    // sent.
    EXPECT_EQ(iniText("MAIN", "PAGE"), "3");
    EXPECT_FALSE(lastLedCommand().isEmpty());
}

TEST_F(Pages, ScrollBoxHelpers)
{
    FrmMain->show();
    QScrollArea *box = FrmMain->TransScrollBox;
    // Shrinking the box to 300 x 200 makes both scroll bars usable, so CenterSB has room to move
    // them above 0.
    box->resize(300, 200);
    FrmMain->CenterSB(box);
    EXPECT_GT(box->verticalScrollBar()->value(), 0);
    EXPECT_GT(box->horizontalScrollBar()->value(), 0);
    FrmMain->TopSB(box);
    EXPECT_EQ(box->verticalScrollBar()->value(), 0);
    EXPECT_EQ(box->horizontalScrollBar()->value(), 0);
    // A box larger than its picture stays at 0.
    box->resize(2000, 1500);
    // At 2000 x 1500 the box is larger than its picture, so centring leaves the vertical bar at 0.
    FrmMain->CenterSB(box);
    EXPECT_EQ(box->verticalScrollBar()->value(), 0);
}

TEST_F(Pages, ScreeningTypeCyclesPerPage)
{
    struct Case {
        QWidget *TFrmMain::*page;
        int reflType, modulus;
    };
    // The number of screening types per click cycle is 4 on Transmission, 3 on 4Color and 2 on
    // Reflection, or 3 there with reflection plate type 5.
    const Case cases[] = {{&TFrmMain::TransmissionTab, 0, 4},
                          {&TFrmMain::ReflectionTab, 0, 2},
                          {&TFrmMain::ReflectionTab, 5, 3},
                          {&TFrmMain::ColorTab, 0, 3}};
    for (const Case &c : cases) {
        setIni("KAVR3", "RFPLATETYPE", QString::number(c.reflType));
        switchTo(FrmMain->*c.page);
        // The type is set to 0 after the switch, so each cycle starts from a known value. With
        // modulus 3, the clicks give 1, 2 and then 0.
        FrmMain->LockScreenRuling = 0;
        for (int step = 1; step <= c.modulus; ++step) {
            FrmMain->LockScreenRulingImgClick();
            EXPECT_EQ(FrmMain->LockScreenRuling, step % c.modulus) << c.modulus;
        }
    }
    // A mouse measuring mode keeps the type.
    FrmMain->MessMode = MANMODE;
    // In MANMODE a click leaves LockScreenRuling at 0.
    FrmMain->LockScreenRulingImgClick();
    EXPECT_EQ(FrmMain->LockScreenRuling, 0);
}

TEST_F(Pages, ScreeningTypeControls)
{
    switchTo(FrmMain->TransmissionTab);
    FrmMain->LockScreenRuling = 0;
    // The four Transmission clicks go through fixed (1), FM (2), FM without all shapes (3) and
    // back to automatic (0).
    FrmMain->LockScreenRulingImgClick(); // fixed
    EXPECT_TRUE(shown("LcmEdit"));
    EXPECT_TRUE(shown("PercDot"));
    EXPECT_TRUE(shown("AlternativeCBox"));
    EXPECT_TRUE(shown("fuzzybx"));
    EXPECT_FALSE(FrmMain->Alternativebtn->isEnabled()); // nothing analysed
    FrmMain->LockScreenRulingImgClick(); // FM
    EXPECT_EQ(FrmMain->LcmResult->text(), "FM Screen");
    EXPECT_TRUE(FrmMain->AllShapes);
    for (const char *n : {"FMResultOK", "AddAlternativebtn", "RemoveDotFMbtn"})
        EXPECT_TRUE(shown(n)) << n;
    for (const char *n : {"LcmEdit", "AlternativeCBox", "fuzzybx", "PercDot"})
        EXPECT_FALSE(shown(n)) << n;
    EXPECT_FALSE(FrmMain->Alternativebtn->isEnabled());
    EXPECT_FALSE(FrmMain->CalcManbtn->isEnabled());
    // In FM mode the fixed ruling is cleared to -1.
    EXPECT_DOUBLE_EQ(FrmMain->GScreenRuling, -1.0);
    FrmMain->LockScreenRulingImgClick(); // FM without all shapes
    EXPECT_FALSE(FrmMain->AllShapes);
    // Back on automatic, Alternativebtn and CalcManbtn are enabled again. They were disabled under
    // fixed and FM.
    FrmMain->LockScreenRulingImgClick(); // automatic
    EXPECT_EQ(FrmMain->LcmResult->text(), "- -  ");
    EXPECT_FALSE(shown("FMResultOK"));
    EXPECT_TRUE(FrmMain->Alternativebtn->isEnabled());
    EXPECT_TRUE(FrmMain->CalcManbtn->isEnabled());
}

// The cursor read-out, the ruler and the Dot Shape reading describe the
// page left behind: a page change empties them.
TEST_F(Pages, APageChangeEmptiesTheReadOutAndTheDotShapeReading)
{
    // The test starts on the relief page, so panels 0 to 6 are filled while another page is
    // showing. The switch to Transmission must then empty all seven, but not panel 9.
    switchTo(FrmMain->Selvotab);
    const char *readOut[] = {"R:12", "G:34", "B:56", "X:100", "Y:200", "5.0mm", "45.0°"};
    for (int i = 0; i <= 6; ++i)
        FrmMain->SetStatusPanel(i, QString::fromLatin1(readOut[i]));
    FrmMain->SetStatusPanel(9, QStringLiteral("load"));
    switchTo(FrmMain->TransmissionTab);
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(FrmMain->StatusPanel(i), "") << i;
    EXPECT_EQ(FrmMain->StatusPanel(9), "load");

    switchTo(FrmMain->DotShapeTab);
    // A dot measured: diameters growing with depth, an index against a reference.
    for (int i = 1; i <= 3; ++i) {
        // Points 1 to 3 get diameters of 30, 40 and 50 at y = 70, 90 and 110.
        DotShapeCircles.Values[i] = 20 + 10 * i;
        DotShapeCircles.Points[i] = TPoint{100, 50 + 20 * i};
    }
    DotShapeCircles.Count = 4;
    // With a reference set, ShowDSI shows Index3DFail and fills ResDiameter10, which is confirmed
    // below before the page is left.
    DSIReference = 1;
    FrmMain->ShowDSI();
    FrmMain->QuerSchnImg->show();
    FrmMain->SB10->setEnabled(true);
    ASSERT_NE(FrmMain->ResDiameter10->text(), " - -");
    ASSERT_FALSE(FrmMain->Index3DFail->isHidden());
    switchTo(FrmMain->TransmissionTab);
    // Leaving the Dot Shape page and coming back resets the diameters and the angle to " - -",
    // hides the fail mark and the cross-section, and disables SB10.
    switchTo(FrmMain->DotShapeTab);
    EXPECT_EQ(FrmMain->ResDiameter10->text(), " - -");
    EXPECT_EQ(FrmMain->ResAlpha3D->text(), " - -");
    EXPECT_TRUE(FrmMain->Index3DFail->isHidden());
    EXPECT_TRUE(FrmMain->QuerSchnImg->isHidden());
    EXPECT_FALSE(FrmMain->SB10->isEnabled());
    // DSIReference and DotShapeCircles are set directly, not through FrmMain, so the reference is
    // put back to 0 here at the end of the test.
    DSIReference = 0;
}

// A notice longer than its panel (the XML file written) stays in its panel,
// shortened, and does not run over the panels after it.
TEST_F(Pages, ALongNoticeStaysInItsPanel)
{
    FrmMain->resize(1366, 768);
    FrmMain->show();
    // This builds a text of 5 + 12 × 21 + 13 = 270 characters, far wider than panel 8.
    const QString file = QStringLiteral("XML: ") + QString(QStringLiteral("/a/long/output/folder")).repeated(12) +
                         QStringLiteral("/KAVR3PRO.xml");
    FrmMain->SetStatusNotice(file);
    plat::ProcessMessages();
    auto *notice = qobject_cast<TPanelLabel *>(FrmMain->StatusPanels[8]);
    ASSERT_NE(notice, nullptr);
    // text() keeps the full notice, while ShownText() is shortened. The shortened form still ends
    // with the file name, so the start of the path is what gets cut.
    EXPECT_EQ(notice->text(), file);
    EXPECT_NE(notice->ShownText(), file);
    EXPECT_TRUE(notice->ShownText().endsWith(QStringLiteral("KAVR3PRO.xml")));
    // The notice's right edge must not pass the left edge of panel 9. The last panel, 11, must
    // still end inside the status bar.
    EXPECT_LE(notice->geometry().right(), FrmMain->StatusPanels[9]->geometry().left());
    EXPECT_LE(FrmMain->StatusPanels[11]->geometry().right(), FrmMain->statusBar()->width());
}

TEST_F(Pages, ClearedResultPanel)
{
    struct Case {
        int lock;
        double period;
        int units;
        const char *ruling;
    };
    // These ruling texts fit 15000 pixels per inch over a period of 100, which is 150.0 per inch,
    // and 150 / 2.54 ≈ 59.1 per cm. A negative period gives "FM Screen", just as lock 2 does.
    const Case cases[] = {{0, 100, 1, "- -  "},
                          {1, 100, 1, "150.0"},
                          {1, 100, 0, "59.1"},
                          {1, -1.0, 1, "FM Screen"}, // no fixed ruling set
                          {2, 100, 1, "FM Screen"}};
    CurPixelPerInch = 15000;
    for (const Case &c : cases) {
        FrmMain->LockScreenRuling = c.lock;
        FrmMain->GScreenRuling = c.period;
        FrmMain->Units = c.units;
        // ResultBlock.Ruling is set to 5 before each call, so the 0 checked afterwards shows that
        // SetAltResult cleared it.
        ResultBlock.Ruling = 5;
        // With no result passed in, every result field gets its placeholder text and the
        // line-width result is hidden.
        FrmMain->SetAltResult(nullptr);
        EXPECT_EQ(FrmMain->LcmResult->text(), c.ruling) << c.lock << " " << c.period;
        EXPECT_EQ(FrmMain->DotAreaResult->text(), "- -.-%");
        EXPECT_EQ(FrmMain->StainRes->text(), "- -.- ");
        EXPECT_EQ(FrmMain->ResDotSize->text(), "- -  ");
        EXPECT_EQ(ResultBlock.Ruling, 0);
        EXPECT_TRUE(FrmMain->ResLineWidth->isHidden());
    }
}

TEST_F(Pages, CaptionsFromTheEnglishFile)
{
    struct Case {
        const char *name;
        const char *text;
    };
    const Case buttons[] = {{"Previewbtn", "Preview F2"},  {"Capturebtn", "Capture F3"},
                            {"Analysebtn", "&Analyse F4"}, {"Alternativebtn", "Alternative F5"},
                            {"CalcManbtn", "&Select"},     {"ZeroPaperbtn", "&Zero"},
                            {"StainLevelBtn", "Stain Level"}};
    for (const Case &c : buttons)
        EXPECT_EQ(control<QPushButton>(c.name)->text(), c.text) << c.name;
    // The labels' texts are compared as UTF-8 so that the µ in Diameter-30µm matches.
    const Case labels[] = {{"DotAreaLabel", "Dot Area %"},       {"Diameter30", "Diameter-30µm"},
                           {"SelvoThicknessLabel3", "Thickness"}, {"RelTabLabel", "Relief"},
                           {"SDLabel", "Std. Deviation"},        {"MottleLabel", "Mottle"},
                           {"SelvoZeroLabel2", "Zero"},          {"SelvoZerolabel", "Zero"}}; // a label shows no key mark
    for (const Case &c : labels)
        EXPECT_EQ(control<QLabel>(c.name)->text(), QString::fromUtf8(c.text)) << c.name;
    const Case items[] = {{"File1", "&File"},
                          {"HelpVOZAZuzev1", "&Help VOZAZuzev"},
                          {"HelpMicroPerforation1", "&Help Micro Perforation"},
                          {"DotIntersectionArea1", "Dot &Intersection Area"},
                          {"CustomizePlate1", "Customi&ze Plate"},
                          {"ReportStatistic1", "Report Statistic"},
                          {"JobStatistic1", "Job Statistic"},
                          {"Connect", "Select &Device"},
                          {"CreateQRCodeTIFF1", "Create &QR Code TIFF"}};
    for (const Case &c : items) {
        QAction *a = FrmMain->findChild<QAction *>(QString::fromLatin1(c.name));
        // Some of these names are actions and others are menus. A menu's text is its title.
        const QString text = a ? a->text() : FrmMain->findChild<QMenu *>(QString::fromLatin1(c.name))->title();
        EXPECT_EQ(text, c.text) << c.name;
    }
    const Case hints[] = {{"FileOpenBtn", "Load Bitmap"}, {"Sharpbtn", "Image sharpness"},
                          {"Zoombtn", "Zoom"},            {"PDFbtn", "Write a PDF report"}};
    for (const Case &c : hints)
        EXPECT_EQ(control(c.name)->toolTip(), c.text) << c.name;
    EXPECT_EQ(FrmMain->RGBGroup->itemText(0), "R/C");
    // RGBGroup holds 10 channels, with R/C first. Its tooltip holds 8 carriage returns.
    EXPECT_EQ(FrmMain->RGBGroup->count(), 10);
    EXPECT_EQ(FrmMain->RGBGroup->toolTip().count(QLatin1Char('\r')), 8);
}

TEST_F(Pages, PlateTypeListsPerPage)
{
    // Two custom plate types are added. Transmission then lists 10 entries (8 built in, as in
    // OnTheDefaultIniWithTheSimulator), and "Other" at index 9 shows that the custom types follow
    // the built-in ones.
    FrmMain->CTRPlateTypesCount = 2;
    FrmMain->CTRPlateTypes[0].Name = QStringLiteral("My Plate");
    FrmMain->CTRPlateTypes[1].Name = QStringLiteral("Other");
    struct Case {
        QWidget *TFrmMain::*page;
        const char *iniKey;
        const char *iniValue;
        bool threeD;
        int count, index;
        const char *selected;
    };
    // A stored type past the list's end works differently by page: Transmission value 10 selects
    // nothing (-1, empty), while Dot Shape value 20 falls back to index 1. The Hole page has one
    // type and no stored key.
    const Case cases[] = {
        {&TFrmMain::TransmissionTab, "TRPLATETYPE", "1", false, 10, 1, "Medium Flexo Plates"},
        {&TFrmMain::TransmissionTab, "TRPLATETYPE", "9", false, 10, 9, "Other"},
        {&TFrmMain::TransmissionTab, "TRPLATETYPE", "10", false, 10, -1, ""},
        {&TFrmMain::ReflectionTab, "RFPLATETYPE", "4", false, 12, 4, "--------------------"},
        {&TFrmMain::DotShapeTab, "D3PLATETYPE", "6", true, 7, 6, "Undercut"},
        {&TFrmMain::DotShapeTab, "D3PLATETYPE", "20", true, 7, 1, "Medium Plates 3D"},
        {&TFrmMain::ColorTab, "C4PLATETYPE", "3", false, 4, 3, "Offset Print"},
        {&TFrmMain::QVDtab, "QVDPLATETYPE", "0", false, 3, 0, "QVD Light"},
        {&TFrmMain::Holepage, nullptr, nullptr, false, 1, 0, "FILM NEG"},
        {&TFrmMain::Selvotab, nullptr, nullptr, false, 0, -1, ""},
    };
    for (const Case &c : cases) {
        if (c.iniKey)
            setIni("KAVR3", c.iniKey, QString::fromLatin1(c.iniValue));
        FrmMain->SetActivePage(FrmMain->*c.page);
        // The plate types are filled without a page switch: SetPlateTypes fills the active page's
        // combo and empties the other one.
        FrmMain->SetPlateTypes(FrmMain->PlateTypeTrans, FrmMain->PlateType3DCombo);
        QComboBox *filled = c.threeD ? FrmMain->PlateType3DCombo : FrmMain->PlateTypeTrans;
        QComboBox *empty = c.threeD ? FrmMain->PlateTypeTrans : FrmMain->PlateType3DCombo;
        SCOPED_TRACE(::testing::Message() << (c.iniKey ? c.iniKey : "none") << "=" << (c.iniValue ? c.iniValue : ""));
        EXPECT_EQ(filled->count(), c.count);
        EXPECT_EQ(filled->currentIndex(), c.index);
        EXPECT_EQ(filled->currentText(), c.selected);
        EXPECT_EQ(empty->count(), 0);
        EXPECT_EQ(FrmMain->PlateTypeLabel->text(), "Plate Type");
        EXPECT_EQ(FrmMain->SubstrateLabel->text(), "Substrate");
    }
    // Reflection: the polarity of the chosen type, the panel in expert mode.
    FrmSettings->ExpertMode->setChecked(true);
    // In expert mode, reflection type 6 checks POS and shows the polarity panel. Type 0, read by
    // the next fill, checks NEG.
    setIni("KAVR3", "RFPLATETYPE", QStringLiteral("6"));
    FrmMain->SetActivePage(FrmMain->ReflectionTab);
    FrmMain->SetPlateTypes(FrmMain->PlateTypeTrans, FrmMain->PlateType3DCombo);
    EXPECT_TRUE(FrmMain->POSRbtn->isChecked());
    EXPECT_FALSE(FrmMain->POSNEGPanel->isHidden());
    setIni("KAVR3", "RFPLATETYPE", QStringLiteral("0"));
    FrmMain->SetPlateTypes(FrmMain->PlateTypeTrans, FrmMain->PlateType3DCombo);
    EXPECT_TRUE(FrmMain->NEGRBtn->isChecked());
}

TEST_F(Pages, SettingsCommandAppliesUnitsLanguageAndLists)
{
    switchTo(FrmMain->TransmissionTab);
    FrmMain->PlateTypeTrans->setCurrentIndex(3);
    // The job statistics file lies outside the working folder, so applying the settings clears the
    // name and shows "- - -".
    JobStatFrm->fname = dir.filePath(QStringLiteral("shift.txt")); // not the working folder
    // A language that is not in the list falls back to English, both in Sprache and in the INI.
    FrmMain->Sprache = QStringLiteral("Klingon"); // not in the list: English again
    // The single shot is queued before Settings1Click, so it runs while that call waits on the
    // settings window. It picks units 2 and the full 3D preview, then presses OK.
    QTimer::singleShot(0, FrmSettings, [] {
        FrmSettings->Screenrulinggrp->SetItemIndex(2);
        FrmSettings->Full3DPreview->setChecked(true);
        FrmSettings->okbtn->click(); // (closed by its frame, the stored settings apply: test_settings)
    });
    FrmMain->Settings1Click();
    // Units 2 is stored as "MIXED": the ruling caption reads L/Inch and the relief caption reads
    // mm, both here and on the statistics window.
    EXPECT_EQ(FrmMain->Units, 2);
    EXPECT_EQ(iniText("KAVR3", "Units"), "MIXED");
    EXPECT_EQ(FrmMain->ScreenRulingLabel->text(), "L/Inch");
    EXPECT_EQ(FrmMain->Selvomm1->text(), "mm");
    EXPECT_EQ(FrmStatistics->SRLabel->text(), "L/Inch");
    EXPECT_EQ(FrmMain->Sprache, "English");
    EXPECT_EQ(iniText("KAVR3", "Language"), "English");
    EXPECT_EQ(FrmSettings->LangFiles->Items().at(FrmSettings->LangFiles->ItemIndex()), "English");
    // The full 3D preview doubles Prev3D to 1000 wide. Turning it off in the second round brings
    // it back to 500.
    EXPECT_EQ(FrmMain->Prev3D.Width(), 1000);
    // Applying the settings keeps the chosen plate type at index 3.
    EXPECT_EQ(FrmMain->PlateTypeTrans->currentIndex(), 3);
    EXPECT_TRUE(JobStatFrm->fname.isEmpty());
    EXPECT_EQ(JobStatFrm->fnamelabel->text(), "- - -");

    QTimer::singleShot(0, FrmSettings, [] {
        FrmSettings->Screenrulinggrp->SetItemIndex(0);
        FrmSettings->Full3DPreview->setChecked(false);
        FrmSettings->okbtn->click();
    });
    // In the second round, index 0 stores "L/cm" and Full3DPreview "0".
    FrmMain->Settings1Click();
    EXPECT_EQ(iniText("KAVR3", "Units"), "L/cm");
    EXPECT_EQ(iniText("KAVR3", "Full3DPreview"), "0");
    EXPECT_EQ(FrmMain->ScreenRulingLabel3D->text(), "L/cm");
    EXPECT_EQ(FrmMain->Prev3D.Width(), 500);
}

TEST_F(Pages, HiddenItemsKeepTheirKeys)
{
    EXPECT_FALSE(FrmMain->AnalyseWindow1->isVisible());
    // The window owns the hidden item's key.
    auto *key = FrmMain->findChild<QShortcut *>(QStringLiteral("AnalyseWindow1Key"));
    // The Ctrl+S key of the hidden AnalyseWindow1 lives on a QShortcut owned by the main window,
    // in window context, so the key still works while the menu item is hidden.
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->key(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(key->context(), Qt::WindowShortcut);
    bool fired = false;
    QObject::connect(FrmMain->AnalyseWindow1, &QAction::triggered, FrmMain, [&] { fired = true; });
    // Emitting the shortcut's signal must trigger the action, which opens the analysis window.
    Q_EMIT key->activated();
    EXPECT_TRUE(fired);
    ASSERT_NE(AnalysisFrm, nullptr);
    // The analysis window opened by the key is a global, so it is deleted and set to null for the
    // tests that follow.
    delete AnalysisFrm;
    AnalysisFrm = nullptr;
    EXPECT_EQ(FrmMain->Preview1->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(FrmMain->AddtoStatistics1->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_EQ(FrmMain->OutputXML1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_EQ(FrmMain->Print1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // Dot Intersection Area switches the measuring mode to MANMODE3.
    FrmMain->DotIntersectionArea1->trigger();
    EXPECT_EQ(FrmMain->MessMode, MANMODE3);
}

} // namespace
