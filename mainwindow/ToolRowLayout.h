// The main window's tool row: its controls side by side in their order,
// going on in a further row where the window is narrower than the row, so
// every control shows whole and within reach whatever the window's width,
// the page or the controls expert mode adds.
#pragma once
#include <QLayout>
#include <QList>

class QScrollArea;
class QWidget;

class TToolRowLayout : public QLayout {
public:
    explicit TToolRowLayout(QWidget *parent, int spacing = 1);
    ~TToolRowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Lays the shown items out in rect (only measures when place is false);
    // the height the rows take.
    int arrange(const QRect &rect, bool place) const;
    QList<QLayoutItem *> items_;
};

// The tool row's box takes the height of the rows its controls need at its
// width: higher when the row wraps, back when it fits again.
void FollowToolRowHeight(QScrollArea *box);
