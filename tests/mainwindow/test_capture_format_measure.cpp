// Analyse on the live picture captures first: when that capture is refused
// for the frame's format (640 x 512 after Video Source), nothing is measured,
// neither the refused frame nor the page's picture from before.
#include "MouseFixture.h"

#include "Analyze_Model.h"
#include "DriverList.h"
#include "SimCamera.h"
#include "SimScene.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace {

class CaptureFormatMeasure : public DeviceMouseFixture {
protected:
    void SetUp() override
    {
        DeviceMouseFixture::SetUp();
        // A frame is due whenever a capture waits for one.
        clock.OnIdle.push_back([this] {
            if (FrmMain && FrmMain->Capturing)
                if (SimCamera *c = sim->ActiveCamera())
                    c->Trigger();
        });
    }
};

bool HasDigit(const QString &s) { return s.contains(QRegularExpression(QStringLiteral("\\d"))); }

TEST_F(CaptureFormatMeasure, AnalyseAfterARefusedCaptureMeasuresNothing)
{
    SimSceneParams s;
    s.kind = SimSceneKind::Halftone;
    s.dotArea = 0.4;
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->TransmissionTab, s, 1));
    FrmMain->Analysebtn->click();
    ASSERT_TRUE(HasDigit(FrmMain->DotAreaResult->text())) << FrmMain->DotAreaResult->text().toStdString();
    const QImage before = FrmMain->iBild.Image();

    ASSERT_TRUE(FrmDriverList->SelectItem(QString::fromLatin1(SimCamera::kFriendlyName), QStringLiteral("640x512"), 10,
                                          32, false, false));
    FrmMain->PreviewbtnClick();
    for (int i = 0; i < 3; ++i)
        trigger();
    ASSERT_EQ(FrmPreview->VideoStatus, 2);
    ASSERT_EQ(FrmPreview->bmp_cam.Width(), 640);
    dialogs.clear();
    FrmMain->Analysebtn->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("640 x 512")));
    EXPECT_EQ(FrmMain->iBild.Image(), before);
    EXPECT_FALSE(Analysed);
    EXPECT_FALSE(HasDigit(FrmMain->DotAreaResult->text())) << FrmMain->DotAreaResult->text().toStdString();
    EXPECT_FALSE(HasDigit(FrmMain->LcmResult->text())) << FrmMain->LcmResult->text().toStdString();
}

} // namespace
