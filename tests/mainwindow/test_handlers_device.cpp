// The automatic measurement and the mottle measurement on the built-in
// device: the commands start their own capture and wait for it.
#include "MainWindowFixture.h"

#include "Settings.h"
#include "SimCamera.h"
#include "VCap.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

class OnDevice : public SimCameraFixture {
protected:
    bool answerCaptures = true; // the camera delivers the frames a capture asks for
    bool triggering = false;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startOnSimCamera(sim);
        // While a command waits for its capture, the camera answers each wait.
        clock.OnIdle.push_back([this] {
            const bool waiting = FrmMain && (FrmMain->Capturing || (FrmPreview && FrmPreview->VideoStatus >= 5));
            if (!answerCaptures || triggering || !waiting || !sim->ActiveCamera())
                return;
            triggering = true;
            sim->ActiveCamera()->Trigger();
            QCoreApplication::sendPostedEvents();
            triggering = false;
        });
    }
    void TearDown() override
    {
        clock.OnIdle.pop_back();
        SimCameraFixture::TearDown();
    }
    void preview(QWidget *page, SimSceneKind scene, int type)
    {
        sim->Settings()->scene.kind = scene;
        FrmMain->SetActivePage(page);
        FrmMain->ImgPageControlChange(nullptr);
        FrmMain->PlateTypeTrans->setCurrentIndex(type);
        FrmMain->PreviewbtnClick();
        for (int i = 0; i < 3; ++i)
            trigger();
        ASSERT_EQ(FrmPreview->VideoStatus, 2);
    }
    QStringList logLines(const QString &path) const
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST_F(OnDevice, AutoMeasurementLogsOneLinePerCompletedCapture)
{
    TFrmMain &m = *FrmMain;
    const QString log = dir.path() + QStringLiteral("/auto.txt");
    dialogs.FileNext(log);
    m.AutoMess1->trigger();
    EXPECT_EQ(m.ImgPageControl->currentWidget(), m.TransmissionTab);
    EXPECT_TRUE(m.Timer1->isActive());
    EXPECT_EQ(m.AutoMessLogName, log);
    preview(m.TransmissionTab, SimSceneKind::Halftone, 6);

    for (int cycle = 0; cycle < 2; ++cycle) {
        m.DotAreaResult->setText(QStringLiteral("- -.-%"));
        m.Timer1Timer();
        trigger(); // the frame of the first step
        EXPECT_TRUE(m.Timer2->isActive());
        m.Timer2Timer();
        EXPECT_FALSE(m.Capturing);
        EXPECT_TRUE(m.Timer1->isActive()) << "the cycle goes on";
        // The line of this cycle holds this cycle's panel.
        const QStringList lines = logLines(log);
        ASSERT_EQ(lines.size(), cycle + 1);
        const QStringList f = lines.back().split(QLatin1Char('\t'));
        ASSERT_EQ(f.size(), 4) << lines.back().toStdString();
        EXPECT_EQ(f[0], m.DotAreaResult->text());
        EXPECT_EQ(f[1], m.LcmResult->text());
        EXPECT_NE(f[0], QStringLiteral("- -.-%"));
        EXPECT_FALSE(f[2].isEmpty());
        EXPECT_TRUE(f[3].isEmpty());
    }

    // No capture, no line: the live picture has stopped.
    FrmPreview->VideoStatus = 4;
    m.Timer2Timer();
    EXPECT_EQ(logLines(log).size(), 2);
    // A capture that never completes gives no line either.
    FrmPreview->VideoStatus = 2;
    answerCaptures = false;
    m.AutoMessCaptureWaitMs = 500;
    m.Timer2Timer();
    EXPECT_EQ(logLines(log).size(), 2);
    answerCaptures = true;
    for (int n = 0; n < 100 && m.Capturing; ++n)
        trigger();

    // Pressed again it stops the cycle.
    m.AutoMess1->trigger();
    EXPECT_FALSE(m.Timer1->isActive());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(OnDevice, AnUnwritableLogGivesOneBoxAndStops)
{
    TFrmMain &m = *FrmMain;
    const QString log = dir.path() + QStringLiteral("/no/such/folder/auto.txt");
    dialogs.FileNext(log);
    m.AutoMess1->trigger();
    preview(m.TransmissionTab, SimSceneKind::Halftone, 6);
    m.Timer1Timer();
    trigger();
    m.Timer2Timer();
    EXPECT_FALSE(m.Timer1->isActive());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(log));
}

TEST_F(OnDevice, MottleOnTheCmykPrint)
{
    TFrmMain &m = *FrmMain;
    setIni("KAVR3", "ISOMOTTLE", "1");
    FrmSettings->ExpertMode->setChecked(true);
    // The print's ink films even, then blotchy by two seeded amplitudes: the
    // mottle read rises with the amplitude the scene was given.
    double last = -1;
    for (double amplitude : {0.0, 0.4, 0.8}) {
        SCOPED_TRACE(testing::Message() << "amplitude " << amplitude);
        sim->Settings()->scene.cmykMottle = amplitude;
        // A magenta solid: on a halftone of process inks cyan's share of the
        // green light is a pattern far stronger than the blotches.
        const double solidMagenta[4] = {0, 1, 0, 0};
        std::copy(std::begin(solidMagenta), std::end(solidMagenta), sim->Settings()->scene.cmyk);
        preview(m.ColorTab, SimSceneKind::CmykPrint, 0);
        m.RGBGroup->setCurrentIndex(1);
        m.Mottlebtn->click();
        EXPECT_FALSE(m.Capturing);
        EXPECT_TRUE(dialogs.messages().empty());
        // The index with its unit.
        const QString shown = m.MottleRes->text();
        ASSERT_TRUE(shown.endsWith(QLatin1Char('%'))) << shown.toStdString();
        bool ok = false;
        const double mottle = shown.chopped(1).toDouble(&ok);
        ASSERT_TRUE(ok) << shown.toStdString();
        // The even print reads the same within 0.01 from capture to capture.
        EXPECT_GT(mottle, last + 1.0);
        last = mottle;
    }
    EXPECT_FALSE(m.MottleDensRes->isHidden());
    EXPECT_FALSE(m.MottleHueRes->isHidden());
    EXPECT_FALSE(m.MottleImg->isHidden());
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/Mottle1.bmp")));
}

TEST_F(OnDevice, MottleWithoutItsCaptureMeasuresNothing)
{
    TFrmMain &m = *FrmMain;
    preview(m.ColorTab, SimSceneKind::CmykPrint, 0);
    answerCaptures = false;
    m.MottleCaptureWaitMs = 500;
    m.MottleRes->setText(QStringLiteral("1.23"));
    m.Mottlebtn->click();
    EXPECT_EQ(m.MottleRes->text(), QStringLiteral("-- . -"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    answerCaptures = true;
    for (int n = 0; n < 100 && m.Capturing; ++n)
        trigger();
}

TEST_F(OnDevice, StainFromThreeFramesByTheChosenMethod)
{
    TFrmMain &m = *FrmMain;
    // The head's stray-light corrections off (the simulated optics have no
    // stray light), so the method of means reads the film's own density; the
    // ratio method's gain halved, so it reads log10(2) more: each reading
    // shows which method took it.
    setIni("KAVR3", "OFFL", "0");
    setIni("KAVR3", "OFFD", "0");
    setIni("KAVR3", "STAINADJ6", "5000");
    setIni("KAVR3", "STAINOFF6", "0");
    // A film without dots whose clear base has a known density: the white
    // reference is the empty base's own frames, taken as the stain command takes them.
    SimSceneParams &film = sim->Settings()->scene;
    film.dotArea = 0;
    film.clearT = 1;
    preview(m.TransmissionTab, SimSceneKind::Halftone, 6);
    m.StainLevelbtnClick();
    m.StainZero = m.iBild;
    for (double stain : {0.10, 0.30}) {
        film.clearT = std::pow(10.0, -stain);
        for (bool ratio : {false, true})
            for (int show : {0, 887}) {
                SCOPED_TRACE(testing::Message() << "stain " << stain << " AutoStain " << ratio << " SHOWSTAIN " << show);
                FrmSettings->AutoStain->setChecked(ratio);
                setIni("KAVR3", "SHOWSTAIN", QString::number(show));
                m.StainRes->setText(QStringLiteral("x"));
                sim->Settings()->ClearFrameLog();
                m.StainLevelbtnClick();
                EXPECT_GE(sim->Settings()->FrameLog().size(), 3u);
                bool ok = false;
                const double d = m.StainRes->text().toDouble(&ok);
                ASSERT_TRUE(ok) << m.StainRes->text().toStdString();
                EXPECT_NEAR(d, stain + (ratio ? std::log10(2.0) : 0.0), 0.005);
                EXPECT_EQ(m.LastBmp[0], show == 887 ? &m.rBild : &m.iBild);
            }
    }
    // Without frames the result stays as it was.
    answerCaptures = false;
    m.StainRes->setText(QStringLiteral("x"));
    m.StainLevelbtnClick();
    EXPECT_EQ(m.StainRes->text(), QStringLiteral("x"));
    answerCaptures = true;
}

} // namespace
