// The relief page shows no dot result and no picture: the result outputs
// (XML, Copy Data, Copy All Data, Copy Line, Maximize, the print items) give
// nothing of the Transmission page's result there, whatever it holds.
#include "MainWindowFixture.h"

#include "Analyze_Model.h"
#include "Controls.h"
#include "FullScreen.h"
#include "PrintFrm.h"
#include "PrintFrm_Logic.h"
#include "Settings.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

namespace {

// SetUp fills in a Transmission result and its picture before it switches to the SELVO page, so
// any leak of that result would show in the outputs.
class ReliefOutputs : public StillFixture {
protected:
    void SetUp() override
    {
        StillFixture::SetUp();
        // A Transmission result with its picture, then the relief page.
        FrmMain->DotAreaResult->setText(QStringLiteral("45.30%"));
        FrmMain->LcmResult->setText(QStringLiteral("60.0"));
        FrmMain->ResLineWidth->setText(QString::fromUtf8("12.5µm"));
        FrmMain->ResLineWidth->show();
        FrmMain->iBild = TBitmap(1280, 1024);
        FrmMain->DrawImg(FrmMain->iBild, 0);
        QTabWidget *tabs = FrmMain->ImgPageControl;
        // The SELVO tab is made visible before it is selected.
        tabs->setTabVisible(tabs->indexOf(FrmMain->Selvotab), true);
        FrmMain->SetActivePage(FrmMain->Selvotab);
        FrmMain->ImgPageControlChange(nullptr);
        dialogs.clear();
    }
};

TEST_F(ReliefOutputs, NoTransmissionResultIsWrittenOrCopied)
{
    const QString hot = dir.path() + QStringLiteral("/hot");
    FrmSettings->XMLHotFolderOutput->setText(hot);
    FrmMain->OutputXML1->trigger();
    EXPECT_FALSE(QFile::exists(hot + QStringLiteral("/KAVR3PRO.xml")));
    // The XML memo keeps a single line, and one message says there is no result.
    EXPECT_EQ(FrmSettings->XMLMemo->Lines.Count(), 1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("no result"))) << dialogs.messages()[0].toStdString();

    for (QAction *copy : {FrmMain->CopyData1, FrmMain->CopyAllData1, FrmMain->CopyLine1}) {
        SCOPED_TRACE(copy->objectName().toStdString());
        // The clipboard is preset, so a copy action that left it untouched would fail the check;
        // each action must leave it empty.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        copy->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    }
}

TEST_F(ReliefOutputs, MaximizeShowsAnEmptyView)
{
    bool ran = false, empty = false;
    // The zero-delay timer runs when events are next processed, once Maximize1 has opened the
    // full-screen view; it records whether the view exists and has no picture, then closes it.
    QTimer::singleShot(0, [&] {
        ran = FrmFullScreen != nullptr;
        if (ran) {
            empty = FrmFullScreen->Image1->Picture().isNull();
            FrmFullScreen->close();
        }
    });
    FrmMain->Maximize1->trigger();
    ASSERT_TRUE(ran);
    EXPECT_TRUE(empty);
}

TEST_F(ReliefOutputs, PrintOffersOnlyTheReliefItem)
{
    // Analysed is set so printing is offered as it is after an analysis; only the relief item,
    // piSelvo, may come ticked.
    Analysed = true;
    bool ran = false;
    std::vector<bool> ticked;
    QTimer::singleShot(0, [&] {
        ran = FrmPrint != nullptr;
        if (!ran)
            return;
        for (int i = 0; i < FrmPrint->PrintList->count(); ++i)
            ticked.push_back(FrmPrint->ItemTicked(i));
        FrmPrint->close();
    });
    FrmMain->Print1->trigger();
    ASSERT_TRUE(ran);
    for (int i = 0; i < int(ticked.size()); ++i)
        EXPECT_EQ(ticked[size_t(i)], i == piSelvo) << i;
}

} // namespace
