// TFrmMain: the main measuring window. Its methods live in several main_*.cpp
// files by concern; later work fills in the pages behind the tabs.
#pragma once
#include "Graphics.h"

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QVector>

class QTabWidget;
class QWidget;
class QLabel;
class QEvent;
class QProgressBar;

class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    // Program folder (the executable's folder, no trailing separator) and INI path.
    QString HomeDir;
    QString cf_inifile;

    // Page control and the measuring tabs.
    QTabWidget *ImgPageControl = nullptr;
    QWidget *TransmissionTab = nullptr;
    QWidget *ReflectionTab = nullptr;
    QWidget *DotShapeTab = nullptr;
    QWidget *ColorTab = nullptr;
    QWidget *QVDtab = nullptr;
    QWidget *Holepage = nullptr;
    QWidget *Selvotab = nullptr;

    // Brand pictures: logos (144 x 73) and banners, indexed by brand 0..6.
    QVector<QImage> LogoImgs;
    QVector<QImage> GradientImgs;
    QLabel *QUELTLogo = nullptr;
    QLabel *GradientImg = nullptr;

    int brand = 3;

    // Working bitmaps of the measuring pages.
    TBitmap PrevBild, iBild, rBild, mBild, bBild, bRGBBild;
    TBitmap ibild3D, rBild3D, Prev3D, DSBild3D, FFTBild;

    bool onstart = false;
    bool closing = false;

    void FormCreate();

    // head and gauge
    int RUnits = 0;    // relief unit: 1 inch (5 decimals), anything else mm (3 decimals)
    int SerialNo = 0;      // the serial number the program works with
    int HeadSerialNo = -1; // the number the head reported at the first activation (-1: none)
    // Full path of the device INI file last copied over the program INI (empty: none).
    QString sn_inifile;
    // Device, Select Device: copies a chosen device INI file over the program
    // INI (backup first) and repeats the first activation.
    void ConnectClick();
    // StatusBar1 panels: 8 head connection, 9 handle usage, 10 flap symbol.
    static constexpr int StatusPanelCount = 11;
    QLabel *StatusPanels[StatusPanelCount] = {};
    void SetStatusPanel(int i, const QString &text);
    QString StatusPanel(int i) const;
    void FormActivate();
    void DoFirstActivate();
    bool event(QEvent *e) override;
    bool firstActivateRunning = false;

    // capture
    void PreviewImage(TBitmap &bmp);
    void CaptureImage(int Count, int von);
    bool Capturing = false;
    int CapIndex = 0;
    QProgressBar *MyProgressBar = nullptr;

    // display
    // The bitmap last drawn on each page (not owned), its redraw source.
    TBitmap *LastBmp[7] = {};
    int zoomon = 0;
    // The Transmission page's image and its picture.
    QLabel *ImgTrans = nullptr;
    TBitmap ImgTransPicture;
    // Shows a bitmap on page 0..6 with the page's zoom, the logo and the scale bar.
    void DrawImg(TBitmap &abmp, int Page);

private:
    void CreateBrandImages();
    void CreateStatusPanels(); // head and gauge
    // Reads the head's serial number and offers the device chooser while it
    // differs from the INI's.
    void CheckHeadSerialNo();
};

extern TFrmMain *FrmMain;
