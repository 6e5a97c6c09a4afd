// TFrmJobStatView: the job statistics view. It summarises the rows of the
// open shift that belong to one reference: per dot-area column and per
// thickness and relief column the reference's target and tolerance, the
// mean, maximum, minimum and standard deviation of the measured values, and a
// line chart of the values over time. The shift log hands its value grid in
// (SetData); the statistics themselves are free functions below.
#pragma once
#include "Runtime.h"
#include "mymath.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TStringGrid;
class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
class QCategoryAxis;

// The shift log's value grid as the view reads it: one list of cell texts per
// plate row (column 0 the time stamp, 2 the reference, 3 the ruling, then the
// dot areas, the 3-D index, the thickness/relief pairs and the identifier),
// and the shift file it belongs to (empty while no shift is open).
struct TShiftGrid {
    QVector<QStringList> Rows;
    QString FileName;
};

namespace jobstatview {

// One plotted value: its time, the value and the time stamp's text.
struct TValuePoint {
    TDateTime X = 0;
    double Y = 0;
    QString Label;
};

// A column of the rows of one reference: the values that are not 0, as points
// and as statistics (a 0, an empty or an unreadable cell is neither).
struct TColumnStats : TSampleSums {
    QVector<TValuePoint> Points;
    double Max = 0;    // never below 0
    double Min = 1e30; // of the counted values
    double Mean() const { return N > 0 ? static_cast<double>(TSampleSums::Mean()) : 0.0; }
    double StdDev() const { return static_cast<double>(TSampleSums::StdDev()); }
};

// Reads a time stamp in the program's date and time formats (date, blank,
// time with or without seconds). False for a text that is no date and time.
bool ReadTimeStamp(const QString &text, TDateTime &dt);

// The statistics of column `col` over the rows whose column 2 is `reference`
// (exactly). A row whose time stamp cannot be read is left out.
TColumnStats ColumnStats(const QVector<QStringList> &rows, const QString &reference, int col);

// The first thickness column of the shift log: JR + D + 4.
inline int FirstGaugeColumn(int JR, int D) { return JR + D + 4; }

// The PDF of a shift and a reference: the shift file without its last four
// characters, "_", the reference, ".pdf".
QString PdfFileName(const QString &shiftFile, const QString &reference);

} // namespace jobstatview

class TFrmJobStatView : public QDialog {
    Q_OBJECT
public:
    explicit TFrmJobStatView(QWidget *parent = nullptr);
    ~TFrmJobStatView() override;

    QTabWidget *PageControl1 = nullptr;
    QWidget *Statistic = nullptr;
    QWidget *GradientPanel = nullptr;
    QLabel *GradientImg = nullptr; // the brand's banner behind the buttons
    QLabel *PlateNameLabel = nullptr, *PlateNum = nullptr, *ReliefNum = nullptr;
    QComboBox *Referencebx = nullptr;
    // The two charts as shown (the report page copies them as drawn).
    QChartView *DotAreaChart = nullptr, *THChart = nullptr;
    QLineSeries *Series[5] = {};    // Series1..Series5: dot areas 1..5
    QLineSeries *THSeries[10] = {}; // TH1, R1, TH2, R2, ... TH5, R5
    QValueAxis *DotAxis = nullptr, *THAxis = nullptr;       // left axes
    QCategoryAxis *DotTimeAxis = nullptr, *THTimeAxis = nullptr; // bottom axes: the points' time stamps
    QCheckBox *AUTOScaleDot = nullptr, *AUTOScaleTH = nullptr;
    TStringGrid *DotGrid = nullptr, *ReliefGrid = nullptr;
    QPushButton *PDFbtn = nullptr, *exitbtn = nullptr;

    // Where the rows come from at every activation (the shift log sets it);
    // unset, the last grid handed in stays.
    std::function<TShiftGrid()> Source;

    // Recomputes from the grid (kept for the next activation and the PDF).
    void SetData(const TShiftGrid &grid);
    // Recomputes from Source, or from the last grid.
    void SetData();
    const TShiftGrid &Grid() const { return grid_; }
    void SetLanguage();
    void UpdateReferencebx(const QString &oldName, const QString &newName);
    void FormActivate();

    void ReferencebxChange();
    void AUTOScaleDotClick();
    void AUTOScaleTHClick();
    void PDFbtnClick();
    void exitbtnClick();

protected:
    bool event(QEvent *e) override;

private:
    TShiftGrid grid_;
    void BuildForm();
    void Plot(QLineSeries *s, QCategoryAxis *time, const jobstatview::TColumnStats &c);
    void ScaleAxis(QValueAxis *axis, bool automatic, double fixedMax, const QVector<QLineSeries *> &series);
};
extern TFrmJobStatView *FrmJobStatView;

// Writes the job-statistics page of the view (the report window's layout 3,
// empty subtitle) to fileName; the report window provides it.
extern std::function<void(const QString &fileName)> WriteJobStatPDF;
