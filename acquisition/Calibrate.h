// TCalibFrm: the calibration window. Declared with what the live picture and
// the capture entry use; the calibration window's own unit fills it in.
#pragma once
#include <QWidget>

class TCalibFrm : public QWidget {
public:
    explicit TCalibFrm(QWidget *parent = nullptr) : QWidget(parent) {}

    // ---- used by the live picture ----

    // ---- used by the capture entry (Calibrate command) ----
};

extern TCalibFrm *CalibFrm;
