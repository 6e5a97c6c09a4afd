/*
 * Tests controls that wrap Qt widgets: status bar panels addressed by index, a radio group, a
 * string grid, a memo's lines, a spin edit and track bar, a check list box and a scrolling pages
 * box. Each test builds a control, either under a form or with no parent, drives it through its
 * setters or through simulated operator input, and checks its state and how often its signals
 * fire. Code that sets a radio group's, spin edit's or track bar's value fires Change or Click
 * only when the value actually moves. The spin edit's Click and the list's ClickCheck come only
 * from operator-style input. Indexes past the end raise ERangeError.
 */
#include "Controls.h"
#include "SysUtils.h"
#include "TempProgramDir.h"
#include "TestPrinters.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

TEST(Controls, StatusBarPanelsByIndex)
{
    QWidget form;
    // The bar is a child of form, so findChild finds it by name and the form's destruction removes
    // it; it is built with 11 panels, each 50 pixels wide.
    auto *bar = new TStatusBar(&form, "StatusBar1", 11, 50);
    EXPECT_EQ(form.findChild<TStatusBar *>("StatusBar1"), bar);
    // Writing Panels[8].Text both stores the text and sets the label that PanelLabel(8) returns.
    bar->Panels[8].Text = "connected";
    const QString s = bar->Panels[8].Text;
    EXPECT_EQ(s, "connected");
    EXPECT_EQ(bar->PanelLabel(8)->text(), "connected");
    EXPECT_EQ(bar->Panels.Count(), 11);
    EXPECT_EQ(bar->Panels[0].Width(), 50);
    // Index 11 is one past the last of the 11 panels, so the write throws instead of adding a
    // panel.
    EXPECT_THROW(bar->Panels[11].Text = "x", ERangeError);
}

// A text wider than its panel is shortened in its middle and shown whole in
// the panel's tip; the panel asks for no more room, so it never pushes into
// the next one.
TEST(Controls, StatusPanelShortensALongText)
{
    QWidget form;
    auto *bar = new TStatusBar(&form, "StatusBar1", 3, 120);
    // Showing the sized form gives the panels real geometry, which the width and edge checks below
    // read.
    form.resize(600, 40);
    form.show();
    const QString path = QStringLiteral("XML: /home/operator/plates/output/hot folder/KAVR3PRO.xml");
    bar->Panels[1].Text = path;
    auto *label = qobject_cast<TPanelLabel *>(bar->PanelLabel(1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), path);
    // text() keeps the whole path, while sizeHint stays at the panel's 120 pixels, so a long text
    // does not ask for more room.
    EXPECT_EQ(label->sizeHint().width(), 120);
    const QString shown = label->ShownText();
    // QChar 0x2026 is the ellipsis that elision inserts; because the shown text still starts with
    // "XML", the cut is in the middle and not at the front.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("XML"))) << shown.toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    // Panel 1's right edge must not pass panel 2's left edge.
    EXPECT_LE(label->geometry().right(), bar->PanelLabel(2)->geometry().left());
    bar->Panels[1].Text = QStringLiteral("ok");
    // A short text that fits is shown as it is, with no ellipsis left from the long one.
    EXPECT_EQ(label->ShownText(), "ok");
}

TEST(Controls, RadioGroupRunsItsHandlerWhenCodeSetsItemIndex)
{
    QWidget form;
    auto *g = new TRadioGroup(&form, "Comgrp", "Port");
    g->SetItems({"com1", "com2", "com3"});
    int clicks = 0;
    QObject::connect(g, &TRadioGroup::Click, [&] { ++clicks; });
    // A new group has no checked item and reports -1.
    EXPECT_EQ(g->ItemIndex(), -1);
    g->SetItemIndex(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(g->Button(1)->isChecked());
    g->SetItemIndex(1); // no change: no click
    EXPECT_EQ(clicks, 1);
    g->Button(2)->click(); // the operator
    EXPECT_EQ(g->ItemIndex(), 2);
    EXPECT_EQ(clicks, 2);
    // Clearing the selection with -1 unchecks the button, yet the count shows that it fires no
    // Click.
    g->SetItemIndex(-1);
    EXPECT_FALSE(g->Button(2)->isChecked());
    EXPECT_EQ(clicks, 2);
    // With three items, 3 is out of range.
    EXPECT_THROW(g->SetItemIndex(3), ERangeError);
    // Buttons are named after the group plus "_Item" and their index, so they can be found by
    // name.
    EXPECT_NE(form.findChild<QAbstractButton *>("Comgrp_Item0"), nullptr);
}

TEST(Controls, StringGridCellsKeepTheirTextsAcrossResizes)
{
    QWidget form;
    auto *grid = new TStringGrid(&form, "HoleGrid", 3, 2);
    // Cells may be written beyond the current 3x2 size: (4,6) is kept and read back through Cell
    // before the grid has such an item.
    grid->Cells(0, 0) = "No.";
    grid->Cells(2, 1) = "12.5";
    grid->Cells(4, 6) = "beyond";
    EXPECT_EQ(grid->Cells(2, 1).str(), "12.5");
    // Cells takes (column, row) while QTableWidget::item takes (row, column), so Cells(2,1) is
    // item(1,2).
    EXPECT_EQ(grid->item(1, 2)->text(), "12.5");
    EXPECT_EQ(grid->Cell(4, 6), "beyond");
    grid->SetColCount(5);
    grid->SetRowCount(7);
    EXPECT_EQ(grid->item(6, 4)->text(), "beyond"); // shown once the grid holds it
    // Cell (0,0) is not editable before editing is turned on, and cell (0,1) in row 0 stays not
    // editable after it.
    EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable); // fixed
    grid->SetEditing(true);
    EXPECT_TRUE(grid->item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->item(0, 1)->flags() & Qt::ItemIsEditable);
    grid->item(3, 1)->setText("typed"); // the operator edits a cell
    // An edit made in the table widget is read back through Cell, so the stored texts follow what
    // the operator types.
    EXPECT_EQ(grid->Cell(1, 3), "typed");
    grid->SetColWidths(1, 90);
    EXPECT_EQ(grid->ColWidths(1), 90);
    // Rows(1) gives row 1 across all five columns, with an empty string for each cell that was
    // never set.
    EXPECT_EQ(grid->Rows(1), (QStringList{"", "", "12.5", "", ""}));
    // Shrinking to two rows and growing back keeps the text at (4,6), so a resize does not throw
    // stored cells away.
    grid->SetRowCount(2);
    grid->SetRowCount(7);
    EXPECT_EQ(grid->item(6, 4)->text(), "beyond");
}

TEST(Controls, MemoLinesAsAStringList)
{
    TMemo memo(nullptr, "XMLMemo");
    EXPECT_EQ(memo.Lines.Count(), 0);
    memo.Lines.Add("<?xml version=\"1.0\"?>");
    memo.Lines.Add("<KAVR3PRO>");
    memo.Lines.Add("</KAVR3PRO>");
    EXPECT_EQ(memo.Lines.Count(), 3);
    EXPECT_EQ(memo.Lines[1], "<KAVR3PRO>");
    memo.Lines.Insert(2, QString::fromUtf8("<DOT>50.0 µm</DOT>"));
    memo.Lines.Delete(0);
    // Three lines, an insert at 2 and a delete at 0 leave three lines; Text joins them with CRLF
    // and adds a CRLF after the last one too.
    EXPECT_EQ(memo.Lines.Text(), QString::fromUtf8("<KAVR3PRO>\r\n<DOT>50.0 µm</DOT>\r\n</KAVR3PRO>\r\n"));
    // Index 3 is one past the last of the three lines.
    EXPECT_THROW(memo.Lines[3], ERangeError);
    testsupport::TempProgramDir d(false);
    memo.Lines.SaveToFile(d.filePath("KAVR3PRO.xml"));
    // The saved file holds µ as the single byte 0xB5, not as UTF-8, and keeps the CRLF line ends.
    EXPECT_EQ(d.readFile("KAVR3PRO.xml"), QByteArray("<KAVR3PRO>\r\n<DOT>50.0 \xB5m</DOT>\r\n</KAVR3PRO>\r\n"));
    memo.Lines.Clear();
    EXPECT_EQ(memo.Lines.Count(), 0);
    memo.Lines.LoadFromFile(d.filePath("KAVR3PRO.xml"));
    // Loading the same bytes gives back three lines.
    EXPECT_EQ(memo.Lines.Count(), 3);
    memo.Lines.SetText("a\r\nb");
    // SetText splits at CRLF; with no line break at the end it gives two lines, not three.
    EXPECT_EQ(memo.Lines.Strings(), (QStringList{"a", "b"}));
}

TEST(Controls, SpinEditAndTrackBarRunHandlersWhenCodeSetsThem)
{
    TSpinEdit spin(nullptr, "TriggerEdit");
    int changes = 0;
    QObject::connect(&spin, &TSpinEdit::Change, [&] { ++changes; });
    spin.SetValue(150); // no limits while MinValue = MaxValue
    EXPECT_EQ(spin.Value(), 150);
    EXPECT_EQ(changes, 1);
    spin.SetMinValue(1);
    spin.SetMaxValue(100); // clamps the value, a change
    EXPECT_EQ(spin.Value(), 100);
    EXPECT_EQ(changes, 2);
    spin.SetValue(-5);
    // -5 is below MinValue 1, so it is clamped to 1; the move from 100 to 1 is the third change.
    EXPECT_EQ(spin.Value(), 1);
    spin.SetValue(1);
    EXPECT_EQ(changes, 3); // same value: no handler

    TTrackBar bar(nullptr, "BRReflBar");
    // The limits are set before the handler is connected, so they add no moves to the count.
    bar.SetMin(-10);
    bar.SetMax(80);
    int moved = 0;
    QObject::connect(&bar, &TTrackBar::Change, [&] { ++moved; });
    bar.SetPosition(20);
    EXPECT_EQ(bar.Position(), 20);
    EXPECT_EQ(moved, 1);
    // 500 is clamped to Max 80, which still moves the position from 20, so one move is counted.
    bar.SetPosition(500);
    EXPECT_EQ(bar.Position(), 80);
    EXPECT_EQ(moved, 2);
}

TEST(Controls, SpinEditClickIsAClickInItsTextField)
{
    TSpinEdit spin(nullptr, "Power3D");
    // Giving the spin edit a size lays out its inner QLineEdit, so the click point below lands in
    // the text field.
    spin.resize(80, 24);
    int clicks = 0, changes = 0;
    QObject::connect(&spin, &TSpinEdit::Click, [&] { ++clicks; });
    QObject::connect(&spin, &TSpinEdit::Change, [&] { ++changes; });
    spin.SetValue(7);
    EXPECT_EQ(clicks, 0); // code setting the value is no click
    QLineEdit *text = spin.findChild<QLineEdit *>();
    ASSERT_NE(text, nullptr);
    // A left click at x = 3, half way down the text field, counts as the spin edit's Click.
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(3, text->height() / 2));
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(text, Qt::RightButton, {}, QPoint(3, text->height() / 2));
    EXPECT_EQ(clicks, 1);
    // Neither click changed the value: the one Change came from SetValue(7).
    EXPECT_EQ(changes, 1);
}

TEST(Controls, CheckListBoxChecks)
{
    TCheckListBox box(nullptr, "PagesList");
    box.SetItems({"Dots", "Series", "Job"});
    int clicks = 0;
    QObject::connect(&box, &TCheckListBox::ClickCheck, [&] { ++clicks; });
    // A check set from code fires no ClickCheck.
    box.SetChecked(1, true);
    EXPECT_TRUE(box.Checked(1));
    EXPECT_FALSE(box.Checked(0));
    EXPECT_EQ(clicks, 0); // code does not run the operator's handler
    box.item(2)->setCheckState(Qt::Checked); // as the operator's click does
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(box.Items(), (QStringList{"Dots", "Series", "Job"}));
    // Index 3 is one past the three items.
    EXPECT_THROW(box.Checked(3), ERangeError);
}

// A window's pages open whole, with the width they need as they change (also
// while the window is hidden), and scroll both ways when the window is made
// smaller than they are: its smallest size is a quarter of theirs, so it fits
// a small screen.
TEST(Controls, PagesBoxScrollsTheRestOfASmallWindow)
{
    QWidget w;
    auto *pages = new QWidget;
    auto *content = new QWidget(pages);
    // The content asks for 400 by 600 pixels, and the box must open at least that large.
    content->setMinimumSize(400, 600);
    (new QVBoxLayout(pages))->addWidget(content);
    // The box scrolls the pages and exposes the scroll bars and viewport that the checks below
    // read.
    auto *box = new TPagesBox(&w, QStringLiteral("PagesBox"), pages);
    (new QVBoxLayout(&w))->addWidget(box);
    QScrollBar *down = box->verticalScrollBar(), *across = box->horizontalScrollBar();
    // The pages' layout, then the window's: each pass of the event loop one.
    const auto settle = [] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    const struct {
        const char *what;
        int width; // of the pages' content, changed while the window is up or hidden
        bool hidden;
    } cases[] = {{"as built", 400, false}, {"wider", 600, false}, {"narrower", 300, false},
                 {"wider while hidden", 500, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hidden)
            w.hide();
        content->setMinimumSize(c.width, 600);
        settle();
        // Even after being resized to its minimum size and shown again, the window must hold the
        // pages whole, with no scroll range in either direction.
        w.hide();
        w.resize(w.minimumSize());
        w.show();
        settle();
        EXPECT_GE(box->height(), 600) << "opens whole";
        EXPECT_GE(box->width(), c.width) << "opens whole";
        EXPECT_EQ(down->maximum(), 0);
        EXPECT_EQ(across->maximum(), 0);
        EXPECT_LT(w.minimumHeight(), 300);
        // The window's minimum stays below half the content's width, so it can be made smaller
        // than the pages.
        EXPECT_LT(w.minimumWidth(), c.width / 2);
        // At half the content's width and 300 of its 600 rows, both scroll bars need a range.
        w.resize(c.width / 2, 300);
        settle();
        EXPECT_GT(down->maximum(), 0);
        EXPECT_GT(across->maximum(), 0);
        // The horizontal range plus the visible width reaching the content's width means its last
        // columns can be scrolled into view.
        EXPECT_GE(across->maximum() + box->viewport()->width(), c.width) << "the right edge is reached";
    }
}
