// Commands that find nothing to act on say so: F6 with no window to take the
// result, and QR Test with no code to read.
#include "MainWindowFixture.h"

#include "Canvas.h"
#include "Graphics.h"

#include <QAction>
#include <QPushButton>

namespace {

// Starts the window and clears the dialog log, so any box counted afterwards came from the command
// under test.
class CommandsSayWhy : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        dialogs.clear();
    }
    // Reads the status bar panel that holds the notices.
    QString notice() const { return FrmMain->StatusPanel(8); }
};

TEST_F(CommandsSayWhy, F6WithNoWindowToTakeTheResultSaysSo)
{
    // Clears the notice first, so a matching prefix proves that this command wrote it.
    FrmMain->SetStatusNotice(QString());
    FrmMain->AddtoStatistics1->trigger();
    EXPECT_TRUE(notice().startsWith(QStringLiteral("Add to Statistics (F6): no statistics window"))) << notice().toStdString();
    EXPECT_TRUE(dialogs.messages().empty()) << "a notice, no box";
}

TEST_F(CommandsSayWhy, QRTestWithoutACodeSaysWhatItFound)
{
    struct Case {
        const char *what;
        bool frames;
        const char *notice;
    } cases[] = {
        {"no pictures stored", false, "QR Test: no QR pictures are stored yet"},
        {"pictures without a code", true, "QR Test: no QR code could be read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Seven plain white 1200 x 1000 pictures, QRIMG0 to QRIMG6, give the QR test pictures to
        // read that hold no code.
        if (c.frames) {
            TBitmap paper(1200, 1000);
            paper.Canvas().Brush.Color = clWhite;
            paper.Canvas().FillRect(Rect(0, 0, 1200, 1000));
            for (int n = 0; n <= 6; ++n)
                paper.SaveToFile(FrmMain->HomeDir + QStringLiteral("/QRIMG%1.bmp").arg(n));
        }
        FrmMain->SetStatusNotice(QString());
        FrmMain->TestQRCodebtn->click();
        EXPECT_TRUE(notice().startsWith(QLatin1String(c.notice))) << notice().toStdString();
        // No code text is shown in either case.
        EXPECT_TRUE(FrmMain->QRCodeLabel->text().isEmpty());
    }
}

} // namespace
