// The offset window's Capture saves the patch the capture took: a capture
// refused for the frame's format (640 x 512 after Video Source) saves no
// file, lists no entry and keeps the file number.
#include "OffsetFixture.h"

#include "DriverList.h"

#include <QDir>

namespace {

class OffsetCaptureFormat : public OffsetFixture {};

TEST_F(OffsetCaptureFormat, ACaptureRefusedForItsFormatSavesNoPatch)
{
    open(false);
    ASSERT_TRUE(FrmDriverList->SelectItem(QString::fromLatin1(SimCamera::kFriendlyName), QStringLiteral("640x512"), 10,
                                          32, false, false));
    for (int i = 0; i < 3; ++i)
        trigger();
    ASSERT_EQ(FrmPreview->bmp_cam.Width(), 640);
    useFolder();
    // A frame is due whenever the capture waits for one.
    clock.OnIdle.push_back([this] {
        if (FrmMain->Capturing)
            if (SimCamera *c = cam())
                c->Trigger();
    });
    dialogs.clear();
    w().CapturebtnClick();
    clock.OnIdle.pop_back();
    EXPECT_FALSE(FrmMain->Capturing);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("640 x 512"))) << dialogs.messages()[0].toStdString();
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(w().SolidList->count() + w().TintList->count() + w().LineList->count(), 0);
    EXPECT_EQ(w().FileIndex->Value(), 0);
}

} // namespace
