// The gain a calibration step leaves in force is the gain the window showed,
// on the settings file as installed (relative gains of 0 on GAIN): storing a
// mode's gain, zeroing the paper, closing the window (the settings read
// again) and converting the old-style gains afterwards never add GAIN twice.
#include "CalibFixture.h"

#include "Analyze.h"
#include "Analyze_Settings.h"
#include "Controls.h"
#include "Dialogs.h"

#include <QPushButton>

#include <functional>

namespace {

class CalibGainInForce : public CalibFixture {
protected:
    void SetUp() override
    {
        CalibFixture::SetUp();
        // The shipped settings, as a fresh install has them: no GGAIN set here.
        setIni("KAVR3", "CALON", QStringLiteral("FRTRN"));
        dialogs.InputNext(testsupport::ServiceWord2);
        openCalib();
        head.SetFlap('1');
        dialogs.clear();
    }
};

} // namespace

TEST_F(CalibGainInForce, EveryGainStoreOnTheShippedSettingsReadsBackAsShown)
{
    ASSERT_EQ(iniText("KAVR3", "GGAIN"), QStringLiteral("0"));
    ASSERT_EQ(Gain, 32);
    TCalibFrm &cf = *CalibFrm;
    struct Row {
        const char *name;
        int mode;
        int *gain; // the gain in force the mode sets
        std::function<void()> step;
    } rows[] = {
        {"3D Plate", 2, &D3Gain, [&] { cf.Analysebtn->click(); }},
        {"Black El.", 3, &RefGain, [&] { cf.Analysebtn->click(); }},
        {"Offset Pl.", 4, &RefGain, [&] { cf.Analysebtn->click(); }},
        {"Letterpress", 5, &RefGain, [&] { cf.Analysebtn->click(); }},
        {"Green 25", 6, &RGBGain, [&] { cf.Analysebtn->click(); }},
        {"Red 45", 7, &RGBGain, [&] { cf.Analysebtn->click(); }},
        {"Blue 25", 8, &RGBGain, [&] { cf.Analysebtn->click(); }},
        {"Zero paper (Green 25)", 6, &RGBGain, [&] { cf.ZeroPaperbtnClick(); }},
    };
    for (const int shown : {32, 41}) {
        for (const Row &r : rows) {
            SCOPED_TRACE(testing::Message() << r.name << " at gain " << shown);
            cf.LEDPowerGrp->SetItemIndex(r.mode);
            cf.GainEdit->SetValue(Gain);
            cf.RGBGain->SetValue(shown);
            dialogs.clear();
            r.step();
            EXPECT_EQ(*r.gain, shown);
            // Closing the window reads the settings again.
            LoadAnalysisSettings(dir.iniPath());
            EXPECT_EQ(*r.gain, shown) << "the gain read back is not the one shown";
            // The next Analyse converts what there is to convert: Yes keeps every gain.
            bool relative = false;
            for (const char *key : {"D3GAIN", "REFGAIN", "RGBGAIN"})
                relative |= iniText("KAVR3", key) != QStringLiteral("0");
            if (relative && iniText("KAVR3", "GGAIN") == QStringLiteral("0"))
                dialogs.AnswerNext(IDYES);
            cf.ConvertOldToNew(dir.iniPath()); // as the next Analyse does first
            LoadAnalysisSettings(dir.iniPath());
            EXPECT_EQ(*r.gain, shown) << "the conversion added GAIN again";
            EXPECT_EQ(Gain, 32);
            // Back to the file as installed for the next row.
            for (const char *key : {"GGAIN", "D3GAIN", "REFGAIN", "RGBGAIN"})
                setIni("KAVR3", key, QStringLiteral("0"));
            LoadAnalysisSettings(dir.iniPath());
        }
    }
}

// Old-style relative gains the operator chose not to convert stay relative:
// a gain stored in that file is stored as its offset from GAIN, and reads
// back, and converts later, as the gain shown. A transmission calibration
// moves the relative gains with GAIN, in use as when read again.
TEST_F(CalibGainInForce, RelativeGainsKeptAfterNoStoreTheGainShown)
{
    TCalibFrm &cf = *CalibFrm;
    setIni("KAVR3", "D3GAIN", QStringLiteral("5"));
    setIni("KAVR3", "REFGAIN", QStringLiteral("-3"));
    LoadAnalysisSettings(dir.iniPath());
    ASSERT_EQ(D3Gain, 37);
    cf.LEDPowerGrp->SetItemIndex(2);
    cf.RGBGain->SetValue(44);
    dialogs.clear();
    dialogs.AnswerNext(IDNO);
    cf.Analysebtn->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(iniText("KAVR3", "GGAIN"), QStringLiteral("0"));
    EXPECT_EQ(D3Gain, 44);
    LoadAnalysisSettings(dir.iniPath());
    EXPECT_EQ(D3Gain, 44);
    EXPECT_EQ(RefGain, 29);
    dialogs.AnswerNext(IDYES);
    cf.ConvertOldToNew(dir.iniPath());
    EXPECT_EQ(iniText("KAVR3", "GGAIN"), QStringLiteral("1"));
    LoadAnalysisSettings(dir.iniPath());
    EXPECT_EQ(D3Gain, 44);
    EXPECT_EQ(RefGain, 29);
}
