// TCalibFrm: the calibration window. Declared with what the live picture and
// the capture entry use; the calibration window's own unit fills it in.
#pragma once
#include "Graphics.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class TRadioGroup;

class TCalibFrm : public QWidget {
public:
    explicit TCalibFrm(QWidget *parent = nullptr) : QWidget(parent) {}

    // ---- used by the live picture ----
    // The live frame while a calibration runs, and the picture it shows.
    QLabel *CalibImg = nullptr;
    TBitmap CalibImgPicture;
    TRadioGroup *LEDPowerGrp = nullptr; // LED mode: 0 "Transm." .. 11 "3DLED"
    QCheckBox *FullSizePrev = nullptr, *Sharpnessbx = nullptr;
    QLabel *PPI3D = nullptr; // shows the brightness
    QWidget *UCPanel = nullptr;
    double CALSharp[20] = {}; // the last sharpness values
    int CALSharpI = 0;        // the next place in CALSharp

    // ---- used by the capture entry (Calibrate command) ----
};

extern TCalibFrm *CalibFrm;
