// The calibration window's measurements run at the settings they name,
// whatever a step before them did to the camera: the Zero TR ladder gives the
// camera and the live picture back, and Check and Analyse measure the target
// at the transmission mode's shutter and the gain in the edit.
#include "CalibFixture.h"

#include "CalibLogic.h"
#include "Controls.h"
#include "IniLayout.h"
#include "PlateTables.h"
#include "SimCamera.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <functional>

namespace {

class CalibCamera : public CalibFixture {
protected:
    void SetUp() override
    {
        CalibFixture::SetUp();
        scene(SimSceneKind::CalibrationTarget);
        head.SetFlap('1');
        setIni("KAVR3", "CALON", QStringLiteral("YES"));
        setIni("KAVR3", "USETRZEROON", QStringLiteral("1"));
        setIni("KAVR3", "CALMANON", QString::number(ini::ServiceValue));
    }
    // The settings the camera logged for the frames delivered since the log was emptied.
    std::vector<SimFrameRecord> frames() const { return sim->Settings()->FrameLog(); }
};

} // namespace

TEST_F(CalibCamera, CheckAndAnalyseMeasureAtTheTransmissionSettingsWhateverRanBefore)
{
    struct Step {
        const char *name;
        std::function<void(TCalibFrm &)> run;
        bool liveAfter; // the live picture runs on after the step
    };
    const Step steps[] = {
        {"Zero TR", [](TCalibFrm &cf) { cf.ZEROTRBtn->click(); }, true},
        {"manual exposure 1/2 second",
         [](TCalibFrm &cf) {
             cf.CALMANList->setCurrentRow(1);
             cf.CALMANListDblClick();
         },
         true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        TCalibFrm &cf = openCalib();
        ASSERT_TRUE(cf.ZEROTRBtn->isVisible());
        cf.Previewbtn->click();
        const int gain = cf.GainEdit->Value();
        ASSERT_EQ(cam()->Shutter(), TRShutterTable[5]);
        s.run(cf);
        if (s.liveAfter) {
            EXPECT_TRUE(FrmPreview->VideoStatus == 1 || FrmPreview->VideoStatus == 2) << FrmPreview->VideoStatus;
        }
        if (std::string(s.name) == "Zero TR") {
            EXPECT_EQ(cam()->Shutter(), TRShutterTable[5]);
            EXPECT_EQ(cam()->Gain(), gain);
        }

        sim->Settings()->ClearFrameLog();
        cf.Checkbtn->click();
        std::vector<SimFrameRecord> log = frames();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().shutter, TRShutterTable[5]);
        EXPECT_EQ(log.back().gain, gain);
        EXPECT_FALSE(cf.ImgOK->isHidden()) << cf.BSLabel->text().toStdString();

        // A calibration run stores the gain it measured with, not a raised one.
        cf.Analysebtn->click();
        EXPECT_FALSE(cf.ImgOK->isHidden()) << cf.BSLabel->text().toStdString();
        EXPECT_EQ(cf.GainEdit->Value(), gain);
        EXPECT_EQ(iniText("KAVR3", "GAIN"), QString::number(gain));
        EXPECT_EQ(Gain, gain);
        delete CalibFrm;
        CalibFrm = nullptr;
    }
}

TEST_F(CalibCamera, AGainTheRunNudgedIsTheGainTheNextRunMeasuresWith)
{
    TCalibFrm &cf = openCalib();
    cf.GainEdit->SetValue(25); // the target reads too dark at this gain
    cf.Previewbtn->click();
    cf.Analysebtn->click();
    ASSERT_EQ(cf.GainEdit->Value(), 26);
    sim->Settings()->ClearFrameLog();
    cf.Analysebtn->click();
    const std::vector<SimFrameRecord> log = frames();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().gain, 26);
    EXPECT_EQ(log.back().shutter, TRShutterTable[5]);
}

// The target measurement of Check and Analyse runs at the transmission
// mode's settings whatever LED mode the window shows, the camera set up for
// that mode before: a row per mode.
TEST_F(CalibCamera, TheTargetIsMeasuredAtTheTransmissionSettingsInEveryMode)
{
    TCalibFrm &cf = openCalib();
    cf.GainEdit->SetValue(30);
    for (int k = 0; k < CalibModeCount; ++k) {
        SCOPED_TRACE(k);
        cf.LEDPowerGrp->SetItemIndex(k);
        ASSERT_EQ(cf.Mode(), k);
        cf.GainEdit->SetValue(30);
        sim->Settings()->ClearFrameLog();
        cf.ExecuteCalibration(false);
        const std::vector<SimFrameRecord> log = frames();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().shutter, TRShutterTable[5]);
        EXPECT_EQ(log.back().gain, 30);
        EXPECT_TRUE(log.back().mirror);
        EXPECT_TRUE(log.back().flip);
    }
}

// The customised plate types keep their gains as differences from the
// calibrated gain: a run that fails changes neither the gain nor them (their
// list file reads the same after a save), a stored calibration moves them
// with the new gain.
TEST_F(CalibCamera, CustomisedGainsFollowTheStoredGainOnly)
{
    const int base = Gain;
    TPlatetype own;
    own.Name = QStringLiteral("Own");
    own.Gain = base + 6;
    FrmMain->CTRPlateTypes[0] = own;
    FrmMain->CTRPlateTypesCount = 1;
    FrmMain->CDSPlateTypes[0] = own;
    FrmMain->CDSPlateTypesCount = 1;
    FrmMain->SaveCustomizedPT();
    const QString list = dir.filePath(QStringLiteral("TRPLATETYPES.txt"));
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray stored = f.readAll();
    f.close();
    ASSERT_TRUE(stored.contains("\t6\t"));

    TCalibFrm &cf = openCalib();
    cf.GainEdit->SetValue(base - 10); // the target reads too dark: the run fails
    cf.Previewbtn->click();
    cf.Analysebtn->click();
    ASSERT_FALSE(cf.ImgFail->isHidden());
    EXPECT_EQ(Gain, base);
    EXPECT_EQ(FrmMain->CTRPlateTypes[0].Gain, base + 6);
    FrmMain->SaveCustomizedPT();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), stored);
    f.close();

    cf.GainEdit->SetValue(base + 1);
    cf.Analysebtn->click();
    ASSERT_FALSE(cf.ImgOK->isHidden()) << cf.BSLabel->text().toStdString();
    EXPECT_EQ(Gain, base + 1);
    EXPECT_EQ(iniText("KAVR3", "GAIN"), QString::number(base + 1));
    EXPECT_EQ(FrmMain->CTRPlateTypes[0].Gain, base + 7);
    EXPECT_EQ(FrmMain->CDSPlateTypes[0].Gain, base + 7);
    FrmMain->SaveCustomizedPT();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), stored);
}
