// The production-control page scrolls as one: with the text columns out of
// view, moving to them scrolls the captions, the grid and its AVG/RNG/STD
// rows together, so every average stays under its column.
#include "StatisticsWindowFixture.h"

#include "Controls.h"
#include "statistic.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

namespace {

using PCLayout = StatisticsWindowShown;

int ColumnX(const TStringGrid *g, int c)
{
    const QRect r = g->visualRect(g->model()->index(0, c));
    return g->viewport()->mapToGlobal(r.topLeft()).x();
}

TEST_F(PCLayout, StatisticsAndCaptionsStayUnderTheirColumns)
{
    TFrmStatistics &s = *FrmStatistics;
    s.resize(800, 600);
    s.StatPageControl->setCurrentWidget(s.PCPage);
    QCoreApplication::processEvents();
    for (const int col : {0, 17, 6}) {
        SCOPED_TRACE(col);
        s.PCGrid->setCurrentCell(2, col);
        QCoreApplication::processEvents();
        EXPECT_EQ(s.PCGrid->horizontalScrollBar()->value(), 0) << "the grid does not scroll apart";
        for (const int c : {0, 6, 13})
            EXPECT_EQ(ColumnX(s.PCGrid, c), ColumnX(s.PCStatGrid, c)) << c;
        EXPECT_NEAR(s.Label26->parentWidget()->mapToGlobal(QPoint(0, 0)).x(), ColumnX(s.PCGrid, 6), 8);
        const QRect cell = s.PCGrid->visualRect(s.PCGrid->model()->index(2, col));
        const QPoint left = s.PCGrid->viewport()->mapTo(s.PCScrollBox->viewport(), cell.topLeft());
        EXPECT_GE(left.x(), 0) << "the cell is in view";
        EXPECT_LE(left.x() + cell.width(), s.PCScrollBox->viewport()->width()) << "the cell is in view";
    }
}

} // namespace
