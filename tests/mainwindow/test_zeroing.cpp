// Zeroing on the simulated device: the 4Color page's paper zeroing (powers,
// white reference, the "BAL" channel), the white channels, the errors that
// end a zeroing without writing, a zeroing without camera, the STAIN zero's
// exposure loop, and the factory entry to the calibration window.
#include "CalibFixture.h"

#include "Canvas.h"
#include "Controls.h"
#include "FileSizeLimit.h"
#include "ImageBuilders.h"
#include "PlateTables.h"
#include "RGBSeries.h"
#include "Settings.h"
#include "Zeroing.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>

#include <set>

class Zeroing : public CalibFixture {
protected:
    void SetUp() override
    {
        CalibFixture::SetUp();
        scene(SimSceneKind::Paper);
    }
    // The 4Color page with print type n and colour channel c.
    void colourPage(int n, int c)
    {
        FrmMain->SetActivePage(FrmMain->ColorTab);
        FrmMain->ImgPageControlChange(nullptr);
        FrmMain->PlateTypeTrans->setCurrentIndex(n);
        FrmMain->PlateTypeTransChange(nullptr);
        FrmMain->RGBGroup->setCurrentIndex(c);
        scene(SimSceneKind::Paper); // the page laid its own sample
        dialogs.clear();
    }
    QString bkrgb(int n) const { return dir.filePath(QStringLiteral("BKRGB%1.bmp").arg(n)); }
};

TEST_F(Zeroing, PrintTypeOneOnPaper)
{
    colourPage(1, 0);
    FrmMain->ZeroPaperbtn->click();
    EXPECT_TRUE(dialogs.messages().empty());
    const int caps[3] = {34, 34, 60};
    const char *keys[3] = {"LEDPWRBL1", "LEDPWRGL1", "LEDPWRRL1"};
    for (int i = 0; i < 3; ++i) {
        const int p = iniText("KAVR3", keys[i]).toInt();
        EXPECT_GT(p, ZeroPowerStep[i] * 2) << keys[i];
        EXPECT_LE(p, caps[i]) << keys[i];
    }
    ASSERT_TRUE(QFileInfo::exists(bkrgb(1)));
    TBitmap ref;
    ref.LoadFromFile(bkrgb(1));
    const uint8_t *px = ref.ScanLine(255);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(px[c], 200, 10) << "byte " << c;
    // The paper itself, away from the tagged pixel: each byte near its colour's brightness.
    EXPECT_NEAR(ref.ScanLine(700)[3 * 640], 200, 15);
    EXPECT_EQ(FrmMain->RGBGroup->currentIndex(), 4);
    EXPECT_TRUE(FrmMain->Zeroing);
}

TEST_F(Zeroing, WhiteChannelWritesOnlyItsPower)
{
    colourPage(1, 9);
    FrmMain->ZeroPaperbtn->click();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_GT(iniText("KAVR3", "LEDPWRKL1").toInt(), 0);
    EXPECT_EQ(iniText("KAVR3", "LEDPWRBL1"), QStringLiteral("?"));
    EXPECT_FALSE(QFileInfo::exists(bkrgb(1)));
    EXPECT_EQ(FrmMain->RGBGroup->currentIndex(), 9);
}

// The white channels zero their LED power only: the colour captures that
// follow are still corrected against the paper's reference in memory.
TEST_F(Zeroing, WhiteChannelKeepsThePapersReference)
{
    colourPage(0, 4);
    FrmMain->ZeroPaperbtn->click();
    const TBitmap paper(FrmMain->bRGBBild);
    ASSERT_NEAR(paper.ScanLine(700)[3 * 640], 200, 15); // a paper reference, not plain white
    for (int c : {7, 8, 9}) {
        FrmMain->RGBGroup->setCurrentIndex(c);
        FrmMain->ZeroPaperbtn->click();
        EXPECT_TRUE(dialogs.messages().empty());
        EXPECT_EQ(FrmMain->bRGBBild.Image(), paper.Image()) << "channel " << c;
    }
}

TEST_F(Zeroing, LostFrameOrFarBrightnessEndsWithoutWriting)
{
    struct Case {
        const char *name;
        bool feed;
        SimSceneKind kind;
        const char *message; // the start of the error
    } cases[] = {
        {"no frames", false, SimSceneKind::Paper, "ERROR: Invalid Blue Brightness 255"},
        {"too dark", true, SimSceneKind::Holes, "ERROR: Invalid Blue Brightness -"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        colourPage(0, 0);
        scene(c.kind);
        const TBitmap before(FrmMain->bRGBBild);
        feed = c.feed;
        EXPECT_FALSE(FrmMain->ZeroPaper(0, FrmMain->MyProgressBar));
        feed = true;
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].startsWith(QString::fromLatin1(c.message)))
            << dialogs.messages()[0].toStdString();
        for (const char *k : {"LEDPWRBL0", "LEDPWRGL0", "LEDPWRRL0"})
            EXPECT_EQ(iniText("KAVR3", k), QStringLiteral("?")) << k;
        EXPECT_FALSE(QFileInfo::exists(bkrgb(0)));
        EXPECT_EQ(FrmMain->bRGBBild.Image(), before.Image());
    }
}

TEST_F(Zeroing, PowersThatCannotBeStoredAreNotTaken)
{
    colourPage(0, 0);
    const TBitmap before(FrmMain->bRGBBild);
    const int powers[3] = {LedPwrB, LedPwrG, LedPwrR};
    const QByteArray ini = dir.readFile(QStringLiteral("KAVR3PRO.ini"));
    bool zeroed = true;
    {
        FileSizeLimit full(rlim_t(ini.size() - 1)); // the INI cannot be rewritten
        ASSERT_TRUE(full.ok());
        zeroed = FrmMain->ZeroPaper(0, FrmMain->MyProgressBar);
    }
    EXPECT_FALSE(zeroed);
    EXPECT_EQ(dialogs.messages(), std::vector<QString>{QStringLiteral("Can not write the settings file %1! "
                                                                      "LEDPWRBL0, LEDPWRGL0, LEDPWRRL0 is not stored.")
                                                           .arg(FrmMain->cf_inifile)});
    EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3PRO.ini")), ini);
    EXPECT_FALSE(QFileInfo::exists(bkrgb(0)));
    EXPECT_EQ(FrmMain->bRGBBild.Image(), before.Image());
    EXPECT_EQ(LedPwrB, powers[0]);
    EXPECT_EQ(LedPwrG, powers[1]);
    EXPECT_EQ(LedPwrR, powers[2]);
}

// No camera at all: the program started without one.
class ZeroingWithoutCamera : public MainWindowFixture {
protected:
    void SetUp() override
    {
        plat::SetCameraProviders({});
        MainWindowFixture::SetUp();
        start();
        dialogs.clear();
    }
};

TEST_F(ZeroingWithoutCamera, AReferenceOnDiskStaysAMissingOneIsWrittenWhite)
{
    TBitmap grey(1280, 1024);
    grey.Canvas().Brush.Color = RGB(120, 120, 120);
    grey.Canvas().FillRect(Rect(0, 0, 1280, 1024));
    grey.SaveToFile(dir.filePath(QStringLiteral("BKRGB0.bmp")));
    const QByteArray kept = dir.readFile(QStringLiteral("BKRGB0.bmp"));
    FrmMain->SetActivePage(FrmMain->ColorTab);
    FrmMain->ImgPageControlChange(nullptr);
    FrmMain->PlateTypeTrans->setCurrentIndex(0);
    FrmMain->PlateTypeTransChange(nullptr);
    ASSERT_LE(FrmPreview->DriverStatus, 0);
    dialogs.clear();
    EXPECT_TRUE(FrmMain->ZeroPaper(0, FrmMain->MyProgressBar));
    EXPECT_EQ(dir.readFile(QStringLiteral("BKRGB0.bmp")), kept);
    EXPECT_EQ(FrmMain->bRGBBild.ScanLine(500)[3 * 600], 120);
    EXPECT_TRUE(FrmMain->ZeroPaper(2, FrmMain->MyProgressBar));
    TBitmap white;
    white.LoadFromFile(dir.filePath(QStringLiteral("BKRGB2.bmp")));
    EXPECT_EQ(white.ScanLine(500)[3 * 600], 255);
    for (const QString &m : dialogs.messages())
        EXPECT_FALSE(m.startsWith(QStringLiteral("ERROR"))) << m.toStdString();
}

TEST_F(Zeroing, StainExposureLoop)
{
    FrmMain->SetActivePage(FrmMain->TransmissionTab);
    FrmMain->ImgPageControlChange(nullptr);
    FrmMain->PlateTypeTrans->setCurrentIndex(7);
    FrmMain->PlateTypeTransChange(nullptr);
    FrmSettings->AutoStain->setChecked(true);
    struct Case {
        const char *name;
        double clear; // dot area 0: clear film (bright), else a dark plate
        bool allSix;
    } cases[] = {{"dark", 1.0, true}, {"clear", 0.0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard<std::mutex> g(sim->Settings()->lock);
            sim->Settings()->scene = SimSceneParams{};
            sim->Settings()->scene.kind = SimSceneKind::Halftone;
            sim->Settings()->scene.dotArea = c.clear;
        }
        sim->Settings()->ClearFrameLog();
        FrmMain->Zerobtn->click();
        std::vector<int> shutters;
        for (const SimFrameRecord &r : sim->Settings()->FrameLog())
            if (shutters.empty() || shutters.back() != r.shutter)
                shutters.push_back(r.shutter);
        // The first frames at 17 (offset -3), then the loop from 16 down.
        ASSERT_GE(shutters.size(), 2u);
        EXPECT_EQ(shutters[0], 17);
        std::set<int> loop(shutters.begin() + 1, shutters.end());
        EXPECT_GE(*loop.begin(), 11);
        EXPECT_LE(*loop.rbegin(), 16);
        EXPECT_EQ(loop.size() == 6, c.allSix);
        EXPECT_FALSE(FrmMain->bBild.Empty());
    }
}

TEST_F(Zeroing, FullCalibrationFromTheHiddenItem)
{
    EXPECT_FALSE(FrmMain->FullCalibration1->isVisible());
    ASSERT_NE(FrmMain->FullCalibrationKey, nullptr);
    EXPECT_EQ(FrmMain->FullCalibrationKey->key(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(FrmMain->FullCalibrationKey->context(), Qt::WindowShortcut);
    EXPECT_EQ(FrmMain->FullCalibrationKey->parent(), FrmMain);
    setIni("KAVR3", "SERIAL", QStringLiteral("0777"));
    struct Case {
        bool cancel;
        const char *typed;
        const char *serial;
    } cases[] = {{true, nullptr, "0777"}, {false, "123", "0123"}, {false, "abc", "0000"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.serial);
        dialogs.clear();
        if (c.cancel)
            dialogs.CancelNextInput();
        else
            dialogs.InputNext(QString::fromLatin1(c.typed));
        dialogs.InputNext(testsupport::ServiceWord1);
        int level = -1;
        whileModal([&] { level = CalibFrm->fullv; });
        emit FrmMain->FullCalibrationKey->activated();
        EXPECT_EQ(level, 1);
        EXPECT_EQ(iniText("KAVR3", "SERIAL"), QString::fromLatin1(c.serial));
        EXPECT_EQ(iniText("KAVR3", "CALON"), QStringLiteral("FRTRN"));
        EXPECT_EQ(CalibFrm, nullptr);
        EXPECT_EQ(FrmMain->MessMode, DEFAULTMODE);
        EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("KAVR³PRO sn:"));
    }
}

// A STAIN zero that misses a frame says why, and the zero, the exposure it
// was found at, the camera and the page's picture stay as they were.
TEST_F(Zeroing, StainZeroWithoutAFrameKeepsTheZeroAndTheCamera)
{
    FrmMain->SetActivePage(FrmMain->TransmissionTab);
    FrmMain->ImgPageControlChange(nullptr);
    FrmMain->PlateTypeTrans->setCurrentIndex(7);
    FrmMain->PlateTypeTransChange(nullptr);
    for (bool autoStain : {true, false}) {
        SCOPED_TRACE(autoStain ? "AutoStain" : "fixed exposure");
        FrmSettings->AutoStain->setChecked(autoStain);
        FrmMain->StainOffset = 1;
        FrmMain->StainGOffset = 12;
        FrmPreview->SetShutterSpeed(13, 40, PageMirror[0], PageFlip[0]);
        FrmMain->iBild = testsupport::MakeUniform(1280, 1024, TColor(0x404040));
        FrmMain->DrawImg(FrmMain->iBild, 0);
        const TBitmap picture(FrmMain->iBild), zero(FrmMain->StainZero);
        dialogs.clear();
        feed = false;
        FrmMain->Zerobtn->click();
        feed = true;
        EXPECT_EQ(dialogs.messages(),
                  std::vector<QString>{QStringLiteral("Zero not taken: a picture did not come from the camera.")});
        EXPECT_EQ(FrmMain->StainOffset, 1);
        EXPECT_EQ(FrmMain->StainGOffset, 12);
        EXPECT_EQ(FrmPreview->myshutter, 13);
        EXPECT_EQ(FrmPreview->myGain, 40);
        EXPECT_TRUE(FrmMain->iBild.Image() == picture.Image());
        EXPECT_TRUE(FrmMain->StainZero.Image() == zero.Image());
        EXPECT_EQ(FrmMain->LastBmp[0], &FrmMain->iBild);
    }
}

// After a zeroing the head is lit and the camera set as the page's channel
// has them (with the powers found), so that a capture without Preview is
// taken as one after it: the same as choosing the channel again.
TEST_F(Zeroing, TheHeadAndCameraAreGivenBackForThePage)
{
    struct Row {
        int print, channel;
    } rows[] = {{2, 4}, {0, 4}, {0, 9}, {1, 7}, {0, 8}};
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "print type " << r.print << " channel " << r.channel);
        colourPage(r.print, r.channel);
        FrmMain->ZeroPaperbtn->click();
        ASSERT_TRUE(dialogs.messages().empty());
        const int led[2] = {head.LedMask(), head.LedPower()};
        const int camera[2] = {int(cam()->Shutter()), int(cam()->Gain())};
        FrmMain->RGBGroupChange(FrmMain->RGBGroup);
        EXPECT_EQ(led[0], head.LedMask());
        EXPECT_EQ(led[1], head.LedPower());
        EXPECT_EQ(camera[0], int(cam()->Shutter()));
        EXPECT_EQ(camera[1], int(cam()->Gain()));
    }
}

// A customised print type is zeroed at its own shutter, the one its RGB
// series is taken at and divided by the reference at.
TEST_F(Zeroing, ACustomisedPrintTypeIsZeroedAtItsOwnShutter)
{
    TPlatetype t;
    t.Name = QStringLiteral("Coated");
    t.page = 3;
    t.Shutter = 1; // print type 3, whose row the zeroing took before, has 2
    t.Gain = 30;
    t.Mirror = t.Flip = true;
    FrmMain->CDPPlateTypes[0] = t;
    FrmMain->CDPPlateTypesCount = 1;
    colourPage(4, 4);
    ASSERT_EQ(FrmMain->PlateTypeTrans->currentText(), QStringLiteral("Coated"));
    ASSERT_EQ(PrintTypeShutter(4, FrmMain->CDPPlateTypes, FrmMain->CDPPlateTypesCount), 1);
    sim->Settings()->ClearFrameLog();
    FrmMain->ZeroPaperbtn->click();
    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().toStdString();
    std::set<int> shutters;
    for (const SimFrameRecord &f : sim->Settings()->FrameLog())
        if (f.mask == ledmask::Blue || f.mask == ledmask::Green || f.mask == ledmask::Red)
            shutters.insert(f.shutter);
    EXPECT_EQ(shutters, std::set<int>{1 + ChannelShutterAdd[4]});
}
