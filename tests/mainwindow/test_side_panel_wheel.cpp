// The mouse wheel over the side panels scrolls them: a drop-down list, spin
// box or slider that passes under the pointer keeps its value.
#include "MainWindowFixture.h"

#include "Controls.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

void Wheel(QWidget *w, int steps)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

class SidePanelWheel : public StillFixture {};

TEST_F(SidePanelWheel, TheDotShapePanelsControlsKeepTheirValues)
{
    FrmMain->resize(1366, 600);
    FrmMain->show();
    switchToStill(FrmMain->DotShapeTab);
    ASSERT_GT(FrmMain->PlateType3DCombo->count(), 2);
    FrmMain->PlateType3DCombo->setCurrentIndex(1);
    FrmMain->BR3DTrack->SetPosition(0);
    FrmMain->BRSpin->SetValue(0);
    auto *box = FrmMain->findChild<QScrollArea *>(QStringLiteral("LeftScrollBox"));
    ASSERT_NE(box, nullptr);
    for (int steps : {-1, 1}) {
        SCOPED_TRACE(steps);
        Wheel(FrmMain->PlateType3DCombo, steps);
        Wheel(FrmMain->BR3DTrack, steps);
        Wheel(FrmMain->BRSpin, steps);
        EXPECT_EQ(FrmMain->PlateType3DCombo->currentIndex(), 1);
        EXPECT_EQ(FrmMain->BR3DTrack->Position(), 0);
        EXPECT_EQ(FrmMain->BRSpin->Value(), 0);
    }
    // The panel scrolls instead, where it has room to.
    box->verticalScrollBar()->setValue(0);
    Wheel(FrmMain->PlateType3DCombo, -1);
    if (box->verticalScrollBar()->maximum() > 0) {
        EXPECT_GT(box->verticalScrollBar()->value(), 0);
    }
    FrmMain->hide();
}

} // namespace
