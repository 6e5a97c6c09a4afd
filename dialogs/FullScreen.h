// The full-screen view: the picture of the current measuring page over the
// whole screen, without a frame, until Esc, Enter or its exit button closes it.
#pragma once
#include "Graphics.h"

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QWidget>

class QPushButton;

// Where a picture of the given size is drawn in an area: as large as fits
// with its proportions kept, centred. Empty for an empty picture or area.
QRect FitPictureRect(QSize Picture, QSize Area);

// An image control that keeps the picture's proportions, stretches it to fit
// and centres it.
class TFitImage : public QWidget {
public:
    explicit TFitImage(QWidget *parent = nullptr);
    void SetPicture(const QImage &Picture);
    const QImage &Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QImage picture_;
};

class TFrmFullScreen : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFullScreen(QWidget *parent = nullptr);

    TFitImage *Image1 = nullptr;
    QPushButton *exitbtn = nullptr; // the default button: Enter closes the view

    void exitbtnClick();
    // Esc (character 27) closes the view; the button's key presses reach the
    // window too, so Esc works whichever has the focus.
    void FormKeyPress(int Key);

    // The main window's Maximize command: creates the view, copies the page's
    // picture in (none: an empty view), shows it modally and destroys it.
    static void ShowPicture(const TBitmap *Picture, QWidget *Owner = nullptr);
    // The same with the picture as a page image shows it (null: an empty view).
    static void ShowPicture(const QImage &Picture, QWidget *Owner = nullptr);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
};

extern TFrmFullScreen *FrmFullScreen;
