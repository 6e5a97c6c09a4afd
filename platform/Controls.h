// Controls with the properties the program's windows rely on and Qt lacks:
// status-bar panels, radio group, string grid, memo, spin edit, track bar,
// check list box and a scroll box for a window's pages. Each takes its name
// as objectName, so tests find it with findChild. Setting a radio group's
// item index, a spin edit's value or a track bar's position from code runs
// the same handler as the operator's change (the signals Click / Change).
#pragma once
#include "TextFiles.h"
#include "WidgetsLayer.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPair>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <deque>
#include <memory>

class QAbstractButton;
class QButtonGroup;

// Names a control after the window's field that holds it, so tests find it
// with findChild; returns it, so it is named where it is made.
template <class T> T *Named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

class QGridLayout;

// ---- status bar -----------------------------------------------------------

// The label of a status-bar panel: it asks for no more room than its
// minimum width, and a text wider than the room it gets is shortened in its
// middle ("…") rather than cut off or run into the next panel; the panel's
// tip then shows the whole text. text() stays the whole text.
class TPanelLabel : public QLabel {
    Q_OBJECT
public:
    explicit TPanelLabel(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as the panel shows it in its present width: a text longer
    // than the panel loses its middle (a path keeps its file name), or its
    // end with ElideMode Qt::ElideRight (a sentence keeps its beginning).
    QString ShownText() const;
    Qt::TextElideMode ElideMode = Qt::ElideMiddle;

protected:
    void paintEvent(QPaintEvent *e) override;
    bool event(QEvent *e) override;
};

class TStatusPanel {
public:
    // Panels[i].Text = "..." and QString s = Panels[i].Text.
    class TextRef {
    public:
        explicit TextRef(QLabel *label) : label_(label) {}
        TextRef &operator=(const QString &text);
        operator QString() const;
        QString str() const { return *this; }

    private:
        QLabel *label_;
    };
    explicit TStatusPanel(QLabel *label) : Text(label), label_(label) {}
    TextRef Text;
    int Width() const;
    void SetWidth(int width);

private:
    QLabel *label_;
};

class TStatusBar;

class TStatusPanels {
public:
    explicit TStatusPanels(TStatusBar &bar) : bar_(bar) {}
    // An index outside 0..Count-1 raises ERangeError.
    TStatusPanel &operator[](int index);
    int Count() const { return static_cast<int>(panels_.size()); }
    TStatusPanel &Add(int width = 50);

private:
    friend class TStatusBar;
    TStatusBar &bar_;
    std::deque<std::unique_ptr<TStatusPanel>> panels_;
};

class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget *parent = nullptr, const QString &name = QString(), int panelCount = 0,
                        int panelWidth = 50);
    TStatusPanels Panels;
    // The panel's label (for tests and layout).
    QLabel *PanelLabel(int index);
};

// ---- radio group ------------------------------------------------------------

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget *parent = nullptr, const QString &name = QString(), const QString &caption = QString());
    QStringList Items() const { return items_; }
    void SetItems(const QStringList &items); // the item index becomes -1
    void AddItem(const QString &item);
    int Count() const { return static_cast<int>(items_.size()); }
    int ItemIndex() const { return index_; }
    // Checks item index (-1: none). A change to another item emits Click, as the operator's choice does.
    void SetItemIndex(int index);
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    // The radio button of item index (tests click it).
    QAbstractButton *Button(int index) const;

signals:
    void Click();

private:
    void rebuild();
    void onToggled(int id, bool checked);
    QStringList items_;
    int index_ = -1;
    int columns_ = 1;
    QButtonGroup *group_;
    QGridLayout *grid_;
    bool building_ = false;
};

// ---- string grid ------------------------------------------------------------

class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget *parent = nullptr, const QString &name = QString(), int colCount = 5,
                         int rowCount = 5);

    // Cells(col, row) = "..." and QString s = Cells(col, row). Texts outside the
    // current size are kept and shown again when the grid grows.
    class CellRef {
    public:
        CellRef(TStringGrid &g, int c, int r) : g_(g), c_(c), r_(r) {}
        CellRef &operator=(const QString &text)
        {
            g_.SetCell(c_, r_, text);
            return *this;
        }
        operator QString() const { return g_.Cell(c_, r_); }
        QString str() const { return *this; }

    private:
        TStringGrid &g_;
        int c_, r_;
    };
    CellRef Cells(int ACol, int ARow) { return CellRef(*this, ACol, ARow); }
    QString Cell(int ACol, int ARow) const;
    void SetCell(int ACol, int ARow, const QString &text);

    int ColCount() const { return columnCount(); }
    void SetColCount(int n);
    int RowCount() const { return rowCount(); }
    void SetRowCount(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    int ColWidths(int col) const { return columnWidth(col); }
    void SetColWidths(int col, int width) { setColumnWidth(col, width); }
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height);
    // The operator may edit the non-fixed cells (off by default).
    void SetEditing(bool on);
    // The selected cell.
    int Col() const { return currentColumn(); }
    int Row() const { return currentRow(); }
    void SetCol(int c) { setCurrentCell(currentRow() < 0 ? fixedRows_ : currentRow(), c); }
    void SetRow(int r) { setCurrentCell(r, currentColumn() < 0 ? fixedCols_ : currentColumn()); }
    // Row r's texts, column 0 first.
    QStringList Rows(int r) const;
    void ClearCells();
    // A heading shows whole: each column narrower than its text in row 0
    // widens to it, and the grid's minimum width grows by as much. Returns
    // the width added.
    int FitColumnsToHeadings();

private:
    void refreshItem(int c, int r);
    void refreshAll();
    void onItemChanged(QTableWidgetItem *item);
    QMap<QPair<int, int>, QString> cells_; // (col, row) -> text
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    bool editing_ = false;
    bool refreshing_ = false;
};

// ---- memo -------------------------------------------------------------------

class TMemo;

// The memo's text as a list of lines (Lines.Add, Lines[i], Lines.Count ...).
class TMemoLines {
public:
    explicit TMemoLines(TMemo &memo) : memo_(memo) {}
    int Count() const;
    QString operator[](int index) const; // ERangeError outside 0..Count-1
    void Set(int index, const QString &text);
    void Add(const QString &line);
    void Insert(int index, const QString &line);
    void Delete(int index);
    void Clear();
    // All lines, each followed by CR LF; setting splits at any line break.
    QString Text() const;
    void SetText(const QString &text);
    QStringList Strings() const;
    void Assign(const QStringList &lines);
    // As the string list's: errors raise EFOpenError / EFCreateError.
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName, plat::TextEncoding encoding = plat::TextEncoding::Ansi) const;

private:
    TMemo &memo_;
};

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget *parent = nullptr, const QString &name = QString());
    TMemoLines Lines{*this};
};

// ---- spin edit, track bar -----------------------------------------------------

class TSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget *parent = nullptr, const QString &name = QString());
    int Value() const { return value(); }
    // Clamped into MinValue..MaxValue (no limits while both are equal). A change emits Change.
    // Qt cannot show a value outside the limits, so setting them clamps the value at once.
    void SetValue(int v);
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    int Increment() const { return singleStep(); }
    void SetIncrement(int v) { setSingleStep(v); }

signals:
    void Change();
    // A left click in the text field (not on the arrows, which change the value).
    void Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLimits();
    int min_ = 0;
    int max_ = 0;
};

class TTrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TTrackBar(QWidget *parent = nullptr, const QString &name = QString(),
                       Qt::Orientation orientation = Qt::Horizontal);
    int Position() const { return value(); }
    // Clamped into Min..Max. A change emits Change.
    void SetPosition(int p) { setValue(p); }
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    void SetMin(int v) { setMinimum(v); }
    void SetMax(int v) { setMaximum(v); }

signals:
    void Change();
};

// ---- check list box -----------------------------------------------------------

class TCheckListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TCheckListBox(QWidget *parent = nullptr, const QString &name = QString());
    QStringList Items() const;
    void SetItems(const QStringList &items);
    void AddItem(const QString &item, bool checked = false);
    int Count() const { return count(); }
    // ERangeError outside 0..Count-1.
    bool Checked(int index) const;
    // Setting from code does not emit ClickCheck; only the operator's click does.
    void SetChecked(int index, bool checked);
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index) { setCurrentRow(index); }

signals:
    // The operator toggled a check box.
    void ClickCheck();

private:
    QListWidgetItem *itemAt(int index) const;
    bool quiet_ = false;
};

// ---- a window's pages ------------------------------------------------------------

// Holds a window's pages (its tab control): the window opens with room for
// them whole, and they scroll when the window gets less (a tall title bar and
// a desktop panel on a 768 pixel screen), so the window's smallest size never
// keeps it from fitting the screen.
class TPagesBox : public QScrollArea {
    Q_OBJECT
public:
    TPagesBox(QWidget *parent, const QString &name, QWidget *pages);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool eventFilter(QObject *o, QEvent *e) override;

protected:
    void showEvent(QShowEvent *e) override;
};
