// TFrmStatistics: the statistics window. Declared here with the fields and
// methods its callers use today; the window's own pages fill it in. What it
// computes lives in free functions beside it, which tests reach without it.
#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class TStringGrid;

// Mean, range and sample standard deviation of a reading list, as texts.
struct TStatTexts {
    QString Mean, Range, StdDev;
};

// The sample standard deviation of n values with sum s1 and sum of squares
// s2: 0 for n <= 1 and when the variance is below threshold (rounding noise
// of equal values), else its square root.
long double SampleStdDev(long double s1, long double s2, long double n, long double threshold);

// The statistics of column 0 of a list whose last row is the empty entry row.
// With fewer than three rows (at most one reading) the mean is the first
// cell's text and range and deviation "0.00000". Otherwise rows 0 .. n-1
// (n = row count - 1) are read with the fixed decimal parser, empty cells as
// 0; every figure has 5 decimals in a field of at least 3 characters, and a
// variance below 1e-10 gives a deviation of 0.
TStatTexts CalcStatTexts(const QStringList &column);

class TFrmStatistics : public QWidget {
public:
    explicit TFrmStatistics(QWidget *parent = nullptr);
    QWidget *PCPage = nullptr;         // production-control page
    QWidget *ReliefMessPage = nullptr; // relief page
    QLabel *SRLabel = nullptr;         // ruling unit
    QPushButton *AddMessbtn = nullptr; // takes the shown result
    void SetLanguage() {}
    void AddMessbtnClick() {}
    // The shown statistics as text for the clipboard; empty while the window holds none.
    QString GetDataString() const { return QString(); }
    // Writes the statistics of column 0 of atab into the three texts.
    static void CalcStat(TStringGrid *atab, QLabel *aMean, QLabel *ARange, QLabel *AstdDev);
};
extern TFrmStatistics *FrmStatistics;
