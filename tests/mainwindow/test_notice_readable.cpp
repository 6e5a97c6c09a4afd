// A notice longer than its panel reads as one sentence: it keeps its
// beginning, and a click on it shows the whole text.
#include "MainWindowFixture.h"

#include "Controls.h"
#include "StoredImage.h"

#include <QStatusBar>
#include <QTest>

namespace {

class NoticeReadable : public MainWindowFixture {};

TEST_F(NoticeReadable, ASentenceCutShortKeepsItsBeginningAndAClickShowsAll)
{
    start();
    FrmMain->resize(1366, 768);
    FrmMain->show();
    const QString sentence = BlackHiddenText();
    FrmMain->SetStatusNotice(sentence);
    plat::ProcessMessages();
    auto *notice = qobject_cast<TPanelLabel *>(FrmMain->StatusPanels[8]);
    ASSERT_NE(notice, nullptr);
    notice->setFixedWidth(200); // narrower than the sentence, as on a smaller screen
    plat::ProcessMessages();
    ASSERT_NE(notice->ShownText(), sentence);
    const QString shown = notice->ShownText();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(sentence.startsWith(shown.chopped(1))) << "its beginning, in one piece: " << shown.toStdString();

    dialogs.clear();
    QTest::mouseClick(notice, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0], sentence);
}

} // namespace
