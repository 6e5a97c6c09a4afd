// TFrmStatistics: the statistics window. It collects the results the main
// window hands over, one measurement at a time, on five pages (sample against
// a reference curve, series, line widths, production control, relief gauge),
// shows the statistics under each table, saves and loads each page, and lets
// the operator edit headers, references and single cells. What it computes
// and the files it writes live in statistic_Calc, statistic_Files and
// statistic_Xls, which tests reach without the window; the window reads its
// controls, calls them and shows the result.
#pragma once
#include "statistic_Calc.h"
#include "statistic_Files.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

class QChart;
class QChartView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class QValueAxis;
class TStringGrid;
struct TBrandBanner;

// A grid's cells as a plain table, and back (the grid takes the table's size).
TStatTable GridTable(const TStringGrid *grid);
void SetGridTable(TStringGrid *grid, const TStatTable &t);

class TMeasuringCursor;
class TFrmStatistics : public QWidget {
public:
    explicit TFrmStatistics(QWidget *parent = nullptr);
    ~TFrmStatistics() override;

    // ---- data ----
    std::array<double, 19> PCRef{}; // reference of each production-control column
    std::array<double, 19> PCTol{}; // tolerance of each production-control column
    QString PCGridFname;            // the production-control file
    QString LastPDF;                // the PDF the last PDF command wrote (empty: none)

    // ---- header ----
    QWidget *GradientPanel = nullptr;
    QLabel *GradientImg = nullptr, *QUELTLogo = nullptr;
    QPushButton *AddMessbtn = nullptr, *Deletebtn = nullptr, *Clearbtn = nullptr, *Graphbtn = nullptr,
                *Calcbtn = nullptr, *FileOpenbtn = nullptr, *Savebtn = nullptr, *LoadRefCurve = nullptr,
                *NewREFbtn = nullptr, *REFSavebtn = nullptr, *Printbtn = nullptr, *PDFbtn = nullptr,
                *SaveContinuebtn = nullptr, *SaveCloseNewbtn = nullptr, *exitbtn = nullptr;
    QTabWidget *StatPageControl = nullptr;
    QWidget *DotMessPage = nullptr, *SeriesPage = nullptr, *LinePage = nullptr, *PCPage = nullptr,
            *ReliefMessPage = nullptr;
    QLabel *DALabel = nullptr, *SRLabel = nullptr; // the result captions of the main window

    // ---- sample page ----
    TStringGrid *MessTabelle = nullptr, *REFTabelle = nullptr;
    QChartView *Messchart = nullptr;
    QLineSeries *Series1 = nullptr, *Series2 = nullptr;
    QValueAxis *AxisX = nullptr, *AxisY = nullptr;
    QLabel *MeanLabel = nullptr, *RangeLabel = nullptr, *StdLabel = nullptr, *ResMean = nullptr,
           *ResRange = nullptr, *ResStdDev = nullptr, *RefCurve = nullptr, *SampleCurve = nullptr;
    QCheckBox *AutoScalebx = nullptr;
    QLineEdit *RefEdit = nullptr;

    // ---- series and line pages ----
    TStringGrid *SeriesGrid = nullptr, *Statgrid = nullptr, *LineGrid = nullptr, *LineStatGrid = nullptr;
    QLineEdit *SeriesEdit = nullptr;
    QLabel *Jobnamelabel = nullptr, *LineJobNameLabel = nullptr, *JobLabel = nullptr, *LineJobLabel = nullptr,
           *SeriesLabel = nullptr, *LineLabel = nullptr, *MeanLabel1 = nullptr, *RangeLabel1 = nullptr,
           *STDLabel1 = nullptr, *MeanLabelLine = nullptr, *RangeLabelLine = nullptr, *StdDevLabelLine = nullptr;

    // ---- production-control page ----
    QScrollArea *PCScrollBox = nullptr;
    TStringGrid *PCGrid = nullptr, *PCStatGrid = nullptr;
    QLineEdit *PCEdit = nullptr;
    QLabel *PCJobnameLabel = nullptr, *PCJobLabel = nullptr, *PCSeriesLabel = nullptr, *Label23 = nullptr,
           *ZeroLabel = nullptr, *Label26 = nullptr, *Label27 = nullptr, *Label28 = nullptr, *Label29 = nullptr,
           *AVGLabel = nullptr, *RNGLabel = nullptr, *STDLabelPC = nullptr;
    QLabel *TH1Label = nullptr, *TH2Label = nullptr, *TH3Label = nullptr, *TH4Label = nullptr, *R1Label = nullptr,
           *R2Label = nullptr, *R3Label = nullptr, *R4label = nullptr;
    QPushButton *ZeroMessuhrbtn = nullptr, *Button1 = nullptr, *Button2 = nullptr;
    QCheckBox *EditRefbx = nullptr;

    // ---- relief page ----
    QRadioButton *R100 = nullptr, *R50 = nullptr, *RTO = nullptr, *RRelief = nullptr;
    TStringGrid *T100 = nullptr, *T50 = nullptr, *TTO = nullptr, *TRelief = nullptr, *SelvoGrid = nullptr;
    QLabel *M100 = nullptr, *RG100 = nullptr, *SD100 = nullptr, *M50 = nullptr, *RG50 = nullptr, *SD50 = nullptr,
           *MTO = nullptr, *RGTO = nullptr, *SDTO = nullptr, *MRelief = nullptr, *RGRelief = nullptr,
           *SDRelief = nullptr, *Label1 = nullptr, *MLabel = nullptr, *RGlabel = nullptr, *SDLabel = nullptr;

    QTimer *Timer1 = nullptr; // adds a measurement every 2 s while Button1 has started it

    // ---- commands ----
    void FormCreate();
    void FormActivate();
    void SetLanguage();
    void StatPageControlChange();
    void AddMessbtnClick();
    // False (nothing inserted) when the sample page is at its bound.
    bool InsertMess(const QString &ref, const QString &mess, const QString &lines);
    // The shown table as text for the clipboard; empty on the pages without a copy.
    QString GetDataString() const;
    void PrintOrPDF(bool onlyPDF);
    void PrintbtnClick();
    void PDFbtnClick();
    void exitbtnMouseUp() { close(); }
    void ZeroMessuhrbtnClick();

    // Statistics and chart.
    static void CalcStat(TStringGrid *atab, QLabel *aMean, QLabel *ARange, QLabel *AstdDev);
    void CalcbtnClick();
    void GraphbtnClick();
    void CopyTableToChart(TStringGrid *atab, int aseries);
    void AutoScalebxClick();

    // Files.
    void FileOpenBtnClick();
    void SavebtnClick();
    void SaveContinuebtnClick();
    void SaveCloseNewbtnClick();
    // The production-control rows that hold a value.
    int PCRowsHeld() const;
    void LoadStatFile(const QString &fname);
    // False (the operator told, naming the file) when the file is not written.
    bool SaveStatistics(const QString &fname);
    bool SaveToExcel(const QString &fname);
    void LoadRefCurveClick();
    void REFSavebtnClick();
    void NewREFbtnClick();

    // Editing.
    void SeriesGridFixedCellClick(int ACol, int ARow);
    void LineGridFixedCellClick(int ACol, int ARow);
    void PCGridFixedCellClick(int ACol, int ARow);
    void EditRefbxClick();
    void MessTabelleDblClick();
    void RefEditEnter();
    void REFTabelleEnter();
    void SeriesGridSelectCell(int ACol, int ARow);
    void SeriesEditEnter();
    void PCGridSelectCell(int ACol, int ARow);
    void PCEditEnter();
    // Clears the production-control cell double-clicked (data rows only).
    void PCGridDblClick(int ARow, int ACol);
    void LabelDblClick(int n); // position captions 1..4
    void ClearbtnClick();
    void DeletebtnClick();
    void DeleteGridRows(TStringGrid *grid, bool onlyTop);

    // Whether a production-control cell is drawn marked (outside its tolerance).
    bool PCCellIsMarked(int ACol, int ARow) const;
    // The window's stay-on-top style (the gradient picture toggles it).
    bool StayOnTop() const;
    void SetStayOnTop(bool on);
    // The program INI.
    QString IniFile() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildHeader();
    void buildSamplePage();
    void buildSeriesPages();
    void buildPCPage();
    void buildReliefPage();
    void connectHandlers();
    void placeEditor(QLineEdit *edit, TStringGrid *grid, int c, int r);
    // Hides an in-place editor and gives its grid the focus, the grid's
    // cursor staying where it is.
    void hideEditor(QLineEdit *edit, TStringGrid *grid);
    // Starts the next data row of the series or production-control grid;
    // false (the operator told) when the page is at its bound.
    bool newDataRow(TStringGrid *grid);
    // Tells the operator that the page begins no further row (why: the
    // rows' message when empty).
    void pageFull(const QString &why = QString());
    // True (nothing to add) when the main window shows no dot area.
    bool noDotArea();
    // InsertMess for each row in turn; the number of rows taken.
    int insertSampleRows(const QList<TSampleFileRow> &rows);
    // After rows were added, deleted or cleared: the page's statistics, and
    // the sample chart when it is drawn (or draw), are those of the rows again.
    void rowsChanged(bool draw = false);
    // The relief list the checked radio button names, with its statistic texts.
    int checkedRelief() const;
    void reliefList(int k, TStringGrid *&grid, QLabel *&mean, QLabel *&range, QLabel *&sd) const;
    std::array<QStringList, 4> reliefLists() const;
    void addPCMeasurement();
    void addReliefMeasurement();
    // One gauge reading in unit (0 mm, 1 inch) and its text; false when the
    // gauge gave none (a refused press says so).
    bool readGauge(double &v, QString &text, int unit);
    // Moves the built-in device's gauge tip (mode 1 base, 2 solid, 3 floor);
    // nothing on real hardware, nor under a reading that waits.
    void layGauge(int mode);
    // The unit (0 mm, 1 inch) the relief page's lists hold their readings in.
    int reliefUnit_ = 0;
    // Brings the relief page's lists, their statistics and Label1 to the
    // relief unit of the units choice.
    void followReliefUnit();
    // Brings the production-control gauge columns (references, tolerances,
    // rows and the INI references) to the relief unit of the units choice.
    void followPCUnit();
    // The unit (0 µm, 1 mil) the production-control gauge columns hold;
    // -1 until the page is first filled (then the units choice's).
    int pcUnit_ = -1;
    // The unit the settings file's references (PATCHPC, PATCHPCTOL) are in;
    // -1 until first followed (then the units choice's).
    int pcIniUnit_ = -1;
    // Brings the settings file's gauge references to unit, each from its own value.
    void followPCIniUnit(int unit);
    // The language's thickness and relief captions, which the gauge
    // columns' captions show with the page's unit.
    QString thCaption_, rCaption_;
    // The lines the production-control file of table t holds (its unit named).
    QStringList pcFileLines(TStatTable t) const;
    // Writes a measurement into cell (c, r) of the series or line grid, and
    // at column 0 the time stamp into stampCol; false (the operator told,
    // nothing written) when the page's file would then pass what Save writes.
    bool putValue(TStringGrid *g, int c, int r, const QString &value, int stampCol);
    // Whether the page takes the text of an in-place editor into cell (c, r);
    // when not, the operator is told, the cell stays and the text waits in
    // its editor, to be shortened.
    bool editorTextFits(QLineEdit *edit, TStringGrid *g, int c, int r);
    // Whether the page of grid g, changed into t, still saves and opens;
    // when not, the operator is told and the caller changes nothing.
    bool pageTakes(const TStringGrid *g, const TStatTable &t);
    // The same for the page with cell (c, r) of grid g holding text.
    bool pageTakesCell(const TStringGrid *g, int c, int r, const QString &text);
    void layoutPCPage();
    void loadPCFromIni();
    bool storeSetting(const QString &key, const QString &value);
    TStringGrid *activeGrid() const;
    TBrandBanner *banner_ = nullptr;
    // Where the series, line and production-control measurements stand while
    // the operator looks at other rows.
    TMeasuringCursor *seriesCursor_ = nullptr, *lineCursor_ = nullptr, *pcCursor_ = nullptr;
    bool reading_ = false; // a gauge reading waits for its reply
    // The production-control row being measured waits for a typed text: Add
    // or Enter opened the editor of its next text column, and the last
    // column's Enter has not ended the row.
    bool pcTextDue_ = false;
    bool stayOnTop_ = true;
    bool restyling_ = false; // the window is shown again after a style change
};
extern TFrmStatistics *FrmStatistics;

// Makes the window the active one while a handler of it opens dialogs, so the
// dialogs are parented to it and show above it although it stays on top.
class TDialogParentScope {
public:
    explicit TDialogParentScope(TFrmStatistics *w);
    TDialogParentScope(const TDialogParentScope &) = delete;
    TDialogParentScope &operator=(const TDialogParentScope &) = delete;
};
