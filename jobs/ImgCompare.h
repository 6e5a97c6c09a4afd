// TFrmImgCompare: the image compare window. It compares two stored
// measurement images (a film and the plate exposed from it, two prints of one
// job): both are brought to 12700 pixels per inch, the operator marks two
// corresponding points in each (a click on a dot, two points, or a circle
// through three points), and the window turns and shifts image 2 onto image 1
// and shows a colour overlay or a binary difference with the shares of pixels
// dark in only one image. It also shows a frame-difference picture, measures
// distances and angles on the result, saves and prints it.
//
// The main window creates it for one use and shows it modally. What it
// computes lives in TImgCompareModel (ImgCompareLogic.h); the window reads
// its controls, calls that and shows the pictures.
#pragma once
#include "Graphics.h"
#include "HelpFrm.h"
#include "ImgCompareLogic.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class TImage;
class TOpenDialog;
class TSaveDialog;
class TStatusBar;

class TFrmImgCompare : public QDialog, public TImgCompareModel {
public:
    explicit TFrmImgCompare(QWidget *parent = nullptr);
    ~TFrmImgCompare() override;

    QWidget *GradientPanel = nullptr;
    QLabel *GradientImg = nullptr, *QUELTLogo = nullptr;
    QPushButton *Comparebtn = nullptr, *CMPBinbtn = nullptr, *MotionCheckbtn = nullptr, *exitbtn = nullptr;
    QToolButton *Printbtn = nullptr, *Savebtn = nullptr, *MLinks = nullptr, *MRechts = nullptr, *MUp = nullptr,
                *MDown = nullptr, *MGegenUhr = nullptr, *MUhr = nullptr;
    QPushButton *Img1Openbtn = nullptr, *Img2Openbtn = nullptr, *Zoom1btn = nullptr, *Zoom2btn = nullptr;
    TImage *sImg1 = nullptr, *sImg2 = nullptr; // 200 x 200 thumbnails
    QFrame *Shape1 = nullptr, *Shape2 = nullptr, *Shape3 = nullptr, *Shape4 = nullptr;
    QLabel *Img1Name = nullptr, *Img2Name = nullptr, *Img1Param = nullptr, *Img2Param = nullptr;
    QLabel *DIFFResBlue = nullptr, *DiffResYellow = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    TImage *ResImage = nullptr; // 1280 x 1024
    TStatusBar *StatusBar1 = nullptr;
    TOpenDialog *OpenPictureDialog1 = nullptr;
    TSaveDialog *SavePictureDialog1 = nullptr;

    // The pictures the image controls show.
    TBitmap sImg1Picture, sImg2Picture, ResPicture;
    TPoint StartPos, OldMark;

    void SetLanguage();
    // The two compare buttons' captions: the language's word and the compare each runs.
    void SetCompareCaptions(const QString &compare);
    void CMPBitmaps(bool isbin);
    void BmpRedraw();
    void DrawMark(TCanvas &Canvas, int X, int Y, bool Kreis);

    void Img1OpenbtnClick();
    void Img2OpenbtnClick();
    void Zoom1btnClick();
    void Zoom2btnClick();
    void ComparebtnClick();
    void CMPBinbtnClick();
    void MUpClick();
    void MDownClick();
    void MLinksClick();
    void MRechtsClick();
    void MUhrClick();
    void MGegenUhrClick();
    void MotionCheckbtnClick();
    void SavebtnClick();
    void PrintbtnClick();
    void exitbtnClick();
    void ResImageMouseDown(int X, int Y);
    void ResImageMouseMove(bool leftHeld, int X, int Y);
    void ResImageMouseUp(int X, int Y);
    void FormShow();
    void FormActivate();
    void FormHide();
    void GradientPanelResize();

    // The main window's Image Compare command: create, translate, show
    // modally, free.
    static void Execute(QWidget *Owner);

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    TBrandBanner banner_;
    void openImage(int n);
    void zoom(int n);
    void thumbDown(int n, bool left, bool leftHeld, int X, int Y);
    void thumbUp(int n);
    void showThumb(int n, const TBitmap &from);
    void showResult(const TBitmap &C, bool caption);
    void moveImage2(int dx, int dy);
    // The blue and yellow texts: the shares of a binary comparison, else " - -".
    void showShares(bool isbin);
    void turn(bool clockwise);
    void readOut();
    void refreshRes();
};

extern TFrmImgCompare *FrmImgCompare;
