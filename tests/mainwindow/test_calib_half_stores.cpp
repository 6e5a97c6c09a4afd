// Settings that make one calibration step are stored together or not at all:
// a mode's power with its gain, the undercut gain with its power, a
// calibration run's scale, date, references, light spot and gain, the
// conversion of old-style gains, and the powers a colour zero finds. With a
// file that takes the first of them and no more, nothing is stored, the
// operator is told once and the values in use stay; with room, all of them.
#include "CalibFixture.h"

#include "Analyze.h"
#include "Analyze_Model.h"
#include "Analyze_Settings.h"
#include "Controls.h"
#include "Dialogs.h"
#include "FileSizeLimit.h"

#include <QPushButton>

#include <algorithm>
#include <functional>

namespace {

class CalibHalfStores : public CalibFixture {
protected:
    void SetUp() override
    {
        CalibFixture::SetUp();
        scene(SimSceneKind::CalibrationTarget);
        setIni("KAVR3", "CALON", QStringLiteral("FRTRN"));
        dialogs.InputNext(testsupport::ServiceWord2);
        openCalib();
        head.SetFlap('1');
        // As the first Analyse on the shipped settings does.
        CalibFrm->ConvertOldToNew(dir.iniPath());
        LoadAnalysisSettings(dir.iniPath());
        dialogs.clear();
    }
    QByteArray ini() const { return dir.readFile(QStringLiteral("KAVR3PRO.ini")); }
    // The boxes that say the settings file was not written.
    size_t told() const
    {
        const std::vector<QString> shown = dialogs.messages();
        return size_t(std::count_if(shown.begin(), shown.end(), [](const QString &m) {
            return m.startsWith(QStringLiteral("Can not write the settings file"));
        }));
    }
};

} // namespace

TEST_F(CalibHalfStores, EachStepStoresAllItsSettingsOrNone)
{
    TCalibFrm &cf = *CalibFrm;
    // Every gain and power in use, to see that none moves when nothing is stored.
    auto inUse = [] {
        return std::vector<double>{double(Gain), double(D3Gain), double(RefGain), double(RGBGain), double(UCGain),
                                   double(LedPwr3D), double(LedPwrOffset), double(LedPwrR), double(LedPwrG),
                                   double(LedPwrB), double(LedPwrUC), PixelPerInch};
    };
    struct Row {
        const char *name;
        std::function<void()> prepare;
        const char *section;
        std::vector<const char *> keys; // the settings of the step, the first written first
        std::function<void()> run;
    } rows[] = {
        {"3-D plate power, offset and gain (mode 2)",
         [&] {
             cf.LEDPowerGrp->SetItemIndex(2);
             cf.Power3D->SetValue(259);
             cf.RGBGain->SetValue(150);
         },
         "KAVR3", {"LEDPWR3D", "OFFSET3D", "D3Gain"}, [&] { cf.AnalysebtnClick(); }},
        {"offset plate power and gain (mode 4)",
         [&] {
             cf.LEDPowerGrp->SetItemIndex(4);
             cf.Power3D->SetValue(259);
             cf.RGBGain->SetValue(147);
         },
         "KAVR3", {"LEDPWROFFSET", "REFGain"}, [&] { cf.AnalysebtnClick(); }},
        {"red power and colour gain (mode 7)",
         [&] {
             cf.LEDPowerGrp->SetItemIndex(7);
             cf.Power3D->SetValue(59);
             cf.RGBGain->SetValue(143);
         },
         "KAVR3", {"LEDPWRR", "RGBGain"}, [&] { cf.AnalysebtnClick(); }},
        {"undercut gain and power (mode 10)",
         [&] {
             cf.LEDPowerGrp->SetItemIndex(10);
             cf.Power3D->SetValue(66);
             cf.UCGainEdit->SetValue(71);
         },
         "UNDERCUT", {"UCGAIN", "LEDPWRUC"}, [&] { cf.AnalysebtnClick(); }},
        {"calibration run with a new scale",
         [&] {
             cf.LEDPowerGrp->SetItemIndex(0);
             cf.GainEdit->SetValue(32);
             setIni("KAVR3", "PixelPerInch", QStringLiteral("15300"));
             PixelPerInch = CurPixelPerInch = 15300;
         },
         "KAVR3", {"PixelPerInch", "CALDATE", "CALREF1", "CALX0", "CALY0", "GAIN", "VERDATE"},
         [&] {
             TBitmap a = TargetFrame(), b;
             cf.CalcCalibration(a, b, true);
         }},
        {"conversion of old-style gains",
         [&] {
             setIni("KAVR3", "GGAIN", QStringLiteral("0"));
             setIni("KAVR3", "D3GAIN", QStringLiteral("5"));
             setIni("KAVR3", "REFGAIN", QStringLiteral("6"));
             setIni("KAVR3", "RGBGAIN", QStringLiteral("7"));
             LoadAnalysisSettings(dir.iniPath());
             dialogs.AnswerNext(IDYES);
         },
         "KAVR3", {"D3GAIN", "REFGAIN", "RGBGAIN", "GGAIN"}, [&] { cf.ConvertOldToNew(dir.iniPath()); }},
        {"the powers of a colour zero",
         [&] {
             scene(SimSceneKind::Paper);
             // The zero shows the 4Color page at type 0: as stored already.
             setIni("MAIN", "PAGE", QStringLiteral("3"));
             setIni("KAVR3", "C4PLATETYPE", QStringLiteral("0"));
             cf.LEDPowerGrp->SetItemIndex(6);
             cf.GainEdit->SetValue(Gain);
             cf.RGBGain->SetValue(RGBGain);
         },
         "KAVR3", {"LEDPWRB", "LEDPWRG", "LEDPWRR"}, [&] { cf.ZeroPaperbtnClick(); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // With room: every setting of the step is stored. What it stores is
        // noted, and the file and the values in use are put back.
        const QByteArray start = ini();
        const int uc = LedPwrUC; // the undercut power is read by the window, not with the settings
        r.prepare();
        const QByteArray before = ini();
        const std::vector<double> used = inUse();
        dialogs.clear();
        r.run();
        EXPECT_EQ(told(), 0u);
        std::vector<QString> stored;
        for (const char *key : r.keys) {
            stored.push_back(iniText(r.section, key));
            EXPECT_FALSE(stored.back().isEmpty()) << key;
        }
        ASSERT_NE(ini(), before);
        dir.writeFile(QStringLiteral("KAVR3PRO.ini"), start);
        LoadAnalysisSettings(dir.iniPath());
        LedPwrUC = uc;
        r.prepare();
        ASSERT_EQ(ini(), before);
        ASSERT_EQ(inUse(), used);
        // Room for the first setting alone.
        setIni(r.section, r.keys[0], stored[0]);
        const qint64 firstOnly = ini().size();
        dir.writeFile(QStringLiteral("KAVR3PRO.ini"), before);
        dialogs.clear();
        {
            FileSizeLimit full(static_cast<rlim_t>(firstOnly));
            ASSERT_TRUE(full.ok());
            try {
                r.run();
            } catch (const std::exception &e) {
                ADD_FAILURE() << "the step raised instead of telling: " << e.what();
            }
        }
        EXPECT_EQ(told(), 1u);
        EXPECT_EQ(ini(), before) << "half a step stored";
        EXPECT_EQ(inUse(), used) << "a value not stored is in use";
        dir.writeFile(QStringLiteral("KAVR3PRO.ini"), start);
        LoadAnalysisSettings(dir.iniPath());
        LedPwrUC = uc;
    }
}
