/*
 * Drives TImage with synthetic mouse events and checks the order and content of its handler calls,
 * that a right release opens the popup menu, and that the corner picture is painted over the
 * picture and dropped when another is set. Recorder writes each call as text with a button letter,
 * shift-state letters and the position, so whole sequences compare as string lists.
 */
#include "ImageControl.h"

#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Records the handlers' calls in order, with the shift state where one comes.
struct Recorder {
    QStringList calls;
    // Letters in fixed order: S shift, C ctrl, l left held, r right held, d double; empty when
    // none is set.
    static QString State(const TShiftState &s)
    {
        QString t;
        if (s.Shift) t += 'S';
        if (s.Ctrl) t += 'C';
        if (s.Left) t += 'l';
        if (s.Right) t += 'r';
        if (s.Double) t += 'd';
        return t;
    }
    void Attach(TImage &img)
    {
        // Any button that is neither left nor right is recorded as M.
        auto name = [](TMouseButton b) { return b == TMouseButton::mbLeft ? "L" : b == TMouseButton::mbRight ? "R" : "M"; };
        img.OnMouseDown = [this, name](TMouseButton b, TShiftState s, int x, int y) {
            calls << QStringLiteral("down %1 %2 %3,%4").arg(name(b), State(s)).arg(x).arg(y);
        };
        img.OnMouseUp = [this, name](TMouseButton b, TShiftState s, int x, int y) {
            calls << QStringLiteral("up %1 %2 %3,%4").arg(name(b), State(s)).arg(x).arg(y);
        };
        img.OnMouseMove = [this](TShiftState s, int x, int y) {
            calls << QStringLiteral("move %1 %2,%3").arg(State(s)).arg(x).arg(y);
        };
        img.OnClick = [this] { calls << "click"; };
        img.OnDblClick = [this] { calls << "dblclick"; };
    }
};
} // namespace

TEST(ImageControl, ClickComesBeforeTheReleaseAndMovesCarryTheHeldButtons)
{
    TImage img;
    img.resize(200, 100);
    Recorder r;
    r.Attach(img);
    QTest::mousePress(&img, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 20));
    QTest::mouseMove(&img, QPoint(30, 40));
    QTest::mouseRelease(&img, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    // The move carries l for the held button, the click comes before the up, and the up carries no
    // letters as left is no longer held.
    EXPECT_EQ(r.calls, QStringList({"down L Sl 10,20", "move l 30,40", "click", "up L  30,40"}));
}

TEST(ImageControl, RightPressDuringALeftDragIsSeenAndARightReleaseOpensThePopup)
{
    TImage img;
    img.resize(200, 100);
    QMenu menu;
    menu.addAction("Save");
    img.PopupMenu = &menu;
    Recorder r;
    r.Attach(img);
    QTest::mousePress(&img, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // QTest releases a held button before pressing another, so the second
    // press is sent as the window system sends it: left still held.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(7, 8), img.mapToGlobal(QPointF(7, 8)), Qt::RightButton,
                      Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    // The handler sees both buttons held; the menu stays hidden until the release.
    QCoreApplication::sendEvent(&img, &press);
    EXPECT_EQ(r.calls.last(), "down R lr 7,8");
    EXPECT_FALSE(menu.isVisible());
    QTest::mouseRelease(&img, Qt::RightButton, Qt::NoModifier, QPoint(7, 8));
    EXPECT_TRUE(r.calls.last().startsWith("up R"));
    // The right release opens PopupMenu.
    EXPECT_TRUE(menu.isVisible());
    // Hides the menu the release opened.
    menu.hide();
}

TEST(ImageControl, DoubleClickAndReleaseOutsideGiveNoClick)
{
    TImage img;
    img.resize(200, 100);
    Recorder r;
    r.Attach(img);
    QTest::mousePress(&img, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(&img, Qt::LeftButton, Qt::NoModifier, QPoint(250, 10));
    // The release at x=250 is outside the 200-wide control, so no click is reported.
    EXPECT_EQ(r.calls, QStringList({"down L l 10,10", "up L  250,10"}));
    r.calls.clear();
    QTest::mouseDClick(&img, Qt::LeftButton, Qt::NoModifier, QPoint(12, 14));
    EXPECT_TRUE(r.calls.contains("dblclick"));
    EXPECT_TRUE(r.calls.contains("down L ld 12,14"));
    // The double-click handler runs before the down it comes with, which carries d.
    EXPECT_LT(r.calls.indexOf("dblclick"), r.calls.indexOf("down L ld 12,14"));
}

// The corner is painted over the picture at its place, in what the control
// paints and in Shown(); another picture set on the control drops it.
TEST(ImageControl, CornerIsPaintedOverItsPictureOnly)
{
    TImage image;
    // Top-left alignment puts the picture at the control's origin, so grabbed pixels line up with
    // the picture's.
    image.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(QColor(10, 20, 30));
    QImage corner(8, 6, QImage::Format_RGB32);
    corner.fill(QColor(200, 100, 50));
    QImage expected = picture.copy();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            expected.setPixelColor(50 + x, 30 + y, QColor(200, 100, 50));
    image.setPixmap(QPixmap::fromImage(picture));
    image.resize(60, 40);
    image.SetCorner(QPixmap::fromImage(corner), QPoint(50, 30));
    EXPECT_EQ(image.Shown(), expected);
    EXPECT_EQ(image.grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
    // Setting the picture again drops the corner, both in Shown() and in what is painted.
    image.setPixmap(QPixmap::fromImage(picture));
    EXPECT_EQ(image.Shown(), picture);
    EXPECT_EQ(image.grab().toImage().convertToFormat(QImage::Format_RGB32), picture);
}
