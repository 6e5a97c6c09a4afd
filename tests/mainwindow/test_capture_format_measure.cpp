// Analyse on the live picture captures first: when that capture is refused
// for the frame's format (640 x 512 after Video Source), nothing is measured,
// neither the refused frame nor the page's picture from before.
#include "MouseFixture.h"

#include "Analyze_Model.h"
#include "DriverList.h"
#include "SimCamera.h"
#include "SimScene.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <functional>

namespace {

// Every capture here gets its frame from the idle hook below, so the tests only trigger frames by
// hand while a preview runs.
class CaptureFormatMeasure : public DeviceMouseFixture {
protected:
    void SetUp() override
    {
        DeviceMouseFixture::SetUp();
        // A frame is due whenever a capture waits for one.
        clock.OnIdle.push_back([this] {
            // The check on FrmMain keeps the hook idle while no main window exists. The check on
            // Capturing keeps it from firing frames outside a capture, so a capture that waits for
            // a frame finishes on the next idle pass.
            if (FrmMain && FrmMain->Capturing)
                if (SimCamera *c = sim->ActiveCamera())
                    c->Trigger();
        });
    }
};

// Any digit counts as a reading, so a label that holds only a placeholder without digits counts as
// no reading.
bool HasDigit(const QString &s) { return s.contains(QRegularExpression(QStringLiteral("\\d"))); }

TEST_F(CaptureFormatMeasure, AnalyseAfterARefusedCaptureMeasuresNothing)
{
    SimSceneParams s;
    s.kind = SimSceneKind::Halftone;
    s.dotArea = 0.4;
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->TransmissionTab, s, 1));
    FrmMain->Analysebtn->click();
    ASSERT_TRUE(HasDigit(FrmMain->DotAreaResult->text())) << FrmMain->DotAreaResult->text().toStdString();
    // A copy of the page's picture as measured, kept to show that the refused Analyse leaves it in
    // place.
    const QImage before = FrmMain->iBild.Image();

    // Applies 640 x 512 the way Video Source does. The Preview and the three triggered frames that
    // follow make the live frame that width.
    ASSERT_TRUE(FrmDriverList->SelectItem(QString::fromLatin1(SimCamera::kFriendlyName), QStringLiteral("640x512"), 10,
                                          32, false, false));
    FrmMain->PreviewbtnClick();
    for (int i = 0; i < 3; ++i)
        trigger();
    // Both checks make sure Analyse starts from the running 640-wide preview, so the box below
    // comes from the format and not from an idle camera.
    ASSERT_EQ(FrmPreview->VideoStatus, 2);
    ASSERT_EQ(FrmPreview->bmp_cam.Width(), 640);
    dialogs.clear();
    FrmMain->Analysebtn->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("640 x 512")));
    EXPECT_EQ(FrmMain->iBild.Image(), before);
    // Analysed stays false, so neither the refused frame nor the earlier picture went through the
    // analysis.
    EXPECT_FALSE(Analysed);
    // The digits shown after the first Analyse must be gone, and no stale reading stays on the
    // labels.
    EXPECT_FALSE(HasDigit(FrmMain->DotAreaResult->text())) << FrmMain->DotAreaResult->text().toStdString();
    EXPECT_FALSE(HasDigit(FrmMain->LcmResult->text())) << FrmMain->LcmResult->text().toStdString();
}

// The other commands that capture first when the picture is live: after a
// refused capture none of them measures the picture before.
TEST_F(CaptureFormatMeasure, NoCommandMeasuresThePictureBeforeARefusedCapture)
{
    SimSceneParams s;
    s.kind = SimSceneKind::Halftone;
    s.dotArea = 0.4;
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->TransmissionTab, s, 1));
    // A capture at the calibrated format first, so the page holds a picture that a command could
    // wrongly measure.
    ASSERT_NO_FATAL_FAILURE(capture());
    ASSERT_TRUE(FrmDriverList->SelectItem(QString::fromLatin1(SimCamera::kFriendlyName), QStringLiteral("640x512"), 10,
                                          32, false, false));
    TFrmMain &m = *FrmMain;
    const QString log = dir.filePath(QStringLiteral("auto.txt"));
    // Each row names a command, the page it runs on, how to start it and how to tell that it
    // measured nothing.
    struct Row {
        const char *command;
        QWidget *page;
        std::function<void()> run;
        std::function<bool()> measuredNothing;
    } rows[] = {
        {"line width", m.TransmissionTab, [&] { m.LineWidthBtnClick(); }, [&] { return m.MessMode != STRIPMODE; }},
        {"automatic measuring", m.TransmissionTab,
         [&] {
             // One tick of automatic measuring with a log path. If nothing was measured, the log
             // file is never created.
             m.AutoMessLogName = log;
             m.Timer2Timer();
         },
         [&] { return !QFile::exists(log); }},
        {"mottle", m.ColorTab, [&] { m.MottlebtnClick(nullptr); },
         [&] { return !HasDigit(m.MottleRes->text()); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.command);
        m.SetActivePage(r.page);
        m.ImgPageControlChange(nullptr);
        // Each row starts from its own live 640-wide preview, because the command's capture-first
        // path only runs on a live picture.
        m.PreviewbtnClick();
        for (int i = 0; i < 3; ++i)
            trigger();
        ASSERT_EQ(FrmPreview->VideoStatus, 2);
        ASSERT_EQ(FrmPreview->bmp_cam.Width(), 640);
        dialogs.clear();
        r.run();
        // A refused capture must not leave a capture pending.
        EXPECT_FALSE(m.Capturing);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("640 x 512")));
        EXPECT_TRUE(r.measuredNothing());
        // Leaves line-width mode if a row entered it, so the next row starts from the same mode.
        if (m.MessMode == STRIPMODE)
            m.LineWidthBtnClick(); // leaves the mode again
    }
}

} // namespace
