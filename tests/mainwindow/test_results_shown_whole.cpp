// The class box and the hole table's sums show whole what they hold: each is
// wide enough, by the font it is drawn in, for the longest text it shows.
#include "MainWindowFixture.h"

#include "Analyze_HoleRegion.h"
#include "Analyze_Model.h"
#include "ResultTexts.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

class ResultsShownWhole : public MainWindowFixture {};

// The room the combo box draws its current text in.
int TextRoom(QComboBox *box)
{
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
    return field.width() - 2; // the label is drawn 1 pixel inside either side
}

TEST_F(ResultsShownWhole, TheClassBoxShowsAWholeLineInEitherUnit)
{
    start();
    TFrmMain &m = *FrmMain;
    m.show();
    switchToStill(m.TransmissionTab);
    plat::ProcessMessages();
    QComboBox *box = m.AlternativeCBox;
    ASSERT_FALSE(box->isHidden());
    const QFontMetrics fm(box->font());
    // The longest lines a class gives: two-digit class numbers, 100 %, and
    // three-digit rulings in lines per centimetre and per inch.
    struct Line {
        int index;
        double area;
        double ruling;
        int units;
    } lines[] = {{1, 45.3, 59, 0}, {12, 100.0, 150, 1}, {99, 100.0, 999, 0}, {88, 88.8, 888, 1}, {7, 5.2, 60, 2}};
    for (const Line &l : lines) {
        const QString text = AlternativeLine(l.index, l.area, l.ruling, l.units);
        SCOPED_TRACE(text.toStdString());
        box->clear();
        box->addItem(text, l.index);
        box->setCurrentIndex(0);
        plat::ProcessMessages();
        EXPECT_LE(fm.horizontalAdvance(text), TextRoom(box)) << "box " << box->width() << " px wide";
    }
}

TEST_F(ResultsShownWhole, TheHoleSumsShowWholeForAFullTableOfLargeHoles)
{
    start();
    TFrmMain &m = *FrmMain;
    m.show();
    switchToStill(m.Holepage);
    plat::ProcessMessages();
    // Thirty holes, each as large as a hole the page takes.
    TDot big{};
    big.fsize = HoleBackgroundPixels - 1;
    BiggestDot = &big;
    for (int i = 0; i < m.HoleGrid->RowCount(); ++i)
        m.SetHoleValues();
    BiggestDot = nullptr;
    ASSERT_EQ(m.HoleCounter, m.HoleGrid->RowCount());
    plat::ProcessMessages();
    TStringGrid *sums = m.HolesumGrid;
    const QFontMetrics fm(sums->font());
    int across = 0;
    for (int c = 0; c < sums->ColCount(); ++c) {
        across += sums->columnWidth(c);
        for (int r = 0; r < sums->RowCount(); ++r) {
            const QString text = sums->Cell(c, r);
            SCOPED_TRACE(text.toStdString());
            ASSERT_FALSE(text.isEmpty());
            // A cell's text is drawn with a margin of some 3 pixels either side.
            EXPECT_LE(fm.horizontalAdvance(text) + 8, sums->columnWidth(c)) << "column " << c;
        }
    }
    EXPECT_LE(across, sums->viewport()->width()) << "every column in view, none scrolled to";
}

} // namespace
