// The INI layout: typed keys, their defaults and special rules, read and
// written at the call.
#include "IniLayout.h"
#include "Profile.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder and a path to an INI file in it that does not exist
// until something writes it, so every default case starts from a missing file.
class IniLayoutTest : public ::testing::Test {
protected:
    // Plants exact stored text with the plain profile call, bypassing the typed layout, so a typed
    // reader meets precisely that value; a failed write stops the test.
    void raw(const char *section, const char *key, const QString &value)
    {
        ASSERT_TRUE(WritePrivateProfileString(QLatin1String(section), QLatin1String(key), value, ini));
    }
    QString rawText(const char *section, const char *key)
    {
        return GetPrivateProfileString(QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"), 255, ini);
    }
    QTemporaryDir dir;
    // Declared after dir because members are initialised in declaration order; filePath needs the
    // temporary folder already made.
    QString ini = dir.filePath(QStringLiteral("KAVR3PRO.ini"));
};

TEST_F(IniLayoutTest, Units)
{
    using namespace ini::KAVR3;
    EXPECT_EQ(ReadUnits(ini), 1); // missing: "L/Inch"
    const struct {
        const char *stored;
        int units;
    } reads[] = {{"L/cm", 0}, {"L/Inch", 1}, {"MIXED", 2}, {"l/inch", 2}, {"", 2}};
    for (const auto &c : reads) {
        raw("KAVR3", "Units", QString::fromLatin1(c.stored));
        EXPECT_EQ(ReadUnits(ini), c.units) << c.stored;
    }
    // 0, 1 and 2 are written as their own spellings; 3 is also written as "MIXED".
    const char *const written[] = {"L/cm", "L/Inch", "MIXED", "MIXED"};
    for (int u = 0; u < 4; ++u) {
        WriteUnits(ini, u);
        EXPECT_EQ(rawText("KAVR3", "Units"), QLatin1String(written[u])) << u;
    }
}

TEST_F(IniLayoutTest, Brand)
{
    // With no BRAND key the reader answers 3.
    EXPECT_EQ(ini::KAVR3::ReadBrand(ini), 3);
    const struct {
        const char *stored;
        int brand;
    } cases[] = {{"0", 0}, {"6", 6}, {"7", 0}, {"99", 0}, {"-1", 0}, {"four", 3}};
    for (const auto &c : cases) {
        raw("KAVR3", "BRAND", QString::fromLatin1(c.stored));
        EXPECT_EQ(ini::KAVR3::ReadBrand(ini), c.brand) << c.stored;
    }
}

TEST_F(IniLayoutTest, BrightnessPositionWithMaxBR)
{
    using namespace ini::KAVR3;
    // The key is "BRREFLPOS", then a letter for the first argument (1 gives 'B'), then the second
    // argument in decimal.
    EXPECT_EQ(BRREFLPOS(1, 3).Key, QStringLiteral("BRREFLPOSB3"));
    const struct {
        int stored, position;
        bool maxBR;
    } cases[] = {{120, 20, true}, {80, 80, false}, {81, -19, true}, {95, -5, true}, {-35, -35, false}, {0, 0, false}};
    for (const auto &c : cases) {
        raw("KAVR3", "BRREFLPOSA0", QString::number(c.stored));
        const TBrReflPos p = ReadBrReflPos(ini, 0, 0);
        EXPECT_EQ(p.Position, c.position) << c.stored;
        EXPECT_EQ(p.MaxBR, c.maxBR) << c.stored;
        // Writing the decoded pair under another key must give back the original number, so
        // reading and writing undo each other for every case.
        WriteBrReflPos(ini, 2, 11, p); // and back, under another page and type
        EXPECT_EQ(rawText("KAVR3", "BRREFLPOSC11"), QString::number(c.stored));
    }
    EXPECT_EQ(ReadBrReflPos(ini, 5, 9).Position, 0); // missing
}

TEST_F(IniLayoutTest, IntegersFlagsAndTexts)
{
    using namespace ini;
    // Integers: missing or not a whole number gives the default.
    EXPECT_EQ(KAVR3::GAIN.Read(ini), 32);
    raw("KAVR3", "GAIN", QStringLiteral("12x"));
    // "12x" is not a whole number, so the default 32 comes back.
    EXPECT_EQ(KAVR3::GAIN.Read(ini), 32);
    raw("KAVR3", "GAIN", QStringLiteral("-5"));
    EXPECT_EQ(KAVR3::GAIN.Read(ini), -5);
    EXPECT_EQ(KAVR3::LEDPWRBLACKb.Read(ini, 199), 199); // computed default
    EXPECT_EQ(KAVR3::GAIN.ReadCount(ini), 32);             // counts refuse negatives
    // A number outside its key's range is clamped into it; a computed default
    // is the caller's and is kept.
    raw("KAVR3", "GAIN", QStringLiteral("-2147483648"));
    // GAIN's lower bound is -255, so the smallest int is clamped up to it.
    EXPECT_EQ(KAVR3::GAIN.Read(ini), -255);
    raw("KAVR3", "LEDPWRBLACKb", QStringLiteral("70000"));
    // 70000 is above the key's maximum 0xFFFF and is clamped even though a computed default was
    // passed; that default only stands in for a missing value.
    EXPECT_EQ(KAVR3::LEDPWRBLACKb.Read(ini, 199), 0xFFFF);
    EXPECT_EQ(KAVR3::LEDPWRBLACKb.ReadCount(ini, 199), 0xFFFF);
    // UCGAIN is missing, so the caller's 510 is returned as it is.
    EXPECT_EQ(UNDERCUT::UCGAIN.Read(ini, 510), 510);
    EXPECT_EQ(KAVR3::LEDPWRL('R', 2).Max, 0xFFFF);
    raw("KAVR3", "FMX", QStringLiteral("-3"));
    // FMX is stored in thousandths: -3 reads as -0.003, while ReadCount refuses the negative and
    // gives the default 1.4.
    EXPECT_DOUBLE_EQ(KAVR3::FMX.Read(ini), -0.003);
    EXPECT_DOUBLE_EQ(KAVR3::FMX.ReadCount(ini), 1.4);

    // Keys ignore letter case: the calibration's D3Gain is the analysis' D3GAIN.
    raw("kavr3", "D3Gain", QStringLiteral("17"));
    // A lowercase section and mixed-case key written raw still match the typed key.
    EXPECT_EQ(KAVR3::D3GAIN.Read(ini), 17);

    // Flags: any non-zero number is set, except the statistics pages, which count only 1.
    EXPECT_FALSE(KAVR3::EXPERTMODE.Read(ini));
    // PAGESDOT and PREVIEWREPORT read as set while missing.
    EXPECT_TRUE(VOZAZUZEV::PAGESDOT.Read(ini));
    EXPECT_TRUE(VOZAZUZEV::PREVIEWREPORT.Read(ini));
    raw("KAVR3", "EXPERTMODE", QStringLiteral("2"));
    raw("VOZAZUZEV", "PAGESDOT", QStringLiteral("2"));
    EXPECT_TRUE(KAVR3::EXPERTMODE.Read(ini));
    // The same stored 2 is set for EXPERTMODE but clear for PAGESDOT.
    EXPECT_FALSE(VOZAZUZEV::PAGESDOT.Read(ini));
    VOZAZUZEV::PAGESDOT.Write(ini, true);
    // Flags are written as "1" or "0".
    EXPECT_EQ(rawText("VOZAZUZEV", "PAGESDOT"), QStringLiteral("1"));
    KAVR3::EXPERTMODE.Write(ini, false);
    EXPECT_EQ(rawText("KAVR3", "EXPERTMODE"), QStringLiteral("0"));

    // Texts: defaults, and the buffer length less one.
    EXPECT_EQ(KAVR3::Language.Read(ini), QStringLiteral("English"));
    EXPECT_EQ(KAVR3::SERIAL.Read(ini), QStringLiteral("N.D."));
    EXPECT_EQ(KAVR3::SERIAL.Read(ini, KAVR3::SerialCaptureDefault), QStringLiteral("ND"));
    KAVR3::Language.Write(ini, QString(40, QLatin1Char('x')));
    // Language is read through a 30-character buffer, so 40 letters come back as 29.
    EXPECT_EQ(KAVR3::Language.Read(ini).size(), 29);
    KAVR3::CALON.Write(ini, QStringLiteral("VERIFY"));
    // CALON's buffer holds 5 characters, so "VERIFY" loses its last letter.
    EXPECT_EQ(KAVR3::CALON.Read(ini), QStringLiteral("VERIF"));
    EXPECT_EQ(KAVR3PRO::COMText.Read(ini), QStringLiteral("-1"));
}

TEST_F(IniLayoutTest, IndexedKeys)
{
    using namespace ini;
    EXPECT_EQ(KAVR3::LEDPWRL('K', 2).Key, QStringLiteral("LEDPWRKL2"));
    EXPECT_EQ(KAVR3::QVDSHARP(1, 40).Read(ini), 40);
    EXPECT_EQ(KAVR3::CALREF(4).Read(ini), QStringLiteral("90.5"));
    EXPECT_EQ(STATISTIC::PCTXT(2).Read(ini), QStringLiteral("Top"));
    EXPECT_EQ(PORTS::COM(3).Read(ini), QStringLiteral("/dev/ttyUSB3"));
    STATISTIC::COL(1).Write(ini, QString(30, QLatin1Char('c')));
    // COL reads through a 20-character buffer, so 30 letters come back as 19.
    EXPECT_EQ(STATISTIC::COL(1).Read(ini).size(), 19);
}

TEST_F(IniLayoutTest, ScaledValues)
{
    using namespace ini::KAVR3;
    EXPECT_DOUBLE_EQ(FMX.Read(ini), 1.4);
    // Missing scaled keys give their defaults.
    EXPECT_DOUBLE_EQ(XYRatio.Read(ini), 1.0);
    raw("KAVR3", "FMX", QStringLiteral("1234"));
    EXPECT_DOUBLE_EQ(FMX.Read(ini), 1.234);
    // Written as rounded integers, ties to even.
    const struct {
        long double value;
        const char *stored;
    } cases[] = {{1.25L, "12"}, {1.75L, "18"}, {1.26L, "13"}, {-0.25L, "-2"}};
    for (const auto &c : cases) {
        LINELENGTH.Write(ini, c.value);
        EXPECT_EQ(rawText("KAVR3", "LINELENGTH"), QLatin1String(c.stored));
    }
}

TEST_F(IniLayoutTest, NothingIsCached)
{
    // Each Read goes to the file, so a raw change between two reads shows at once.
    ini::KAVR3::GAIN.Write(ini, 40);
    EXPECT_EQ(ini::KAVR3::GAIN.Read(ini), 40);
    raw("KAVR3", "GAIN", QStringLiteral("41"));
    EXPECT_EQ(ini::KAVR3::GAIN.Read(ini), 41);
}

TEST_F(IniLayoutTest, FailedWriteIsReportedAndKeepsTheFile)
{
    // A folder where the file should be: nothing can replace it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("KAVR3PRO.ini")));
    try {
        // A failed write throws EFCreateError instead of returning false, and its message must
        // name the path.
        ini::KAVR3::GAIN.Write(ini, 40);
        FAIL() << "no error";
    } catch (const EFCreateError &e) {
        EXPECT_TRUE(e.Message().contains(ini)) << e.Message().toStdString();
    }
    // The folder is still there: the failed write removed nothing standing at the path.
    EXPECT_TRUE(QFileInfo(ini).isDir());

    // A missing folder: the file cannot be created.
    const QString lost = dir.filePath(QStringLiteral("gone/KAVR3PRO.ini"));
    EXPECT_THROW(ini::MAIN::WIDTH.Write(lost, 1075), EFCreateError);
    // Nothing is created when the parent folder is missing.
    EXPECT_FALSE(QFile::exists(lost));
}

} // namespace
