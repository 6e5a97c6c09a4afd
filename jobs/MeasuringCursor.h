// Where a grid's measurements go while the operator looks at other rows.
// The program moves a grid's cursor to the cell the next measurement fills
// (a value entered, a new row, a file loaded); the operator may click or key
// the cursor into another row to look at it or to edit a cell by hand. A
// measurement still belongs to the row being measured, never to a row the
// operator only looked at: Resume puts the cursor back before it is taken.
#pragma once
#include <QObject>

class QTableWidget;

class TMeasuringCursor : public QObject {
public:
    explicit TMeasuringCursor(QTableWidget *grid);
    // The cursor back on the cell the measurements stand at, when the
    // operator has moved it to another row since; a move within that row
    // stands (the operator chose the column).
    void Resume();
    // True while the operator has the cursor in another row.
    bool Away() const;
    // The cell the measurements stand at: where Resume would go.
    void Position(int &row, int &col) const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QTableWidget *grid_;
    bool operatorMoving_ = false; // a click or a key of the operator is being handled
    bool away_ = false;
    int row_ = -1, col_ = -1; // where the measurements stand while away
};
