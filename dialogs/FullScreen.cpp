/*
 * Shows one picture across a whole screen in a frameless, modal dialog. ShowPicture builds the
 * dialog into the global FrmFullScreen and hands the picture to its TFitImage child. That child
 * centres and scales the picture with FitPictureRect on every paint. The dialog then runs modally,
 * and afterwards ShowPicture deletes it and resets the global. The exit button is placed by hand
 * over the image, and resizeEvent keeps it above the image.
 */
#include "FullScreen.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

TFrmFullScreen *FrmFullScreen = nullptr;

// Takes the largest size inside Area that keeps the picture's proportions and splits the leftover
// evenly on both sides. For example, 400x200 into 800x600 gives 800x400 placed at (0, 100).
QRect FitPictureRect(QSize Picture, QSize Area)
{
    // isEmpty also covers a zero or negative side, so a null image or a collapsed widget gives an
    // empty rectangle.
    if (Picture.isEmpty() || Area.isEmpty())
        return QRect();
    const QSize fit = Picture.scaled(Area, Qt::KeepAspectRatio);
    return QRect(QPoint((Area.width() - fit.width()) / 2, (Area.height() - fit.height()) / 2), fit);
}

TFitImage::TFitImage(QWidget *parent) : QWidget(parent) {}

void TFitImage::SetPicture(const QImage &Picture)
{
    picture_ = Picture;
    update();
}

void TFitImage::paintEvent(QPaintEvent *)
{
    const QRect target = FitPictureRect(picture_.size(), size());
    // With no picture, or a widget of no size, nothing is drawn.
    if (target.isEmpty())
        return;
    QPainter p(this);
    // Smooth scaling, so an enlarged picture is not drawn in blocks.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture_);
}

TFrmFullScreen::TFrmFullScreen(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFullScreen"));
    setWindowTitle(QStringLiteral("FrmFullScreen"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The selector names this dialog's object, so the black background does not spread to its
    // child widgets.
    setStyleSheet(QStringLiteral("QDialog#FrmFullScreen { background: black; }"));
    Image1 = new TFitImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    exitbtn = new QPushButton(this);
    exitbtn->setObjectName(QStringLiteral("exitbtn"));
    exitbtn->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    exitbtn->setGeometry(0, 0, 25, 25);
    exitbtn->setDefault(true);
    // The image widget was created first and covers the whole dialog, so the button must stay
    // above it to be seen and clicked.
    exitbtn->raise();
    connect(exitbtn, &QPushButton::clicked, this, [this] { exitbtnClick(); });
}

void TFrmFullScreen::exitbtnClick()
{
    close();
}

void TFrmFullScreen::FormKeyPress(int Key)
{
    if (Key == 27)
        close();
}

void TFrmFullScreen::keyPressEvent(QKeyEvent *e)
{
    // Only a bare Esc is handled here; every other key takes QDialog's default path.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        FormKeyPress(27);
        return;
    }
    QDialog::keyPressEvent(e); // Enter presses the default button
}

void TFrmFullScreen::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // Image1 is in no layout, so it is stretched over the dialog by hand on each resize.
    Image1->setGeometry(rect());
    exitbtn->raise();
}

void TFrmFullScreen::ShowPicture(const TBitmap *Picture, QWidget *Owner)
{
    // A null or empty bitmap gives a null QImage, which leaves the view empty; copy() gives the
    // view its own pixels.
    ShowPicture(Picture && !Picture->Empty() ? Picture->Image().copy() : QImage(), Owner);
}

void TFrmFullScreen::ShowPicture(const QImage &Picture, QWidget *Owner)
{
    // The global points at the open view only while exec runs.
    FrmFullScreen = new TFrmFullScreen(Owner);
    if (!Picture.isNull())
        FrmFullScreen->Image1->SetPicture(Picture);
    // The whole screen the owner is on: asked of a window manager as full
    // screen, and set as the window's own size for a display without one.
    QScreen *screen = Owner && Owner->screen() ? Owner->screen() : QGuiApplication::primaryScreen();
    if (screen)
        FrmFullScreen->setGeometry(screen->geometry());
    FrmFullScreen->setWindowState(Qt::WindowFullScreen);
    FrmFullScreen->exec();
    delete FrmFullScreen;
    FrmFullScreen = nullptr;
}
