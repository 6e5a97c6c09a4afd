// The Data page's grid: row 0 the column headings, then one row per kept
// history line, then the empty working row, looking and answering as a
// string grid does (Cell, Rows, ColCount, RowCount). It shows the rows the
// page has read without a copy of their texts and without an item per cell,
// so that a history at the reader's bound (100000 lines) stays light and
// quick.
#pragma once
#include "Reports_HistoryLogic.h"

#include <QStringList>
#include <QTableView>

#include <vector>

class THistoryGrid : public QTableView {
public:
    THistoryGrid(QWidget *parent, const QString &name);

    // Shows the headings and the rows (none when null). The rows are not
    // copied: they must stay as they are until the next call.
    void ShowRows(const QStringList &headings, const std::vector<THistoryRow> *rows);

    int ColCount() const;
    int RowCount() const; // the rows, the heading row and the working row
    QString Cell(int ACol, int ARow) const;
    QStringList Rows(int ARow) const; // row ARow's texts, column 0 first

private:
    class TModel;
    TModel *model_;
};
