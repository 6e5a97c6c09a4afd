// TCalibFrm: the calibration window. Declared with what the live picture and
// the capture entry use; the calibration window's own unit fills it in.
#pragma once
#include <QWidget>

class QCheckBox;

class TCalibFrm : public QWidget {
public:
    explicit TCalibFrm(QWidget *parent = nullptr) : QWidget(parent) {}

    // ---- used by the live picture ----

    // ---- used by the capture entry (Calibrate command) ----
    QCheckBox *FullSizePrev = nullptr; // the preview at full size
    void SetLanguage() {}
    // Shows the window modally; returns when it is closed.
    void ShowModal();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    class QEventLoop *modalLoop_ = nullptr;
};

extern TCalibFrm *CalibFrm;
