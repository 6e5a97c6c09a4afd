#include "MeasuringCursor.h"

#include <QEvent>
#include <QTableWidget>

#include <algorithm>

TMeasuringCursor::TMeasuringCursor(QTableWidget *grid) : QObject(grid), grid_(grid)
{
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int, int, int previousRow, int previousCol) {
        if (!operatorMoving_) {
            away_ = false; // the program has set where measuring goes on
            return;
        }
        // One move per click or key: a dialog the move opens may take the
        // release, and the program's moves after it are its own again.
        operatorMoving_ = false;
        if (!away_ && previousRow >= 0) {
            away_ = true;
            row_ = previousRow;
            col_ = std::max(previousCol, 0);
        }
    });
}

bool TMeasuringCursor::eventFilter(QObject *o, QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        operatorMoving_ = true;
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::FocusOut:
        operatorMoving_ = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(o, e);
}

bool TMeasuringCursor::Away() const
{
    return away_ && row_ >= 0 && row_ < grid_->rowCount() && grid_->currentRow() != row_;
}

void TMeasuringCursor::Position(int &row, int &col) const
{
    row = Away() ? row_ : grid_->currentRow();
    col = Away() ? col_ : grid_->currentColumn();
}

void TMeasuringCursor::Resume()
{
    operatorMoving_ = false;
    if (Away())
        grid_->setCurrentCell(row_, std::min(col_, grid_->columnCount() - 1));
    away_ = false;
}
