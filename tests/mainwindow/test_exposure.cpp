// The exposure controls (brightness bar, "Max BR.", "Smooth", "HDRC") and the
// 4Color colour channel with its channel view and hue marker, on the built-in
// head and the simulated camera.
#include "PlateSetupFixture.h"

#include "ImageBuilders.h"
#include "Myimage_Ink.h"
#include "PlateSetupLogic.h"
#include "PlateTables.h"
#include "Settings.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QApplication>

namespace {

class Exposure : public PlateSetupFixture {
protected:
    void dblClick(QWidget *w)
    {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
};

TEST_F(Exposure, MaxBrightnessOnMediumDarkFlexo)
{
    switchTo(FrmMain->TransmissionTab);
    choose(2);
    FrmMain->BRReflBar->SetPosition(5);
    EXPECT_EQ(camera()->Shutter(), 7);
    EXPECT_EQ(camera()->Gain(), 50);
    EXPECT_EQ(iniInt("KAVR3", "BRREFLPOSA2"), 5);
    EXPECT_EQ(FrmMain->BRREFLValue->text(), QStringLiteral("B=5"));
    FrmMain->OverExposeBx->setChecked(true);
    EXPECT_EQ(camera()->Shutter(), 4);
    EXPECT_EQ(camera()->Gain(), 50);
    EXPECT_EQ(iniInt("KAVR3", "BRREFLPOSA2"), 105);
    // "Smooth" stores the same way; unchecking "Max BR." goes back to the table's index.
    FrmMain->FFTBx->setChecked(true);
    EXPECT_EQ(iniInt("KAVR3", "BRREFLPOSA2"), 105);
    FrmMain->OverExposeBx->setChecked(false);
    EXPECT_EQ(camera()->Shutter(), 7);
    EXPECT_EQ(iniInt("KAVR3", "BRREFLPOSA2"), 5);
    // Double-clicking the grey scale resets the bar, and so stores 0 (100 with "Max BR.").
    FrmMain->OverExposeBx->setChecked(true);
    dblClick(FrmMain->BRGrayImage);
    EXPECT_EQ(FrmMain->BRReflBar->Position(), 0);
    EXPECT_EQ(iniInt("KAVR3", "BRREFLPOSA2"), 100);
    EXPECT_EQ(camera()->Gain(), 40);

    // Other Transmission types keep their camera; the bar only stores.
    choose(5);
    headSim->Commands.clear();
    FrmMain->BRReflBar->SetPosition(4);
    EXPECT_EQ(camera()->Shutter(), 12);
    EXPECT_EQ(camera()->Gain(), 40);
    EXPECT_EQ(iniInt("KAVR3", "BRREFLPOSA5"), 4);
    EXPECT_EQ(lastLedCommand(), QString());
}

TEST_F(Exposure, ReflectionBarDimsTheRing)
{
    switchTo(FrmMain->ReflectionTab);
    choose(1);
    FrmMain->BRReflBar->SetPosition(-3);
    EXPECT_EQ(lastLedCommand(), QStringLiteral("SL0700002D")); // 60 - 15
    const QString sharpness = FrmSettings->Label6 ? FrmSettings->Label6->text() : QString();
    EXPECT_EQ(FrmMain->BRREFLValue->text(), QStringLiteral("C=") + sharpness + QStringLiteral(" B=-3"));
    EXPECT_EQ(iniInt("KAVR3", "BRREFLPOSB1"), -3);
    // Offset types light at the offset power.
    choose(5);
    FrmMain->BRReflBar->SetPosition(2);
    EXPECT_EQ(lastLedCommand(), QStringLiteral("SL0700006E"));
    // Double-clicking the caption resets and stores 0.
    dblClick(FrmMain->BRREFLValue);
    EXPECT_EQ(iniInt("KAVR3", "BRREFLPOSB5"), 0);
    EXPECT_EQ(lastLedCommand(), QStringLiteral("SL07000064"));
    // The QVD page: always the offset power.
    switchTo(FrmMain->QVDtab);
    choose(0);
    FrmMain->BRReflBar->SetPosition(-2);
    EXPECT_EQ(lastLedCommand(), QStringLiteral("SL0700005A"));
    EXPECT_EQ(iniInt("KAVR3", "BRREFLPOSE0"), -2);
}

TEST_F(Exposure, WithoutTheHeadTheBarOnlyCaptionsAndStores)
{
    switchTo(FrmMain->ReflectionTab);
    choose(0);
    FrmRS->DeviceReady = false;
    headSim->Commands.clear();
    FrmMain->BRReflBar->SetPosition(7);
    EXPECT_TRUE(headSim->Commands.isEmpty());
    EXPECT_TRUE(FrmMain->BRREFLValue->text().endsWith(QStringLiteral(" B=7")));
    EXPECT_EQ(iniInt("KAVR3", "BRREFLPOSB0"), 7);
}

TEST_F(Exposure, HdrcBoxIsStored)
{
    FrmMain->TRHDRCbx->setChecked(true);
    EXPECT_EQ(iniText("KAVR3", "TRHDRC"), QStringLiteral("1"));
    FrmMain->TRHDRCbx->setChecked(false);
    EXPECT_EQ(iniText("KAVR3", "TRHDRC"), QStringLiteral("0"));
}

TEST_F(Exposure, ChannelChangeRelightsAndSetsButtons)
{
    switchTo(FrmMain->ColorTab);
    choose(0);
    FrmPreview->VideoStatus = 2;
    struct Case {
        int channel;
        const char *led;
        int shutter, gain;
        bool zeroPaper, mottle, lineWidth;
    } const cases[] = {
        {0, "SL20000046", 2, 59, true, true, true},   {1, "SL40000032", 2, 61, true, true, true},
        {3, "SL40000032", 2, 56, true, true, true},   {4, "SL07000014", 2, 56, true, false, false},
        {5, "SL07000014", 2, 46, true, false, false}, {6, "SL00400000", 8, 61, false, true, false},
        {9, "SL07000096", 5, 61, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.channel);
        FrmMain->MessMode = c.channel % 2 ? MANMODE : STRIPMODE;
        FrmMain->RGBGroup->setCurrentIndex(c.channel);
        FrmMain->RGBGroupChange(FrmMain->RGBGroup);
        EXPECT_EQ(lastLedCommand(), c.led);
        EXPECT_EQ(camera()->Shutter(), c.shutter);
        EXPECT_EQ(camera()->Gain(), c.gain);
        EXPECT_EQ(FrmMain->MessMode, DEFAULTMODE);
        EXPECT_EQ(shown("ZeroPaperbtn"), c.zeroPaper);
        EXPECT_EQ(shown("Mottlebtn"), c.mottle);
        EXPECT_EQ(FrmMain->LineWidthbtn->isEnabled(), c.lineWidth);
        EXPECT_TRUE(shown("SlurFaktorRes"));
        EXPECT_FALSE(FrmMain->RGBCartoon);
    }
    // After an RGB capture: the selected channel at its default power.
    FrmMain->RGBGroup->setCurrentIndex(0);
    FrmMain->SetRGBDefaultLED();
    EXPECT_EQ(lastLedCommand(), QStringLiteral("SL20000046"));
}

TEST_F(Exposure, ChannelViewOfAStillPrintOnEveryPrintType)
{
    switchTo(FrmMain->ColorTab);
    // A cyan halftone on paper: the red channel shows the ink.
    testsupport::HalftoneLayout print;
    print.area = 40;
    print.period = 12;
    print.ink = RGB(0, 170, 230);
    print.paper = RGB(245, 245, 240);
    FrmMain->iBild = testsupport::MakeHalftone(1280, 1024, print);
    // Offset print (3) and customised print types count as paper.
    FrmMain->CDPPlateTypes[0] = custom("MyPrint", 3, 100, true, true, "");
    FrmMain->CDPPlateTypesCount = 1;
    switchTo(FrmMain->ColorTab);
    for (int printType : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(printType);
        choose(printType);
        FrmPreview->VideoStatus = 4; // a still image: the camera restart of the set-up is over
        FrmMain->RGBGroup->setCurrentIndex(0);
        FrmMain->GDensity = 0;
        FrmMain->RGBGroupChange(FrmMain->RGBGroup);
        EXPECT_GT(FrmMain->GDensity, 0);
        EXPECT_EQ(FrmMain->LastBmp[3], &FrmMain->iBild);
        EXPECT_TRUE(shown("coldwarmshape"));
    }
    // With the live picture running the page shows the input image unchanged.
    FrmPreview->VideoStatus = 2;
    FrmMain->GDensity = 0;
    FrmMain->RGBGroupChange(FrmMain->RGBGroup);
    EXPECT_EQ(FrmMain->GDensity, 0);
    EXPECT_FALSE(shown("coldwarmshape"));
}

TEST(HueMarker, RatiosPickTheShape)
{
    struct Case {
        int channel;
        double out1, out2, out3;
        THueShape shape;
    } const cases[] = {
        {0, 1.0, 0.6, 0, THueShape::B},   {0, 1.0, 0.3, 0, THueShape::CB}, {0, 1.0, 0.25, 0, THueShape::C},
        {0, 1.0, 0.5, 0, THueShape::CB},  {1, 0, 1.0, 0.5, THueShape::R},  {1, 0, 1.0, 0.3, THueShape::MR},
        {1, 0, 1.0, 0.1, THueShape::M},   {1, 0, 1.0, 0.2, THueShape::M},
        // A zero denominator reads as ratio 0: the plain hue, no error.
        {0, 0.0, 0.7, 0, THueShape::C},   {1, 0, 0.0, 0.9, THueShape::M},
        {2, 1.0, 1.0, 1.0, THueShape::None}, {3, 1.0, 1.0, 1.0, THueShape::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HueMarkerOf(c.channel, c.out1, c.out2, c.out3), c.shape)
            << c.channel << " " << c.out1 << " " << c.out2 << " " << c.out3;
}

TEST(HueMarker, SubstrateOfPrintType)
{
    const int expected[] = {0, 0, 1, 2, 0, 0};
    for (int n = -1; n <= 4; ++n)
        EXPECT_EQ(InkSubstrateOfPrintType(n), expected[n + 1]) << n;
    EXPECT_EQ(SharpnessText(40, 100), QStringLiteral("0.4"));
    EXPECT_EQ(SharpnessText(1, 3), QStringLiteral("0.333333333333333"));
    EXPECT_EQ(SharpnessText(5, 0), QStringLiteral("0"));
}

} // namespace
