// A Submit given up at the time-out may have reached the work-order service:
// the box says so and how to check, and the next Submit of that plate asks
// before it sends the results a second time.
#include "WorkOrderWindowFixture.h"

#include "Settings.h"
#include "Tintorra.h"
#include "WOIDList.h"
#include "WorkOrderClient.h"
#include "WorkOrderSimulator.h"
#include "WorkOrderPump.h"

#include <QAction>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kToken = QStringLiteral("Token unanswered");

class SubmitUnanswered : public WorkOrderWindowFixture {
protected:
    void SetUp() override
    {
        WorkOrderWindowFixture::SetUp();
        OpenWorkOrders(kToken);
        if (HasFatalFailure())
            return;
        // The first order, its first colour, plate 12.
        WOIDListFrm->Refreshbtn->click();
        for (QListWidget *l : {WOIDListFrm->WorkOrderListbx, WOIDListFrm->Colorsbox}) {
            ASSERT_GT(l->count(), 0);
            l->setCurrentRow(0);
            emit l->itemClicked(l->item(0));
        }
        const QList<QListWidgetItem *> plate = WOIDListFrm->Platebox->findItems(QStringLiteral("12"), Qt::MatchExactly);
        ASSERT_EQ(plate.size(), 1);
        WOIDListFrm->Platebox->setCurrentItem(plate[0]);
        emit WOIDListFrm->Platebox->itemClicked(plate[0]);
        WOIDListFrm->SaveRefBtn->click();
        ASSERT_EQ(WOIDListFrm->myPlateID, QStringLiteral("12"));
        FrmMain->DotAreaResult->setText(QStringLiteral("2.00%"));
        TintorraFrm->AddMessbtnClick();
        dialogs.clear();
    }
    int puts() const
    {
        return int(std::count_if(service->Log.begin(), service->Log.end(),
                                 [](const WorkOrderSimulator::Request &r) { return r.method == QLatin1String("PUT"); }));
    }
};

TEST_F(SubmitUnanswered, TheBoxSaysTheResultsMayHaveArrivedAndASecondSubmitAsksFirst)
{
    service->Mode = WorkOrderSimulator::Script::Silent;
    TintorraFrm->SubmitbtnClick();
    ASSERT_EQ(puts(), 1) << "the service has the results";
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString box = dialogs.messages()[0];
    EXPECT_TRUE(box.contains(QStringLiteral("did not answer within 30 s"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("may have arrived"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("look at plate 12 in the work-order service"))) << box.toStdString();
    EXPECT_TRUE(TintorraFrm->Submitbtn->isEnabled()) << "a way to send them, should they not have arrived";

    // The service answers again. No: nothing is sent a second time.
    service->Mode = WorkOrderSimulator::Script::Answer;
    dialogs.clear();
    dialogs.AnswerNext(mrNo);
    TintorraFrm->SubmitbtnClick();
    EXPECT_EQ(puts(), 1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("Send the results of plate 12 again?")));
    EXPECT_EQ(dialogs.shown()[0].answer, mrNo);
    EXPECT_TRUE(TintorraFrm->Submitbtn->isEnabled());

    // Yes: they go, and once taken nothing more is asked.
    dialogs.clear();
    dialogs.AnswerNext(mrYes);
    TintorraFrm->SubmitbtnClick();
    EXPECT_EQ(puts(), 2);
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_FALSE(TintorraFrm->Submitbtn->isEnabled()) << "sent";
    dialogs.clear();
    TintorraFrm->AddMessbtnClick();
    TintorraFrm->SubmitbtnClick();
    EXPECT_EQ(puts(), 3);
    EXPECT_TRUE(dialogs.messages().empty());
}

// A service that answers with an error has not taken the results: sending
// them again asks nothing.
TEST_F(SubmitUnanswered, AnAnsweredRefusalAsksNothingBeforeTheNextSubmit)
{
    service->Mode = WorkOrderSimulator::Script::Status;
    service->StatusCode = 500;
    TintorraFrm->SubmitbtnClick();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_FALSE(dialogs.messages()[0].contains(QStringLiteral("may have arrived")));
    service->Mode = WorkOrderSimulator::Script::Answer;
    dialogs.clear();
    TintorraFrm->SubmitbtnClick();
    EXPECT_EQ(puts(), 2);
    EXPECT_TRUE(dialogs.messages().empty());
}

} // namespace
