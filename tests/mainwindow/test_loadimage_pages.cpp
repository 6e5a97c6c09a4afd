// What the window shows after a stored image was loaded on each 2-D page:
// the plate type, brightness bar, scale caption and channel thresholds the
// tags restore, the Reflection picture on the QVD page and the hole table
// row on the Hole page; no page says a tagged image had no plate type tag.
#include "MainWindowFixture.h"

#include "BitmapCompare.h"
#include "Analyze_Model.h"
#include "CaptureTags.h"
#include "ImageBuilders.h"
#include "Preview.h"

#include <QComboBox>
#include <QLabel>

#include <cstring>

namespace {

class LoadImagePages : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        dialogs.clear();
    }
};

} // namespace

TEST_F(LoadImagePages, EachPageShowsWhatTheTagsRestore)
{
    // A bright hole on a dark ground (so the Hole page finds one), tagged
    // with plate type 2, brightness bar 5, PPI 15000 and the three thresholds.
    TBitmap capture = testsupport::MakeUniform(1280, 1024, TColor(0x303030));
    testsupport::DrawDisc(capture, 600, 500, 70, clWhite);
    CaptureTags::SetPPI(capture, 15000, 11, 32, 2, 25, 100, 30, 0, reflection, 0);
    CaptureTags::SetTHRGB(capture, 31, 62, 93);
    const QString file = dir.filePath(QStringLiteral("tagged.bmp"));
    capture.SaveToFile(file);

    struct Case {
        QWidget *page;
        int number;
        bool brightness, scale, thresholds;
    };
    TFrmMain &m = *FrmMain;
    const Case cases[] = {
        {m.TransmissionTab, 0, true, true, false}, {m.ReflectionTab, 1, true, true, true},
        {m.QVDtab, 4, false, true, true},          {m.Morvanetab, 5, true, false, false},
        {m.Holepage, 6, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        m.SetActivePage(c.page);
        m.ImgPageControlChange(nullptr);
        ASSERT_EQ(m.ImgPageControl->currentWidget(), c.page);
        m.PlateTypeTrans->setCurrentIndex(0);
        m.BRReflBar->setValue(0);
        m.ImgInfo->setText(QStringLiteral("before"));
        CurPixelPerInch = 14500;
        m.THr = 1;
        m.THg = 2;
        m.Thb = 3;
        const int holes = m.HoleCounter;
        dialogs.clear();
        dialogs.FileNext(file);
        m.LoadBitmap1->trigger();
        EXPECT_TRUE(dialogs.messages().empty());

        // Morvane and Hole have no plate type 2; a tagged image assumes none.
        if (c.number < 5) {
            EXPECT_EQ(m.PlateTypeTrans->currentIndex(), 2);
        }
        EXPECT_FALSE(m.StatusPanel(8).startsWith(QStringLiteral("No plate type tag"))) << m.StatusPanel(8).toStdString();
        EXPECT_EQ(m.BRReflBar->Position(), c.brightness ? 5 : 0);
        EXPECT_EQ(m.ImgInfo->text(), c.scale ? QStringLiteral("15000 ~ 1.7µm/Pixel") : QStringLiteral("before"));
        EXPECT_EQ(CurPixelPerInch, c.scale ? 15000.0 : 14500.0);
        EXPECT_EQ(m.THr, c.thresholds ? 31 : 1);
        EXPECT_EQ(m.THg, c.thresholds ? 62 : 2);
        EXPECT_EQ(m.Thb, c.thresholds ? 93 : 3);
        EXPECT_TRUE(SamePixels(m.iBild, capture));
        if (c.page == m.Holepage) {
            // The biggest hole is painted into the result and entered in the table.
            EXPECT_EQ(m.LastBmp[6], &m.rBild);
            EXPECT_FALSE(SamePixels(m.rBild, m.iBild));
            EXPECT_EQ(m.HoleCounter, holes + 1);
            EXPECT_NE(m.HoleGrid->Cell(0, holes), QString());
        } else {
            EXPECT_EQ(m.LastBmp[c.number], &m.iBild);
            EXPECT_EQ(m.HoleCounter, holes);
        }
        if (c.page == m.QVDtab) {
            EXPECT_TRUE(SamePixels(m.ImgReflPicture, m.iBild));
        }
        EXPECT_TRUE(m.Analysebtn->isEnabled());
    }
}
