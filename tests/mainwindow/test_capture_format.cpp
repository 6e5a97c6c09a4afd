// A capture is measured only at the format the scale was calibrated on: after
// another format (640 x 512) is applied in Video Source, Capture keeps the
// page's picture and says why and how to measure again; back at 1280 x 1024
// the capture is measured. (A 640 x 512 frame was once analysed at the scale
// of 1280 x 1024 pictures, every length read twice as small.)
#include "MouseFixture.h"

#include "DriverList.h"
#include "SimCamera.h"
#include "SimScene.h"

#include <QPushButton>

#include <cstring>

namespace {

class CaptureFormat : public DeviceMouseFixture {
protected:
    // The format chosen and applied in Video Source, as its programmatic form does.
    void apply(const QString &format)
    {
        ASSERT_TRUE(FrmDriverList->SelectItem(QString::fromLatin1(SimCamera::kFriendlyName), format, 10, 32, false,
                                              false));
        for (int i = 0; i < 3; ++i)
            trigger();
    }
    static bool Same(const TBitmap &a, const TBitmap &b)
    {
        if (a.Width() != b.Width() || a.Height() != b.Height())
            return false;
        for (int y = 0; y < a.Height(); ++y)
            if (std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(3 * a.Width())) != 0)
                return false;
        return true;
    }
};

TEST_F(CaptureFormat, AnotherFormatIsNotMeasuredUntilTheCalibratedOneIsBack)
{
    SimSceneParams s;
    s.kind = SimSceneKind::Lines;
    s.dotArea = 0.5;
    s.period = 120;
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->TransmissionTab, s, -1));
    ASSERT_NO_FATAL_FAILURE(capture());
    ASSERT_EQ(FrmMain->iBild.Width(), 1280);
    const TBitmap before = FrmMain->iBild;
    const double scale = CurPixelPerInch;

    ASSERT_NO_FATAL_FAILURE(apply(QStringLiteral("640x512")));
    ASSERT_EQ(FrmPreview->bmp_cam.Width(), 640);
    dialogs.clear();
    ASSERT_NO_FATAL_FAILURE(capture());
    const auto boxes = dialogs.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("640 x 512"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("1280x1024"))) << boxes[0].toStdString();
    EXPECT_TRUE(Same(FrmMain->iBild, before));
    EXPECT_EQ(CurPixelPerInch, scale);
    EXPECT_FALSE(FrmMain->Capturing);

    ASSERT_NO_FATAL_FAILURE(apply(QStringLiteral("1280x1024")));
    dialogs.clear();
    sim->Settings()->scene.shiftX = 30; // another picture, to see it taken
    ASSERT_NO_FATAL_FAILURE(capture());
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(FrmMain->iBild.Width(), 1280);
    EXPECT_FALSE(Same(FrmMain->iBild, before));
}

} // namespace
