// The fixed-ruling field shows a whole ruling, takes it on Enter and stays
// where it is for the next one.
#include "MainWindowFixture.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

namespace {

class FixedRulingField : public MainWindowFixture {};

TEST_F(FixedRulingField, AWholeRulingShowsAndTheFieldStays)
{
    start();
    TFrmMain &m = *FrmMain;
    m.show();
    ASSERT_EQ(m.MessMode, DEFAULTMODE);
    // Auto -> Fixed: the field shows, with the ruling shown.
    m.LockScreenRuling = 0;
    m.LockScreenRulingImgClick();
    ASSERT_EQ(m.LockScreenRuling, 1);
    ASSERT_FALSE(m.LcmEdit->isHidden());
    for (const char *ruling : {"150.2", "1234.5"}) {
        SCOPED_TRACE(ruling);
        m.LcmEdit->setText(QString::fromLatin1(ruling));
        const int room = m.LcmEdit->contentsRect().width() - m.LcmEdit->textMargins().left() -
                         m.LcmEdit->textMargins().right() - 4; // the line edit's own inner margin
        EXPECT_LE(m.LcmEdit->fontMetrics().horizontalAdvance(m.LcmEdit->text()), room) << "shown whole";
        const QPoint before = m.LcmEdit->mapTo(&m, QPoint());
        QTest::keyClick(m.LcmEdit, Qt::Key_Return);
        EXPECT_EQ(m.LcmResult->text(), QString::fromLatin1(ruling));
        EXPECT_FALSE(m.LcmEdit->isHidden()) << "still there for the next ruling";
        EXPECT_EQ(m.LcmEdit->mapTo(&m, QPoint()), before) << "where it was";
    }
}

} // namespace
