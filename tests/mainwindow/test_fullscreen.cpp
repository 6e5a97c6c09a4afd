// The full-screen view: the page's picture fitted to the screen, closed by
// Esc (whichever control has the focus), Enter or its exit button.
#include "FullScreen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

void sendKey(QWidget *to, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
}

// Shows the view modally with the picture; `act` runs once the view is up and
// sees it. Returns whether the view closed (ShowPicture returned).
bool showAndAct(const TBitmap *picture, const std::function<void(TFrmFullScreen &)> &act)
{
    bool acted = false;
    QTimer::singleShot(0, [&] {
        if (FrmFullScreen && QApplication::activeModalWidget() == FrmFullScreen) {
            acted = true;
            act(*FrmFullScreen);
        }
        // A view the action left open is closed here, so the test cannot hang.
        if (FrmFullScreen && FrmFullScreen->isVisible()) {
            acted = false;
            FrmFullScreen->reject();
        }
    });
    TFrmFullScreen::ShowPicture(picture);
    return acted && FrmFullScreen == nullptr;
}

TBitmap picture()
{
    TBitmap b(64, 48);
    for (int y = 0; y < 48; ++y)
        b.ScanLine(y)[3 * (y % 64)] = 200;
    return b;
}

} // namespace

TEST(FullScreen, EscEnterAndTheExitButtonCloseTheView)
{
    const TBitmap bmp = picture();
    const struct {
        const char *how;
        std::function<void(TFrmFullScreen &)> act;
    } cases[] = {
        {"Esc on the button", [](TFrmFullScreen &v) { v.exitbtn->setFocus(); sendKey(v.exitbtn, Qt::Key_Escape); }},
        {"Esc on the window", [](TFrmFullScreen &v) { sendKey(&v, Qt::Key_Escape); }},
        {"Enter on the window", [](TFrmFullScreen &v) { sendKey(&v, Qt::Key_Return); }},
        {"Enter on the button", [](TFrmFullScreen &v) { sendKey(v.exitbtn, Qt::Key_Enter); }},
        {"exit button", [](TFrmFullScreen &v) { v.exitbtn->click(); }},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(showAndAct(&bmp, c.act)) << c.how;
}

TEST(FullScreen, TheViewIsFramelessFullScreenAndHoldsACopyOfThePicture)
{
    const TBitmap bmp = picture();
    QImage shown;
    EXPECT_TRUE(showAndAct(&bmp, [&](TFrmFullScreen &v) {
        EXPECT_EQ(v.windowTitle(), QStringLiteral("FrmFullScreen"));
        EXPECT_TRUE(v.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(v.windowState() & Qt::WindowFullScreen);
        EXPECT_EQ(v.geometry(), v.screen()->geometry());
        EXPECT_TRUE(v.exitbtn->isDefault());
        EXPECT_EQ(v.exitbtn->pos(), QPoint(0, 0));
        EXPECT_EQ(v.Image1->geometry(), v.rect());
        shown = v.Image1->Picture();
        v.close();
    }));
    ASSERT_EQ(shown.size(), QSize(64, 48));
    EXPECT_EQ(shown, bmp.Image());
}

TEST(FullScreen, APageWithoutAPictureShowsAnEmptyView)
{
    bool empty = false;
    EXPECT_TRUE(showAndAct(nullptr, [&](TFrmFullScreen &v) {
        empty = v.Image1->Picture().isNull();
        v.close();
    }));
    EXPECT_TRUE(empty);
}

TEST(FullScreen, ThePictureKeepsItsProportionsStretchedAndCentred)
{
    const struct {
        QSize picture, area;
        QRect fit;
    } cases[] = {
        {{1280, 1024}, {1920, 1080}, {285, 0, 1350, 1080}}, // wider screen: full height, centred across
        {{1280, 1024}, {1280, 1024}, {0, 0, 1280, 1024}},
        {{640, 512}, {800, 1200}, {0, 280, 800, 640}}, // taller area: full width, centred down
        {{100, 100}, {4000, 3000}, {500, 0, 3000, 3000}}, // small pictures are stretched up
        {{0, 0}, {800, 600}, {}},
        {{640, 512}, {0, 0}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FitPictureRect(c.picture, c.area), c.fit) << c.picture.width() << "x" << c.area.width();
}
