// TQRCodeEditFrm: the QR-code editor. It makes the code of a 14-character job
// ID and a 3-character material reference ID, shows it with its physical
// sizes at the platesetter's resolution and exports it as a 1-bit TIFF of a
// 10 mm square at that resolution. The main window creates it for one use
// and shows it modally. The code and its sizes come from QRCodeEditorLogic.h.
#pragma once
#include "Graphics.h"
#include "HelpFrm.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TSaveDialog;

class TQRCodeEditFrm : public QDialog {
public:
    explicit TQRCodeEditFrm(QWidget *parent = nullptr);
    ~TQRCodeEditFrm() override;

    TBitmap QRCodeBitmap; // the code at module size, quiet zone included; empty when encoding failed
    int Zoom = 1;         // pixels per module
    int ppi = 4000;       // output resolution

    QWidget *GradientPanel = nullptr;
    QLabel *GradientImg = nullptr, *QUELTLogo = nullptr;
    QLineEdit *JobIDEdit = nullptr, *RefIDEdit = nullptr;
    QComboBox *DPIEdit = nullptr, *cmbEncoding = nullptr;
    QLabel *QRCodeImage = nullptr;
    QLabel *PixelsEdit = nullptr, *DotSizeMMLabel = nullptr, *DotSizeInchLabel = nullptr, *CodeSizeValue = nullptr,
           *SizeLabelmm = nullptr, *SizeLabelInch = nullptr;
    QLabel *JobIDLabel = nullptr, *MaterialLabel = nullptr, *OutputDPILabel = nullptr, *SinglePixelSizeLabel = nullptr,
           *TargetImageSizeLabel = nullptr, *CodeSizeLabel = nullptr, *DotSizeLabel = nullptr, *EncodingLabel = nullptr;
    QPushButton *ExportTiffbtn = nullptr, *exitbtn = nullptr, *QRCodebtn = nullptr;
    TSaveDialog *SavePictureDialog1 = nullptr;

    void UpdateCode();
    // The export picture; the three options are never used by the program
    // and change nothing.
    void GetQRBitmap(TBitmap &abmp, bool Mirr, bool Inv, bool MicroS);
    void ExportTiffbtnClick();
    void exitbtnClick();
    void FormActivate();
    void SetLanguage();

    // The main window's Create QR Code TIFF command: create, show modally, free.
    static void Execute(QWidget *Owner);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    TBrandBanner banner_;
};

extern TQRCodeEditFrm *QRCodeEditFrm;
