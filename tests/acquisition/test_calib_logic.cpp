// The calibration window's decisions without the window: the target's
// verdict and new scale, the brightness window, the camera set-up of each LED
// mode, the service passwords, the zero-reference mapping, the 3-D scale,
// the undercut angle and the certificate's dates and file name.
#include "CalibLogic.h"

#include "PlateTables.h"
#include "Profile.h"
#include "TempProgramDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double kRefs[4] = {9.5, 28.0, 72.0, 90.5};

// A target read at period c (pixels) with the given dot areas in percent.
TCalibTargetReading Reading(double c, const double dots[4])
{
    TCalibTargetReading r;
    for (int i = 0; i < 4; ++i) {
        const double covered = i < 2 ? dots[i] : 100 - dots[i];
        r.Area[i] = covered / 100 * c * c;
        r.Distance[i] = c;
    }
    return r;
}

} // namespace

TEST(CalibLogic, TargetScaleAndVerdict)
{
    struct Case {
        double lcm;          // what the target reads at 15000 ppi
        double dots[4];
        TCalibVerdict verdict;
        int ppi;             // the scale afterwards
    } cases[] = {
        {49.5, {9.5, 28.0, 72.0, 90.5}, TCalibVerdict::Pass, 15152},
        {50.004, {9.5, 28.0, 72.0, 90.5}, TCalibVerdict::Pass, 15000},
        // Between 0.01 and 0.1 off 50 L/cm the scale is corrected too.
        {50.05, {9.5, 28.0, 72.0, 90.5}, TCalibVerdict::Pass, 14985},
        {50.02, {9.5, 28.0, 72.0, 90.5}, TCalibVerdict::Pass, 14994},
        {49.95, {9.5, 28.0, 72.0, 90.5}, TCalibVerdict::Pass, 15015},
        {50.0, {10.0, 28.5, 72.5, 90.0}, TCalibVerdict::Pass, 15000},    // e = 1: still a pass
        {49.0, {10.5, 28.0, 72.0, 91.0}, TCalibVerdict::Warning, 15000}, // e = 1.25
        {49.0, {11.0, 28.0, 72.0, 91.0}, TCalibVerdict::Fail, 15000},    // e = 2.5
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lcm);
        const double period = 15000.0 / (c.lcm * 2.54);
        const TCalibEvaluation e = EvaluateCalibTarget(Reading(period, c.dots), kRefs, 15000);
        ASSERT_TRUE(e.Measured);
        EXPECT_EQ(e.Verdict, c.verdict);
        EXPECT_NEAR(e.Lcm, c.lcm, 1e-9);
        EXPECT_EQ(e.PixelPerInch, c.ppi);
        EXPECT_EQ(e.NewScale, c.ppi != 15000);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(e.Dot[i], c.dots[i], 1e-9);
    }
    // No distance: nothing measured, no verdict.
    EXPECT_FALSE(EvaluateCalibTarget(TCalibTargetReading{}, kRefs, 15000).Measured);
}

TEST(CalibLogic, BrightnessWindowAndGainSteps)
{
    struct Case {
        double b;
        bool save;
        int gain, gainAfter;
        bool ok;
        const char *text;
    } cases[] = {
        {225.0, true, 32, 32, true, "225.0 OK!"},
        {250.0, true, 32, 32, true, "250.0 OK!"},
        {224.0, true, 32, 33, false, "224 < 225!"},
        {224.0, true, 127, 127, false, "224 < 225!"}, // no higher than 127
        {251.0, true, 21, 20, false, "251 > 250!"},
        {251.0, true, 20, 20, false, "251 > 250!"},   // no lower than 20
        {200.0, false, 32, 32, false, "200 < 225!"},  // a check leaves the gain
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.b);
        int gain = c.gain;
        QString text;
        EXPECT_EQ(CheckCalibBrightness(c.b, c.save, gain, text), c.ok);
        EXPECT_EQ(gain, c.gainAfter);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}

TEST(CalibLogic, CameraAndLedOfEachMode)
{
    TCalibModeInputs in;
    in.GainEdit = 40;
    in.RGBGainEdit = 50;
    in.RGBOffsetEdit = 3;
    in.UCGainEdit = 60;
    in.Power3D = 77;
    struct Case {
        int k, shutter, gain;
        bool mirror, flip;
        char flap;
        int mask, power;
        int message; // the language file's message when the flap is elsewhere: it names the position wanted
    } cases[] = {
        {0, TRShutterTable[5], 40, true, true, '1', 0x0040, 0, 9},
        {1, D3ShutterTable[1], 40, false, true, '2', 0x1000, 77, 8},
        {2, D3ShutterTable[1], 50 + D3GainOffsetTable[1], true, true, '2', 0x1000, 77, 8},
        {3, ReflShutterTable[0], 50 + ReflGainOffsetTable[0], PageMirror[1], PageFlip[1], '1', 0x0700, 77, 9},
        {4, ReflShutterTable[6], 50 + ReflGainOffsetTable[2], PageMirror[1], PageFlip[1], '1', 0x0700, 77, 9},
        {6, PrintShutterTable[0] + ChannelShutterAdd[1], 50 + ChannelGainAdd[1] + 3, PageMirror[3], PageFlip[3], '1',
         0x4000, 77, 9},
        {7, PrintShutterTable[0] + ChannelShutterAdd[0], 50 + ChannelGainAdd[0] + 3, PageMirror[3], PageFlip[3], '1',
         0x2000, 77, 9},
        {8, PrintShutterTable[0] + ChannelShutterAdd[2], 50 + ChannelGainAdd[2] + 3, PageMirror[3], PageFlip[3], '1',
         0x8000, 77, 9},
        {9, PrintShutterTable[0] + ChannelShutterAdd[2], 50 + ChannelGainAdd[2], PageMirror[3], PageFlip[3], '1', 0x0700,
         77, 9},
        {10, D3ShutterTable[6], 60, PageMirror[6], PageFlip[6], 0, 0x0700, 77, 0},
        {11, D3ShutterTable[5], 50 + D3GainOffsetTable[5], true, true, '2', 0x1000, 77, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.k);
        const TCalibModeSetup s = CalibModeSetup(c.k, in);
        EXPECT_EQ(s.Shutter, c.shutter);
        EXPECT_EQ(s.Gain, c.gain);
        EXPECT_EQ(s.Mirror, c.mirror);
        EXPECT_EQ(s.Flip, c.flip);
        EXPECT_EQ(s.Flap, c.flap ? QChar(QLatin1Char(c.flap)) : QChar());
        EXPECT_EQ(s.LedMask, c.mask);
        EXPECT_EQ(s.LedPower, c.power);
        EXPECT_EQ(s.Message, c.message);
    }
    // The 3-D target at a high gain edit: five shutter steps longer, gain - 127.
    in.GainEdit = 150;
    const TCalibModeSetup s = CalibModeSetup(1, in);
    EXPECT_EQ(s.Shutter, D3ShutterTable[1] - 5);
    EXPECT_EQ(s.Gain, 23);
    EXPECT_EQ(CalibPowerCap(6), 34);
    EXPECT_EQ(CalibPowerCap(7), 60);
    EXPECT_EQ(CalibPowerCap(8), 34);
    EXPECT_EQ(CalibPowerCap(9), 0);
}

TEST(CalibLogic, ServicePasswordsAreDigestsInTheIni)
{
    testsupport::TempProgramDir dir(false);
    const QString ini = dir.iniPath();
    // While the keys are absent the head's factory digests stand: our words open nothing.
    for (const char *wrong : {"", "river", "stone"})
        EXPECT_EQ(CalibServiceLevel(ini, QString::fromLatin1(wrong)), 0) << wrong;
    // Keys of their own open their levels.
    WritePrivateProfileString(QStringLiteral("KAVR3"), CalibPasswordKey(1),
                              CalibPasswordDigest(QStringLiteral("river"), QByteArray("0123456789ab"), 1000), ini);
    WritePrivateProfileString(QStringLiteral("KAVR3"), CalibPasswordKey(2),
                              CalibPasswordDigest(QStringLiteral("stone"), QByteArray("ba9876543210"), 1000), ini);
    EXPECT_EQ(CalibServiceLevel(ini, QStringLiteral("river")), 1);
    EXPECT_EQ(CalibServiceLevel(ini, QStringLiteral("stone")), 2);
    for (const char *wrong : {"", "RIVER", "ston", "river "})
        EXPECT_EQ(CalibServiceLevel(ini, QString::fromLatin1(wrong)), 0) << wrong;
    // A digest holds no word; a damaged one matches nothing.
    const QString stored = CalibPasswordDigest(QStringLiteral("river"), QByteArray("salt-salt"), 1000);
    EXPECT_FALSE(stored.contains(QStringLiteral("river")));
    for (const QString &bad : {QStringLiteral("river"), QString(), stored.left(stored.size() - 2),
                               QString(stored).replace(QStringLiteral("sha256"), QStringLiteral("md5")),
                               QStringLiteral("pbkdf2-sha256$0$00$00")})
        EXPECT_FALSE(CalibPasswordMatches(bad, QStringLiteral("river"))) << bad.toStdString();
    EXPECT_TRUE(CalibPasswordMatches(stored, QStringLiteral("river")));
}

TEST(CalibLogic, ZeroTransmissionMapping)
{
    struct Case {
        long long h;
        int v;
    } cases[] = {{0, 0}, {400, 0}, {401, 0}, {12700, 128}, {24900, 255}, {25000, 255}, {16777215, 255}};
    for (const Case &c : cases)
        EXPECT_EQ(ZeroTRLevel(c.h), c.v) << c.h;
}

TEST(CalibLogic, ThreeDScaleAndUndercutAngle)
{
    // Three dots 40 pixels apart: (40 + 40 + 80) / 4 = 40 -> 5080.
    EXPECT_DOUBLE_EQ(Calib3DScale(Point(100, 50), Point(140, 50), Point(180, 50)), 5080.0);
    struct Case {
        TPoint a, b;
        bool ok;
        int hundredths;
    } cases[] = {
        {{10, 100}, {400, 100}, true, 0},
        {{10, 100}, {400, 120}, true, 294},     // 2.94 degrees down: turned up by as much
        {{10, 100}, {400, 73}, false, -396},    // about 4 degrees up
        {{400, 100}, {10, 100}, false, -18000}, // drawn right to left
        {{10, 100}, {10, 300}, false, 9000},
    };
    for (const Case &c : cases) {
        double angle = 0;
        int a = 0;
        EXPECT_EQ(UndercutAngleMark(c.a, c.b, angle, a), c.ok) << c.b.X << "," << c.b.Y;
        EXPECT_EQ(a, c.hundredths);
    }
}

TEST(CalibLogic, CertificateDatesAndFileName)
{
    struct Case {
        int y, m, d, vy, vm, vd;
    } cases[] = {{2024, 2, 28, 2026, 2, 28}, {2024, 2, 29, 2026, 2, 28}, {2023, 12, 31, 2025, 12, 31}};
    for (const Case &c : cases) {
        int y = 0, m = 0, d = 0;
        plat::DecodeDate(CalibValidUntil(plat::EncodeDate(c.y, c.m, c.d)), y, m, d);
        EXPECT_EQ(std::tie(y, m, d), std::tie(c.vy, c.vm, c.vd)) << c.d << "." << c.m << "." << c.y;
    }
    EXPECT_EQ(CaptionSerial(QStringLiteral("KAVR³PRO v6.2.2.0 SN 00123")), QStringLiteral("00123"));
    EXPECT_EQ(CaptionSerial(QStringLiteral("KAVR³PRO v6.2.2.0 SN 01234 SIMULATED")), QStringLiteral("01234"));
    EXPECT_EQ(CalCertificateFile(QStringLiteral("/p"), QStringLiteral("00123"), plat::EncodeDate(2025, 3, 5)),
              QStringLiteral("/p/CALReports/00123-20250305.pdf"));
    EXPECT_EQ(CalibZeroFile(QStringLiteral("/p"), QStringLiteral("0123"), QStringLiteral("_TRBKR.bmp")),
              QStringLiteral("/p/0123_TRBKR.bmp"));
    EXPECT_TRUE(CalibZeroFile(QStringLiteral("/p"), QStringLiteral("../x"), QStringLiteral("_TRBKR.bmp")).isEmpty());
}
