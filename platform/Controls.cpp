/*
 * Qt widgets are wrapped so that they behave like index-based controls: a status bar of
 * fixed-width panels whose text elides and then shows in a tooltip, a radio group rebuilt from a
 * string list that tracks its checked index, a string grid whose texts live in a map apart from
 * its table items, a memo read and written as a list of lines, spin and track controls, a check
 * list box, and a scrolling box for a window's pages. Any out-of-range index throws ERangeError
 * through listIndexError. The flags building_, refreshing_ and quiet_ are set while the code
 * changes its own widgets, so that those changes are not reported as user actions.
 */
#include "Controls.h"
#include "SysUtils.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QAbstractButton>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <limits>

namespace {

// Every indexed accessor in this file ends here on a bad index, and the message carries that
// index.
[[noreturn]] void listIndexError(int index)
{
    throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace

// ---- status bar -------------------------------------------------------------

TPanelLabel::TPanelLabel(QWidget *parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// SetWidth makes the minimum and maximum width equal, so the width hint is that fixed width, and
// only the height comes from QLabel.
QSize TPanelLabel::sizeHint() const
{
    return QSize(minimumWidth(), QLabel::sizeHint().height());
}

QSize TPanelLabel::minimumSizeHint() const
{
    return QSize(minimumWidth(), QLabel::minimumSizeHint().height());
}

QString TPanelLabel::ShownText() const
{
    // This is the width left inside the frame and both margins. It is clamped at zero, so a panel
    // narrower than its margins never asks for a negative elide width.
    const int room = contentsRect().width() - 2 * margin();
    return fontMetrics().elidedText(text(), ElideMode, std::max(room, 0));
}

void TPanelLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawFrame(&p);
    // The frame is drawn here and the text is placed inset by the margin on every side, on a
    // single line. Long text therefore shows with the elide mark instead of wrapping.
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    p.drawText(r, int(alignment()) | Qt::TextSingleLine, ShownText());
}

bool TPanelLabel::event(QEvent *e)
{
    // This applies only when no tooltip was set explicitly. The full text pops up only when
    // ShownText has cut it; otherwise any earlier tip is hidden. Returning true keeps QLabel from
    // handling the event as well.
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto *help = static_cast<QHelpEvent *>(e);
        if (ShownText() != text())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(e);
}

TStatusPanel::TextRef &TStatusPanel::TextRef::operator=(const QString &text)
{
    // Panels[i].Text reads and writes the label itself, so an assignment shows at once.
    label_->setText(text);
    return *this;
}

TStatusPanel::TextRef::operator QString() const
{
    return label_->text();
}

int TStatusPanel::Width() const
{
    return label_->minimumWidth();
}

void TStatusPanel::SetWidth(int width)
{
    label_->setMinimumWidth(width);
    label_->setMaximumWidth(width);
}

TStatusPanel &TStatusPanels::operator[](int index)
{
    if (index < 0 || index >= Count())
        listIndexError(index);
    return *panels_[size_t(index)];
}

TStatusPanel &TStatusPanels::Add(int width)
{
    auto *label = new TPanelLabel(&bar_);
    // Names follow the pattern bar name plus "_Panel" plus index, and PanelLabel searches for
    // exactly that name. Count() is taken before push_back, so the first panel is _Panel0.
    label->setObjectName(bar_.objectName() + QStringLiteral("_Panel") + QString::number(Count()));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    bar_.addWidget(label);
    panels_.push_back(std::make_unique<TStatusPanel>(label));
    panels_.back()->SetWidth(width);
    return *panels_.back();
}

TStatusBar::TStatusBar(QWidget *parent, const QString &name, int panelCount, int panelWidth)
    : QStatusBar(parent), Panels(*this)
{
    setObjectName(name);
    setSizeGripEnabled(false);
    for (int i = 0; i < panelCount; ++i)
        Panels.Add(panelWidth);
}

QLabel *TStatusBar::PanelLabel(int index)
{
    if (index < 0 || index >= Panels.Count())
        listIndexError(index);
    // The label is found by object name, not through panels_. If the bar's name changed after Add,
    // no child matches and findChild returns null.
    return findChild<QLabel *>(objectName() + QStringLiteral("_Panel") + QString::number(index));
}

// ---- radio group --------------------------------------------------------------

TRadioGroup::TRadioGroup(QWidget *parent, const QString &name, const QString &caption)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), grid_(new QGridLayout(this))
{
    setObjectName(name);
    group_->setExclusive(true);
    // idToggled fires for both the unchecked and the checked button; onToggled keeps only the
    // change that matters.
    connect(group_, &QButtonGroup::idToggled, this, &TRadioGroup::onToggled);
}

void TRadioGroup::SetItems(const QStringList &items)
{
    items_ = items;
    // A new list drops the selection, whereas AddItem keeps it.
    index_ = -1;
    rebuild();
}

void TRadioGroup::AddItem(const QString &item)
{
    items_ << item;
    rebuild();
}

void TRadioGroup::SetColumns(int columns)
{
    // Columns are at least one, so the division in rebuild never divides by zero.
    columns_ = std::max(1, columns);
    rebuild();
}

QAbstractButton *TRadioGroup::Button(int index) const
{
    return group_->button(index);
}

void TRadioGroup::rebuild()
{
    // While building_ is set, onToggled ignores the re-checking of the selected button, so a
    // rebuild emits no Click.
    building_ = true;
    for (QAbstractButton *b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    const int n = static_cast<int>(items_.size());
    // Rows are rounded up and items fill each column downwards. For example, 5 items in 2 columns
    // give 3 rows, and item 3 lands in row 0, column 1.
    const int rows = (n + columns_ - 1) / columns_;
    for (int i = 0; i < n; ++i) {
        auto *b = new QRadioButton(items_[i], this);
        b->setObjectName(objectName() + QStringLiteral("_Item") + QString::number(i));
        group_->addButton(b, i);
        grid_->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
        if (i == index_)
            b->setChecked(true);
    }
    // An index past the new list is dropped, so ItemIndex never names a missing button.
    if (index_ >= n)
        index_ = -1;
    building_ = false;
}

void TRadioGroup::SetItemIndex(int index)
{
    // -1 is allowed and means no item is checked.
    if (index < -1 || index >= Count())
        listIndexError(index);
    // Setting the current index again does nothing and emits no Click.
    if (index == index_)
        return;
    if (index < 0) {
        // No item checked: an exclusive group cannot uncheck its last button.
        group_->setExclusive(false);
        if (QAbstractButton *b = group_->button(index_))
            b->setChecked(false);
        group_->setExclusive(true);
        index_ = -1;
        return;
    }
    group_->button(index)->setChecked(true); // onToggled records it and emits Click
}

void TRadioGroup::onToggled(int id, bool checked)
{
    // The handler skips the unchecking half of a toggle, changes made during rebuild, and the id
    // already recorded, so Click fires once for each new selection, whether a user or code made
    // it.
    if (!checked || building_ || id == index_)
        return;
    index_ = id;
    emit Click();
}

// ---- string grid --------------------------------------------------------------

TStringGrid::TStringGrid(QWidget *parent, const QString &name, int colCount, int rowCount)
    : QTableWidget(rowCount, colCount, parent)
{
    setObjectName(name);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The grid allows one selection and no editing until SetEditing turns editing on. itemChanged
    // carries user edits back into cells_, and refreshAll creates an item for every cell.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setDefaultSectionSize(defaultColWidth_);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
    connect(this, &QTableWidget::itemChanged, this, &TStringGrid::onItemChanged);
    refreshAll();
}

QString TStringGrid::Cell(int ACol, int ARow) const
{
    // Texts are kept in cells_, keyed by (column, row), and a missing key gives an empty string.
    // Cells beyond the current size keep their text and show again when the grid grows.
    return cells_.value(qMakePair(ACol, ARow));
}

void TStringGrid::SetCell(int ACol, int ARow, const QString &text)
{
    if (ACol < 0 || ARow < 0)
        throw ERangeError(QStringLiteral("Grid index out of range"));
    // Empty text removes the entry, so the map holds only cells that have text.
    if (text.isEmpty())
        cells_.remove(qMakePair(ACol, ARow));
    else
        cells_.insert(qMakePair(ACol, ARow), text);
    // Only a cell inside the grid has an item to update.
    if (ACol < columnCount() && ARow < rowCount())
        refreshItem(ACol, ARow);
}

void TStringGrid::refreshItem(int c, int r)
{
    // refreshing_ makes onItemChanged ignore this method's own setText and setFlags. Fixed cells
    // are enabled but cannot be selected or edited and get the button colour; other cells can be
    // edited only while editing_ is set.
    refreshing_ = true;
    QTableWidgetItem *it = item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(r, c, it);
    }
    it->setText(Cell(c, r));
    const bool fixed = c < fixedCols_ || r < fixedRows_;
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (!fixed)
        f |= Qt::ItemIsSelectable | (editing_ ? Qt::ItemIsEditable : Qt::NoItemFlags);
    it->setFlags(f);
    it->setBackground(fixed ? palette().button() : palette().base());
    refreshing_ = false;
}

void TStringGrid::refreshAll()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            refreshItem(c, r);
}

void TStringGrid::onItemChanged(QTableWidgetItem *it)
{
    // A user edit copies the item's text into cells_, and empty text removes the entry.
    if (refreshing_ || !it)
        return;
    const int c = it->column(), r = it->row();
    if (it->text().isEmpty())
        cells_.remove(qMakePair(c, r));
    else
        cells_.insert(qMakePair(c, r), it->text());
}

void TStringGrid::SetColCount(int n)
{
    // Negative counts become zero, and refreshAll fills any new cells from cells_.
    setColumnCount(std::max(0, n));
    refreshAll();
}

void TStringGrid::SetRowCount(int n)
{
    setRowCount(std::max(0, n));
    refreshAll();
}

void TStringGrid::SetFixedCols(int n)
{
    fixedCols_ = std::max(0, n);
    refreshAll();
}

void TStringGrid::SetFixedRows(int n)
{
    fixedRows_ = std::max(0, n);
    refreshAll();
}

void TStringGrid::SetDefaultColWidth(int width)
{
    defaultColWidth_ = width;
    // Every existing column is reset as well, including widths widened by FitColumnsToHeadings.
    horizontalHeader()->setDefaultSectionSize(width);
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, width);
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    defaultRowHeight_ = height;
    verticalHeader()->setDefaultSectionSize(height);
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, height);
}

void TStringGrid::SetEditing(bool on)
{
    editing_ = on;
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
    refreshAll();
}

// These are one row's texts across all current columns, with an empty string for each unset cell.
QStringList TStringGrid::Rows(int r) const
{
    QStringList out;
    for (int c = 0; c < columnCount(); ++c)
        out << Cell(c, r);
    return out;
}

void TStringGrid::ClearCells()
{
    cells_.clear();
    refreshAll();
}

int TStringGrid::FitColumnsToHeadings()
{
    const QFontMetrics fm(font());
    int grown = 0;
    for (int c = 0; c < columnCount(); ++c) {
        // Each column whose row-0 text plus 10 pixels does not fit is widened, and columns never
        // shrink. For example, a 70-pixel heading in a 64-pixel column needs 80, so the column
        // grows by 16, the minimum width grows by the same amount, and the total growth is
        // returned.
        const int need = fm.horizontalAdvance(Cell(c, 0)) + 10;
        if (need <= columnWidth(c))
            continue;
        grown += need - columnWidth(c);
        setColumnWidth(c, need);
    }
    setMinimumWidth(minimumWidth() + grown);
    return grown;
}

// ---- memo ---------------------------------------------------------------------

TMemo::TMemo(QWidget *parent, const QString &name) : QPlainTextEdit(parent)
{
    setObjectName(name);
}

int TMemoLines::Count() const
{
    const QTextDocument *d = memo_.document();
    if (d->isEmpty())
        return 0;
    // A final line break does not start another line.
    const int n = d->blockCount();
    // For example, "a\nb\n" has three blocks and the last is empty, so Count is 2, while "a" alone
    // gives one non-empty block and a Count of 1.
    return d->lastBlock().text().isEmpty() ? n - 1 : n;
}

QString TMemoLines::operator[](int index) const
{
    if (index < 0 || index >= Count())
        listIndexError(index);
    return memo_.document()->findBlockByNumber(index).text();
}

QStringList TMemoLines::Strings() const
{
    QStringList out;
    const int n = Count();
    // Stopping at Count leaves out the empty block after a final line break.
    for (QTextBlock b = memo_.document()->firstBlock(); b.isValid() && out.size() < n; b = b.next())
        out << b.text();
    return out;
}

void TMemoLines::Assign(const QStringList &lines)
{
    // Every line gets a trailing break, which matches Count's rule: ["a", ""] becomes "a\n\n" and
    // reads back as the same two lines. An empty list clears the memo.
    memo_.setPlainText(lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TMemoLines::Set(int index, const QString &text)
{
    // Set, Insert and Delete read all the lines and replace the whole text through Assign, so
    // their cost grows with the memo's size.
    QStringList l = Strings();
    if (index < 0 || index >= l.size())
        listIndexError(index);
    l[index] = text;
    Assign(l);
}

void TMemoLines::Add(const QString &line)
{
    // Appended in place (not by rebuilding the text): a memo may collect thousands of lines.
    QTextDocument *d = memo_.document();
    QTextCursor c(d);
    c.movePosition(QTextCursor::End);
    // When the last line lacks a break, for instance after typing, one is added first so the new
    // line does not join it.
    if (!d->isEmpty() && !d->lastBlock().text().isEmpty())
        c.insertText(QStringLiteral("\n"));
    QString t = line;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Line breaks of any kind inside the text become '\n', so Add("x\r\ny") adds two lines.
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    c.insertText(t + QLatin1Char('\n'));
}

void TMemoLines::Insert(int index, const QString &line)
{
    QStringList l = Strings();
    // index equal to the line count is allowed, and the line is then appended.
    if (index < 0 || index > l.size())
        listIndexError(index);
    l.insert(index, line);
    Assign(l);
}

void TMemoLines::Delete(int index)
{
    QStringList l = Strings();
    if (index < 0 || index >= l.size())
        listIndexError(index);
    l.removeAt(index);
    Assign(l);
}

void TMemoLines::Clear()
{
    memo_.clear();
}

QString TMemoLines::Text() const
{
    return plat::JoinLines(Strings());
}

void TMemoLines::SetText(const QString &text)
{
    Assign(plat::SplitLines(text));
}

void TMemoLines::LoadFromFile(const QString &fileName)
{
    Assign(plat::LoadStrings(fileName));
}

void TMemoLines::SaveToFile(const QString &fileName, plat::TextEncoding encoding) const
{
    plat::SaveStrings(fileName, Strings(), encoding);
}

// ---- spin edit, track bar ----------------------------------------------------------

TSpinEdit::TSpinEdit(QWidget *parent, const QString &name) : QSpinBox(parent)
{
    setObjectName(name);
    applyLimits();
    connect(this, &QSpinBox::valueChanged, this, &TSpinEdit::Change);
    // The filter on the spin box's line edit supplies Click; valueChanged supplies Change.
    lineEdit()->installEventFilter(this);
}

bool TSpinEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease) {
        const auto *m = static_cast<QMouseEvent *>(event);
        // Only a left-button release inside the field counts, so a press dragged outside the field
        // emits nothing. The event then goes on to QSpinBox.
        if (m->button() == Qt::LeftButton && lineEdit()->rect().contains(m->position().toPoint()))
            emit Click();
    }
    return QSpinBox::eventFilter(watched, event);
}

void TSpinEdit::applyLimits()
{
    // Equal limits mean none; so do crossed ones, which occur only while a
    // caller sets the minimum before the maximum.
    if (min_ >= max_)
        setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    else
        setRange(min_, max_);
}

void TSpinEdit::SetValue(int v)
{
    // setValue clamps to the range and emits Change only when the value actually changes.
    setValue(v);
}

void TSpinEdit::SetMinValue(int v)
{
    min_ = v;
    applyLimits();
}

void TSpinEdit::SetMaxValue(int v)
{
    max_ = v;
    applyLimits();
}

TTrackBar::TTrackBar(QWidget *parent, const QString &name, Qt::Orientation orientation) : QSlider(orientation, parent)
{
    setObjectName(name);
    setRange(0, 10); // default range; windows set their own
    connect(this, &QSlider::valueChanged, this, &TTrackBar::Change);
}

// ---- check list box ------------------------------------------------------------

TCheckListBox::TCheckListBox(QWidget *parent, const QString &name) : QListWidget(parent)
{
    setObjectName(name);
    // Any item change, whether text or check state, emits ClickCheck unless quiet_ is set. Changes
    // made by this class are therefore not reported.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem *) {
        if (!quiet_)
            emit ClickCheck();
    });
}

QStringList TCheckListBox::Items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

void TCheckListBox::SetItems(const QStringList &items)
{
    quiet_ = true;
    clear();
    for (const QString &s : items)
        AddItem(s);
    quiet_ = false;
}

void TCheckListBox::AddItem(const QString &text, bool checked)
{
    // quiet_ is restored rather than cleared, so that SetItems stays quiet while it calls AddItem
    // for each item.
    const bool wasQuiet = quiet_;
    quiet_ = true;
    auto *it = new QListWidgetItem(text, this);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    quiet_ = wasQuiet;
}

QListWidgetItem *TCheckListBox::itemAt(int index) const
{
    if (index < 0 || index >= count())
        listIndexError(index);
    return item(index);
}

bool TCheckListBox::Checked(int index) const
{
    return itemAt(index)->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool checked)
{
    QListWidgetItem *it = itemAt(index);
    // A checkbox changed from code emits no ClickCheck.
    quiet_ = true;
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    quiet_ = false;
}

// ---- a window's pages ------------------------------------------------------------

TPagesBox::TPagesBox(QWidget *parent, const QString &name, QWidget *pages) : QScrollArea(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    // widgetResizable lets the pages stretch to the viewport whenever the viewport is larger than
    // they need.
    setWidgetResizable(true);
    setWidget(pages);
}

QSize TPagesBox::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    // As wide as the pages and their scroll bar, so that where the screen
    // has room they do not scroll sideways.
    const QSize pages = widget()->minimumSizeHint();
    // For example, pages needing 600 x 400 with a 17-pixel scroll bar give a hint of 617 x 400.
    return QSize(pages.width() + verticalScrollBar()->sizeHint().width(), pages.height());
}

QSize TPagesBox::minimumSizeHint() const
{
    // A quarter of the pages' width and height; the rest scrolls, both ways,
    // so the window fits a small screen (800 x 600) and every control of
    // its pages can still be reached.
    const QSize need = sizeHint();
    // Continuing that example, the minimum is 154 x 100, using integer division.
    return widget() ? QSize(need.width() / 4, need.height() / 4) : QScrollArea::minimumSizeHint();
}

bool TPagesBox::eventFilter(QObject *o, QEvent *e)
{
    // The pages' room changed (a caption, a language, a control shown): the
    // window's smallest size follows.
    if (o == widget() && e->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(o, e);
}

void TPagesBox::showEvent(QShowEvent *e)
{
    QScrollArea::showEvent(e);
    // The window comes up with the room its pages need now (their content
    // may have grown while it was hidden); the screen's rules fit it after.
    updateGeometry();
    // The shortfall is clamped at zero, so the window only grows. For example, a box of 500 x 300
    // that needs 617 x 400 makes the window 117 wider and 100 taller. This happens only on a show
    // requested by the program, not a spontaneous one, and only when the box is not itself the
    // window.
    const QSize missing = (sizeHint() - size()).expandedTo(QSize(0, 0));
    if (!e->spontaneous() && !missing.isNull() && window() != this)
        window()->resize(window()->size() + missing);
}

#include "moc_Controls.cpp"
