// Analysis settings read from the INI file.
#include "Analyze.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture for the settings tests: every INI is written into a temporary directory that
// QTemporaryDir removes when the fixture is destroyed, so no test reads another test's file.
class SettingsTest : public ::testing::Test {
protected:
    // Each call truncates and rewrites the same KAVR3PRO.ini, so a second load within one test
    // sees only the new text. A failed open is recorded as a test failure, but the path is still
    // returned.
    QString Ini(const QByteArray &text)
    {
        const QString path = dir.filePath("KAVR3PRO.ini");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return path;
    }
    QTemporaryDir dir;
};

// The shipped INI (data/) lacks many of these keys: the program runs on these
// values.
TEST_F(SettingsTest, EmptyFileGivesTheDefaultsTheShippedIniReliesOn)
{
    // These values are set first so the checks below show that loading clears the label map and
    // the dot counter, rather than finding them already zero.
    LabelMap[10][10] = 5;
    NextDotID = 77;
    DSIReference = 3;
    LoadAnalysisSettings(Ini(""));
    EXPECT_EQ(LabelMap[10][10], 0);
    EXPECT_EQ(NextDotID, 0);
    // The chosen 3-D reference is no setting of the file: it stays chosen.
    EXPECT_EQ(DSIReference, 3);
    // These settings are globals shared by every test, so the chosen reference is put back here
    // for the tests that follow.
    DSIReference = 0;
    EXPECT_EQ(MeasFrame, (TRect{226, 216, 1053, 807}));
    EXPECT_EQ(PixelPerInch, 15000);
    EXPECT_EQ(CurPixelPerInch, 15000);
    EXPECT_EQ(PixelPerInch3D, 24000);
    EXPECT_EQ(CurPixelPerInch3D, 24000);
    EXPECT_DOUBLE_EQ(XYRatio, 1.0);
    EXPECT_DOUBLE_EQ(DistTol, 1.25);
    EXPECT_EQ(AngleTol, 5);
    EXPECT_EQ(MinObjSize, 12);
    EXPECT_EQ(MinObjSizeSurface, 35);
    EXPECT_DOUBLE_EQ(FMX, 1.4);
    EXPECT_DOUBLE_EQ(FMY, 1.0);
    EXPECT_EQ(LedPwrWhiteMottle, 43);
    EXPECT_EQ(LedPwrW, 43);
    EXPECT_EQ(LedPwrA, 43);
    EXPECT_EQ(LedPwrR, 60);
    EXPECT_EQ(LedPwrG, 34);
    EXPECT_EQ(LedPwrBlackB, 260);
    EXPECT_EQ(D3Gain, 32);
    EXPECT_EQ(RefGain, 32);
    EXPECT_EQ(RGBGain, 32);
    EXPECT_EQ(UCGain, 32);
    EXPECT_DOUBLE_EQ(SurfaceCorrection, 1.0);
    EXPECT_DOUBLE_EQ(ThOffsetY, 0.5);
    EXPECT_DOUBLE_EQ(ThOffsetM, 0.1);
    EXPECT_DOUBLE_EQ(LineLength, 1.0);
    EXPECT_DOUBLE_EQ(ImgSharpness, 0.001);
    EXPECT_DOUBLE_EQ(DS60, 0.06);
    EXPECT_EQ(GapDark, 0);
    EXPECT_EQ(Offset3DLed(), 0);
}

TEST_F(SettingsTest, MissingFileGivesTheDefaults)
{
    LoadAnalysisSettings(dir.filePath("none.ini"));
    EXPECT_EQ(MeasFrame, (TRect{226, 216, 1053, 807}));
    EXPECT_EQ(PixelPerInch, 15000);
}

TEST_F(SettingsTest, FallbacksAndSwitches)
{
    // The L0 keys take precedence unless they are 0: LEDPWRRL0=0 falls back to LEDPWRR (75), while
    // LEDPWRGL0=90 wins over LEDPWRG. With GGAIN=0, D3GAIN is added to GAIN (40 + 5 = 45), and a
    // missing REFGAIN leaves RefGain at GAIN.
    LoadAnalysisSettings(Ini("[KAVR3]\r\nLEDPWRRL0=0\r\nLEDPWRR=75\r\nLEDPWRGL0=90\r\nLEDPWRG=11\r\n"
                             "GGAIN=0\r\nD3GAIN=5\r\nGAIN=40\r\nLEDPWRWHITEMOTTLE=0\r\nLEDPWRWHITE=25\r\n"
                             "THOK=-20\r\nFMX=2500\r\nFMY=100\r\nLEDPWRBLACK=100\r\nOFFSET3D=400\r\n"
                             "[DODEROZODO]\r\nGDK=-2\r\nMINOBJSIZE=20\r\n[UNDERCUT]\r\nUCGAIN=9\r\n"));
    EXPECT_EQ(LedPwrR, 75);
    EXPECT_EQ(LedPwrG, 90);
    EXPECT_EQ(D3Gain, 45);
    EXPECT_EQ(RefGain, 40);
    EXPECT_EQ(UCGain, 9);
    EXPECT_EQ(LedPwrWhiteMottle, 25);
    EXPECT_EQ(LedPwrW, 25);
    EXPECT_EQ(LedPwrA, 25);
    // THOK is read in thousandths: -20 gives -0.02.
    EXPECT_DOUBLE_EQ(ThOffsetK, -0.02);
    EXPECT_DOUBLE_EQ(FMX, 1.9);
    EXPECT_DOUBLE_EQ(FMY, 0.7);
    EXPECT_EQ(LedPwrBlackB, 100);
    EXPECT_EQ(LedPwrBlackC, 100);
    EXPECT_EQ(Offset3DLed(), 150);
    EXPECT_EQ(GapDark, -2);
    EXPECT_EQ(MinObjSize, 20);

    // With GGAIN=1 the gains stand on their own: the missing D3GAIN gives 0, and REFGAIN=7 gives 7
    // rather than 47.
    LoadAnalysisSettings(Ini("[KAVR3]\r\nGGAIN=1\r\nGAIN=40\r\nREFGAIN=7\r\n"));
    EXPECT_EQ(D3Gain, 0);
    EXPECT_EQ(RefGain, 7);
}

// A value that only starts with digits, such as "12x", is rejected as a whole and gives the
// default, not 12.
TEST_F(SettingsTest, BadValuesGiveTheDefaults)
{
    // Text that is no whole number, and a negative scale.
    LoadAnalysisSettings(Ini("[KAVR3]\r\nPixelPerInch=12x\r\nXYRatio=-5\r\n[DODEROZODO]\r\nMINOBJSIZE=abc\r\n"));
    EXPECT_EQ(PixelPerInch, 15000);
    EXPECT_DOUBLE_EQ(XYRatio, 1.0);
    EXPECT_EQ(MinObjSize, 12);
}

// Each number is clamped to ±255 before it is added. In the first case GAIN becomes 255, so D3 is
// 255 + 255 = 510 and RGB is 255 + 7 = 262. UCGain follows D3Gain in every case.
TEST_F(SettingsTest, NumbersAreClampedBeforeTheyAreAdded)
{
    // Relative gains added to a gain near the integer limit, either way.
    struct Case {
        const char *ini;
        int gain, d3, ref, rgb;
    } cases[] = {
        {"GAIN=2147483000\r\nD3GAIN=1000\r\nREFGAIN=2147483647\r\nRGBGAIN=7\r\n", 255, 510, 510, 262},
        {"GAIN=-2147483000\r\nD3GAIN=-1000\r\nREFGAIN=-2147483648\r\nRGBGAIN=7\r\n", -255, -510, -510, -248},
        {"GGAIN=1\r\nGAIN=2147483000\r\nD3GAIN=-2147483000\r\nREFGAIN=300\r\n", 255, -255, 255, 0},
    };
    for (const Case &c : cases) {
        LoadAnalysisSettings(Ini(QByteArray("[KAVR3]\r\n") + c.ini));
        EXPECT_EQ(Gain, c.gain) << c.ini;
        EXPECT_EQ(D3Gain, c.d3) << c.ini;
        EXPECT_EQ(RefGain, c.ref) << c.ini;
        EXPECT_EQ(RGBGain, c.rgb) << c.ini;
        EXPECT_EQ(UCGain, c.d3) << c.ini;
    }
    // LED powers, dot sizes and gaps the captures and the detection compute with.
    LoadAnalysisSettings(Ini("[KAVR3]\r\nLEDPWR3D=2147483647\r\nOFFSET3D=2147483647\r\nGRGAINOFFSET=-99999\r\n"
                             "[DODEROZODO]\r\nMINOBJSIZE=2147483647\r\nGDK=-2147483648\r\n"));
    // Out-of-range values stop at a bound that is no larger than the 1280 x 1024 frame: MinObjSize
    // at its pixel count and GapDark at minus its width.
    EXPECT_EQ(LedPwr3D, 0xFFFF);
    EXPECT_EQ(Offset3DLed(), 250);
    EXPECT_EQ(RGBGainOffset[0], -255);
    EXPECT_EQ(MinObjSize, 1280 * 1024);
    EXPECT_EQ(GapDark, -1280);
}

// FMX=1500 and FMY=1000 give a frame of 750 x 500 pixels at 500 pixels per mm, centred on (640,
// 512): 640 ± 375 and 512 ± 250. At 25400 the frame doubles to 1500 x 1000.
TEST_F(SettingsTest, MeasuringFrameFollowsTheScale)
{
    LoadAnalysisSettings(Ini("[KAVR3]\r\nFMX=1500\r\nFMY=1000\r\n"));
    CalcMeasuringFrame(12700); // 500 pixels per mm
    EXPECT_EQ(MeasFrame, (TRect{265, 262, 1015, 762}));
    CalcMeasuringFrame(25400);
    EXPECT_EQ(MeasFrame, (TRect{-110, 12, 1390, 1012})); // wider than the image: centred all the same
}

} // namespace
