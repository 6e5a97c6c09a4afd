// TTintorraFrm: the operator's window for one plate of a work order. It shows
// the plate's targets from the work-order browser, collects the measured dot
// areas and ruling from the main window and thickness and relief from the
// dial gauge, and submits them to the service as one JSON body.
#pragma once
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QStatusBar;
class QTabBar;
class TStringGrid;

class TTintorraFrm : public QWidget {
    Q_OBJECT
public:
    explicit TTintorraFrm(QWidget *parent = nullptr);

    double DepthRef = 0; // the gauge's zero (base) reading, kept through New Job
    double SolidRef = 0; // the plate surface reading; 0 after Zero or New Job until Solid

    QPushButton *Clearbtn = nullptr, *AddMessbtn = nullptr, *ZeroSelvobtn = nullptr, *Solidbtn = nullptr,
                *Reliefbtn = nullptr, *Submitbtn = nullptr, *exitbtn = nullptr;
    QLabel *JobIDLabel = nullptr, *JobIDValue = nullptr, *PlateIDLabel = nullptr, *PlateIDValue = nullptr;
    QTabBar *TabControl1 = nullptr;
    TStringGrid *DotGrid = nullptr, *screengrid = nullptr;
    QStatusBar *StatusBar1 = nullptr; // says when the service took a submission

    // Captions only: the grids keep the plate's targets and measurements.
    void SetLanguage();
    // Captions, the dot grid back to 6 rows, every value cell emptied.
    void InitGrids();
    void ClearbtnClick();
    void AddMessbtnClick();
    void ZeroSelvobtnClick();
    void SolidbtnClick();
    void ReliefbtnClick();
    void SubmitbtnClick();
    void exitbtnClick();

    // The body Submit would send now.
    QString SubmitBodyText() const;
    // The units choice the grids' targets and measurements are in: the main
    // window's at New Job (or while the grids are empty). A later change of
    // units leaves them as they were measured; Submit converts them once.
    int GridUnits() const { return gridUnits_; }

private:
    int gridUnits_ = 1;
    bool GridsEmpty() const;
    // The grids take a units choice; the gauge's zero and solid follow.
    void SetGridUnits(int units);
    // Submit without a plate: the browser to take one, or nothing is sent
    // (and said so). True when a plate is taken now.
    bool AskForPlate();
    void SetGridCaptions();
    // One dial-gauge reading in the grids' unit; false when the gauge gave
    // none. mode (1 zero, 2 solid, 3 relief) is what the built-in device lays
    // under the gauge.
    bool GaugeReading(double &v, int mode);
};
extern TTintorraFrm *TintorraFrm;
