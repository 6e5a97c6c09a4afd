// TFrmPrint: the print window, which prints or saves the measured results
// and the calibration report. Declared with what its callers use; the print
// window's own work fills in the rest.
#pragma once
#include <QWidget>

class TCheckListBox;

class TFrmPrint : public QWidget {
public:
    explicit TFrmPrint(QWidget *parent = nullptr);

    // The reports to print; the last item is the calibration report.
    TCheckListBox *PrintList = nullptr;

    // Sets the window's texts and the items of PrintList.
    void SetLanguage();
    // Shows the window modally; returns when it is closed.
    void ShowModal();
};
extern TFrmPrint *FrmPrint;
