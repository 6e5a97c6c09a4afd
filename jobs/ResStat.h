// TFrmResStat: the result statistics window. It lists per-dot statistics of
// the dot class whose result the main window shows (ResStatClass): mean and
// spread of diameter, perimeter and dot area, the largest and smallest dot,
// and the population. The lines come from ResStatLines; MAX and MIN stay on
// memo lines 2 and 3, which the print window reads by position.
#pragma once
#include <QWidget>

class QPushButton;
class TMemo;

class TFrmResStat : public QWidget {
public:
    explicit TFrmResStat(QWidget *parent = nullptr);
    TMemo *Memo1 = nullptr; // the statistics as text lines, which the clipboard copies
    QPushButton *Calcbtn = nullptr, *Closebtn = nullptr;
    // The statistics of the shown class; an empty memo without one.
    void CalcbtnClick();
    void ClosebtnClick() { close(); }
};
extern TFrmResStat *FrmResStat;

// The class whose result the main window shows: the assembled FM class in FM
// screening, once there is one, otherwise CurrentClass.
struct TSortedDotList;
TSortedDotList *ResStatClass();
