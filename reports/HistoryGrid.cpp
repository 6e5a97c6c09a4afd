/*
 * Puts a table view over a model that reads straight from the caller's vector of history rows: row
 * 0 gives the headings, rows 1 to n the vector's entries, and row n + 1 the empty working row.
 * ShowRows swaps the headings and the vector pointer inside a model reset, so the view rereads
 * everything. The string-grid accessors go through the same Text lookup the view uses, so both
 * always agree.
 */
#include "HistoryGrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>

class THistoryGrid::TModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Set(const QStringList &headings, const std::vector<THistoryRow> *rows)
    {
        beginResetModel();
        headings_ = headings;
        rows_ = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // This is two more than the vector: the heading row and the working row, and still 2 with
        // a null vector.
        return parent.isValid() ? 0 : static_cast<int>(rows_ ? rows_->size() : 0) + 2;
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(headings_.size());
    }
    QString Text(int col, int row) const
    {
        // The column count comes from the headings, so cells beyond them answer empty.
        if (col < 0 || col >= headings_.size())
            return QString();
        if (row == 0)
            return headings_[col];
        const int r = row - 1;
        if (!rows_ || r < 0 || r >= static_cast<int>(rows_->size()))
            return QString(); // the working row
        // value gives empty text for a column a row has no cell for, so short rows show blanks.
        return (*rows_)[r].Cells.value(col);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        if (role == Qt::DisplayRole)
            return Text(index.column(), index.row());
        if (role == Qt::BackgroundRole) {
            // The heading row and the first column are fixed, as in a string grid.
            const QWidget *view = qobject_cast<QWidget *>(QObject::parent());
            const QPalette p = view ? view->palette() : QPalette();
            return Fixed(index) ? p.button() : p.base();
        }
        return QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Fixed cells cannot be selected, so the single selection only ever lands on data cells.
        return Fixed(index) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

private:
    static bool Fixed(const QModelIndex &index) { return index.row() == 0 || index.column() == 0; }
    QStringList headings_;
    const std::vector<THistoryRow> *rows_ = nullptr;
};

THistoryGrid::THistoryGrid(QWidget *parent, const QString &name) : QTableView(parent), model_(new TModel(this))
{
    setObjectName(name);
    setModel(model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setDefaultSectionSize(64);
    verticalHeader()->setDefaultSectionSize(24);
}

void THistoryGrid::ShowRows(const QStringList &headings, const std::vector<THistoryRow> *rows)
{
    model_->Set(headings, rows);
}

int THistoryGrid::ColCount() const
{
    return model_->columnCount();
}

int THistoryGrid::RowCount() const
{
    return model_->rowCount();
}

QString THistoryGrid::Cell(int ACol, int ARow) const
{
    return model_->Text(ACol, ARow);
}

QStringList THistoryGrid::Rows(int ARow) const
{
    QStringList out;
    for (int c = 0; c < ColCount(); ++c)
        out << Cell(c, ARow);
    return out;
}
