// The main window on a 1366 x 768 screen as an operator reads it: the status
// panels' texts kept apart by their frames, and the Hole page's table showing
// its rows without scrolling, its columns under their captions.
#include "MainWindowFixture.h"

#include "Controls.h"
#include "Pump.h"

#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>

namespace {

class PanelsLayout : public StillFixture {
protected:
    void SetUp() override
    {
        StillFixture::SetUp();
        FrmMain->resize(1366, 768);
        FrmMain->show();
    }
};

TEST_F(PanelsLayout, StatusPanelTextsAreKeptApart)
{
    FrmMain->SetStatusPanel(7, QStringLiteral("walk_t1.bmp"));
    FrmMain->SetStatusPanel(8, QStringLiteral("connected"));
    plat::ProcessMessages();
    for (int i = 0; i < TFrmMain::StatusPanelCount; ++i) {
        auto *p = qobject_cast<TPanelLabel *>(FrmMain->StatusPanels[i]);
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->frameShape(), QFrame::Panel) << i;
        EXPECT_GE(p->frameWidth(), 1) << i;
        EXPECT_GE(p->margin(), 2) << i;
    }
    // Between the end of the file name and the start of the head's state lie
    // at least the two frames and the two margins.
    auto *name = qobject_cast<TPanelLabel *>(FrmMain->StatusPanels[7]);
    auto *state = qobject_cast<TPanelLabel *>(FrmMain->StatusPanels[8]);
    const int nameEnd = name->geometry().left() + name->contentsRect().left() + name->margin() +
                        name->fontMetrics().horizontalAdvance(name->ShownText());
    const int stateStart = state->geometry().left() + state->contentsRect().left() + state->margin();
    EXPECT_GE(stateStart - nameEnd, 6);
}

TEST_F(PanelsLayout, HoleTableShowsItsRows)
{
    switchToStill(FrmMain->Holepage);
    FrmMain->ClearHoleGrid(30);
    plat::ProcessMessages();
    TStringGrid *g = FrmMain->HoleGrid;
    ASSERT_TRUE(g->isVisible());
    // The table takes the height the panel's other parts leave: seven rows
    // or more where three showed before.
    EXPECT_GE(g->viewport()->height() / g->rowHeight(0), 7);
    // The two columns fill the table's width, as their captions above do.
    EXPECT_GE(g->columnWidth(0) + g->columnWidth(1), g->viewport()->width() - 1);
}

} // namespace
