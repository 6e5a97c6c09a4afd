// The pass-condition dialog takes the operator's typing in its condition
// box, every time it opens: a blank typed never presses a button.
#include "JobStat.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(PassCondition, TheKeyboardStartsInTheConditionBoxEveryTime)
{
    TPassConditionFrm d;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        QWidget *focused = nullptr;
        QString typed;
        bool open = false;
        d.PassCondEdit->clear();
        QTimer::singleShot(0, &d, [&] {
            focused = d.focusWidget();
            if (focused)
                QTest::keyClicks(focused, QStringLiteral("new ink"));
            typed = d.PassCondEdit->text();
            open = d.isVisible();
            // The operator's mouse on FAIL takes the keyboard there too.
            QTest::mouseClick(d.FAILbtn, Qt::LeftButton);
        });
        EXPECT_EQ(d.ShowModal(), TPassConditionFrm::mrCancel);
        EXPECT_EQ(focused, d.PassCondEdit);
        EXPECT_EQ(typed, QStringLiteral("new ink"));
        EXPECT_TRUE(open) << "a blank typed pressed a button";
    }
}
