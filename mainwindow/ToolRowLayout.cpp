/*
 * A Qt layout that flows its visible items left to right and wraps them onto further rows when the
 * width runs out. A helper keeps a scroll area exactly as tall as its wrapped row. arrange both
 * measures and places: heightForWidth calls it without placing, setGeometry with placing.
 * TToolRowHeight watches the scroll area's resizes and the row widget's layout requests and shows.
 * It fixes the area's height to the layout's height for the area's inner width.
 */
#include "ToolRowLayout.h"

#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

TToolRowLayout::TToolRowLayout(QWidget *parent, int spacing) : QLayout(parent)
{
    setSpacing(spacing);
}

// The layout owns its items: taking item 0 until none is left deletes each one.
TToolRowLayout::~TToolRowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TToolRowLayout::addItem(QLayoutItem *item)
{
    items_.append(item);
}

int TToolRowLayout::count() const
{
    return int(items_.size());
}

QLayoutItem *TToolRowLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem *TToolRowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations TToolRowLayout::expandingDirections() const
{
    // No expanding direction: items keep their size hints, and extra space stays unused.
    return {};
}

bool TToolRowLayout::hasHeightForWidth() const
{
    // The height depends on the width, so parents ask heightForWidth.
    return true;
}

int TToolRowLayout::heightForWidth(int width) const
{
    // A zero-height rectangle, since only the width matters for measuring.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize TToolRowLayout::minimumSize() const
{
    // As wide as the widest control, which then stands in a row of its own.
    QSize least;
    for (QLayoutItem *item : items_)
        if (!item->isEmpty())
            least = least.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return least + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TToolRowLayout::sizeHint() const
{
    // All in one row.
    int width = 0, height = 0, shown = 0;
    for (QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        // Spacing goes between shown items, not before the first.
        width += s.width() + (shown++ > 0 ? spacing() : 0);
        height = std::max(height, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TToolRowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TToolRowLayout::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = std::max(0, spacing());
    // The rows: each a run of shown items that fits the width, at least one.
    QList<QList<QLayoutItem *>> rows;
    QList<int> heights;
    QList<QLayoutItem *> row;
    int x = 0, height = 0;
    for (QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        // A new row starts only when the row already holds an item, so an item wider than the area
        // still gets a row of its own. With width 100, gap 6 and items 40, 40, 40, the first two
        // take 86; the third would reach 132, so it opens row two.
        if (!row.isEmpty() && x + gap + s.width() > area.width()) {
            rows.append(row);
            heights.append(height);
            row.clear();
            x = height = 0;
        }
        x += (row.isEmpty() ? 0 : gap) + s.width();
        row.append(item);
        height = std::max(height, s.height());
    }
    if (!row.isEmpty()) {
        rows.append(row);
        heights.append(height);
    }
    int y = area.top();
    for (int r = 0; r < rows.size(); ++r) {
        if (r > 0)
            y += gap;
        int left = area.left();
        for (QLayoutItem *item : rows[r]) {
            const QSize s = item->sizeHint();
            // Each control in the middle of its row's height.
            if (place)
                item->setGeometry(QRect(QPoint(left, y + (heights[r] - s.height()) / 2), s));
            left += s.width() + gap;
        }
        y += heights[r];
    }
    const QMargins m = contentsMargins();
    // The height of all rows and gaps plus the vertical margins; with no shown items it is the
    // margins alone.
    return y - area.top() + m.top() + m.bottom();
}

namespace {

class TToolRowHeight : public QObject {
public:
    // Parented to the box, so it is deleted with it; row_ is the box's widget at this moment.
    explicit TToolRowHeight(QScrollArea *box) : QObject(box), box_(box), row_(box->widget())
    {
        box->installEventFilter(this);
        row_->installEventFilter(this);
        // Sets the height once right away, before any event arrives.
        follow();
    }

protected:
    // Only the event is looked at before the objects: while the box is being
    // destroyed its children still send events here (a child removed), and
    // the box is no longer a scroll area then.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const QEvent::Type t = e->type();
        if ((t == QEvent::Resize && o == box_) ||
            ((t == QEvent::LayoutRequest || t == QEvent::Show) && o == row_))
            follow();
        // Never consumes the event, so the box and row still handle it.
        return false;
    }

private:
    void follow()
    {
        // row_ is a QPointer, so a deleted row, or a row without a layout, stops the following.
        if (!row_ || !row_->layout())
            return;
        // The frame counts on both sides: the layout gets the inner width, and the box's height
        // adds the frame back.
        const int frame = 2 * box_->frameWidth();
        const int height = row_->layout()->totalHeightForWidth(box_->width() - frame) + frame;
        // Set only on a change, since setFixedHeight may itself lead to another resize event.
        if (height != box_->height())
            box_->setFixedHeight(height);
    }
    QScrollArea *box_;
    QPointer<QWidget> row_; // the row the box shows
};

} // namespace

void FollowToolRowHeight(QScrollArea *box)
{
    // Without a widget there is no row to follow; the helper lives as long as the box.
    if (box && box->widget())
        new TToolRowHeight(box);
}
