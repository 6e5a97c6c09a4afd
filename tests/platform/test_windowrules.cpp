// Where windows appear: fitted whole on the screen when shown, a placement
// read back as it was set, and stay-on-top windows stepping back while a
// modal window is up.
#include "WindowRules.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

QRect Area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST(WindowRules, AWindowIsShownWholeOnItsScreen)
{
    const QRect area = Area();
    const struct {
        const char *what;
        QRect placement; // frame corner and inside size asked for
        QSize minimum;
        QRect expected; // the placement as shown (empty: as asked)
    } cases[] = {
        {"fits: stays where asked", QRect(100, 50, 400, 300), QSize(), QRect()},
        {"below the bottom edge: moves up", QRect(30, 600, 400, 300), QSize(),
         QRect(30, area.height() - 304, 400, 300)},
        {"beyond the right edge: moves left", QRect(1200, 10, 400, 300), QSize(),
         QRect(area.width() - 404, 10, 400, 300)},
        {"above and left of the screen: moves in", QRect(-50, -30, 400, 300), QSize(), QRect(0, 0, 400, 300)},
        {"taller than the screen: shrinks", QRect(10, 20, 400, 1000), QSize(), QRect(10, 0, 400, area.height() - 4)},
        {"wider than the screen: shrinks", QRect(10, 20, 2000, 300), QSize(200, 100),
         QRect(0, 20, area.width() - 4, 300)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget w;
        if (c.minimum.isValid())
            w.setMinimumSize(c.minimum);
        plat::SetPlacement(&w, c.placement);
        w.show();
        const QRect expected = c.expected.isNull() ? c.placement : c.expected;
        EXPECT_EQ(plat::Placement(&w), expected);
        EXPECT_TRUE(area.contains(w.frameGeometry()));
        // Placed again while shown, it comes back as asked, frame and all.
        plat::PlaceWindow(&w, c.placement.topLeft());
        EXPECT_EQ(plat::Placement(&w), expected);
        EXPECT_EQ(w.frameGeometry().topLeft(), expected.topLeft());
    }
}

// A window whose layout asks for more room once it is up (as a tab row that
// learns its captions late) stays whole: standing against the right and the
// bottom edge, it moves back in as it grows, by its whole frame. One that
// still fits stays where it is.
TEST(WindowRules, AWindowThatGrowsWhileShownStaysWhole)
{
    const QRect area = Area();
    QWidget w;
    auto *content = new QWidget;
    content->setMinimumSize(300, 200);
    (new QVBoxLayout(&w))->addWidget(content);
    w.resize(320, 220);
    w.show();
    plat::PlaceWindow(&w, QPoint(area.right(), area.bottom()));
    const QRect placed = w.frameGeometry();
    ASSERT_EQ(placed.bottomRight(), area.bottomRight());

    content->setMinimumSize(360, 250);
    QCoreApplication::processEvents();
    ASSERT_GT(w.width(), placed.width());
    EXPECT_TRUE(area.contains(w.frameGeometry())) << w.frameGeometry().x() << "," << w.frameGeometry().y();
    EXPECT_EQ(w.frameGeometry().bottomRight(), area.bottomRight());

    plat::PlaceWindow(&w, QPoint(100, 80));
    content->setMinimumSize(380, 260);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(100, 80));
}

// A placement read and set again, round after round, on a shown window and
// on one not shown yet, never moves.
TEST(WindowRules, APlacementComesBackAsItWasTaken)
{
    QRect taken(120, 80, 500, 400);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QWidget w;
        if (round % 2)
            w.show();
        plat::SetPlacement(&w, taken);
        w.show();
        EXPECT_EQ(w.frameGeometry().topLeft(), taken.topLeft());
        EXPECT_EQ(w.size(), taken.size());
        taken = plat::Placement(&w);
        EXPECT_EQ(taken, QRect(120, 80, 500, 400));
    }
}

// While a modal window is up, windows that stay on top are normal windows;
// afterwards they stay on top again. Windows that do not stay on top keep
// their flags.
TEST(WindowRules, StayOnTopWindowsStepBackForModalWindows)
{
    QWidget top(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    QWidget plain;
    top.show();
    plain.show();
    auto onTop = [](QWidget &w) { return bool(w.windowHandle()->flags() & Qt::WindowStaysOnTopHint); };
    ASSERT_TRUE(onTop(top));

    bool topWhileModal = true, plainWhileModal = true;
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        topWhileModal = onTop(top);
        plainWhileModal = onTop(plain);
        dialog.reject();
    });
    dialog.exec();
    EXPECT_FALSE(topWhileModal);
    EXPECT_FALSE(plainWhileModal);
    EXPECT_TRUE(onTop(top));
    EXPECT_FALSE(onTop(plain));

    // A dialog drawn by the desktop has no window of ours: its scope does the same, and scopes nest.
    {
        plat::ModalScope outer;
        EXPECT_FALSE(onTop(top));
        {
            plat::ModalScope inner;
            EXPECT_FALSE(onTop(top));
        }
        EXPECT_FALSE(onTop(top));
    }
    EXPECT_TRUE(onTop(top));

    // A modal window freed while it is up lets go too.
    auto *freed = new QDialog;
    freed->setModal(true);
    freed->show();
    EXPECT_FALSE(onTop(top));
    delete freed;
    EXPECT_TRUE(onTop(top));
}

} // namespace
