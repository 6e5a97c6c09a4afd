// TFrmOffset: the offset-print window. It captures patches of an offset print
// through the main window's 4Color page into named files, shows them again,
// runs the edge-sharpness sweep, the line quality and the mottle with its
// spectrum on the main window's input image, and exports the page on view or
// a whole folder of patches as spreadsheet files. Its methods live in
// OffsetPrintFrm_*.cpp by concern; what it decides without widgets is in
// OffsetLogic.h.
#pragma once
#include "Graphics.h"
#include "ImageControl.h"
#include "MyFFT.h"

#include <QByteArray>
#include <QWidget>

#include <functional>

class QChartView;
class QLabel;
class QLineEdit;
class QLineSeries;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class TRadioGroup;
class TSaveDialog;
class TSpinEdit;
class TStringGrid;
class TTrackBar;

class TFrmOffset : public QWidget {
public:
    explicit TFrmOffset(QWidget *parent = nullptr);
    ~TFrmOffset() override;

    // ---- header ----
    QWidget *GradientPanel = nullptr;
    QLabel *GradientImg = nullptr, *QUELTLogo = nullptr;
    QPushButton *Analysebtn = nullptr, *LineWidthbtn = nullptr, *Mottlebtn = nullptr, *Excelbtn = nullptr,
                *exitbtn = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QTabWidget *Offsetpages = nullptr;
    QWidget *Capturetab = nullptr, *MottlePage = nullptr, *Edgetab = nullptr, *Linequalitypage = nullptr;

    // ---- capture page ----
    QToolButton *Savebtn = nullptr;
    QLineEdit *DirEdit = nullptr, *FileName = nullptr;
    TSpinEdit *FileIndex = nullptr;
    TRadioGroup *PTGrp = nullptr, *RGBGrp = nullptr;
    QPushButton *Capturebtn = nullptr, *MottleAllbtn = nullptr, *AnalyzeAllbtn = nullptr, *LineAllbtn = nullptr;
    QListWidget *SolidList = nullptr, *TintList = nullptr, *LineList = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QLabel *Image1 = nullptr;
    TBitmap Image1Picture;

    // ---- mottle page ----
    QLabel *MImage = nullptr, *MottleRes = nullptr, *Periode = nullptr, *Amplitude = nullptr,
           *OrientationLabel = nullptr;
    TImage *MottleImg = nullptr;
    TBitmap MottleImgPicture;
    TTrackBar *FFTamplitude = nullptr;
    TRadioGroup *ImgGrp = nullptr;

    // ---- edge page ----
    QLabel *DotImage = nullptr, *DotSimImg = nullptr;
    TBitmap DotSimPicture;
    TStringGrid *Resgrid = nullptr;
    QChartView *ResChart = nullptr;
    QLineSeries *DotSeries = nullptr;

    // ---- line-quality page ----
    QLabel *LineImg = nullptr;
    TStringGrid *LWGrid = nullptr;
    QChartView *Linechart = nullptr;
    QLineSeries *LineSeries = nullptr, *WhiteSeries = nullptr;

    // ---- dialogs ----
    TSaveDialog *SaveDialog1 = nullptr, *exelsavedlg = nullptr;

    // ---- fields ----
    TBitmap mybit;       // the mottle's working picture, 1024 x 1024
    double myMottle = 0; // mottle value of the last mottle run
    TFFTSpectrum Spectrum; // its spectrum, which the gain and a click read
    // How long a capture may take (ms) before it counts as failed.
    int CaptureWaitMs = 10000;

    // ---- handlers ----
    void FormCreate();
    void FormActivate();
    void FormClose();
    void GradientPanelResize();
    void SetLanguage();
    void OffsetpagesChange();
    void exitbtnMouseUp();
    void SavebtnClick();
    void CapturebtnClick();
    void SolidListClick();
    void TintListClick();
    void LineListClick();
    void RGBGrpClick();
    void AnalyzeAllbtnClick();
    void LineAllbtnClick();
    void MottleAllbtnClick();
    void ExcelbtnClick();
    void SpeedButton1Click();
    void AnalysebtnClick();
    void LineWidthbtnClick();
    void MottlebtnClick();
    void FFTamplitudeChange();
    void MottleImgMouseDown(int X, int Y);

    // The simulated dot of a sweep of `steps` steps with radii r[1..steps] in µm.
    void DrawDotSim(const int *r, int steps, bool dark);

    // True while one of the window's commands runs (its buttons are then off).
    bool Busy() const { return busy_ > 0; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // Disables the window's commands while one runs: a nested wait inside a
    // capture or a batch would otherwise let a second command overwrite the
    // main input image half-way.
    class TBusy {
    public:
        explicit TBusy(TFrmOffset &f) : f_(f)
        {
            if (f_.busy_++ == 0)
                f_.EnableCommands(false);
        }
        ~TBusy()
        {
            if (--f_.busy_ == 0)
                f_.CommandsDone();
        }
        TBusy(const TBusy &) = delete;
        TBusy &operator=(const TBusy &) = delete;

    private:
        TFrmOffset &f_;
    };
    int busy_ = 0;
    bool closeWhenDone_ = false; // a close came while a command ran
    // The last running command has ended: the commands are on again, and a
    // close asked for meanwhile is carried out.
    void CommandsDone();
    void BuildHeader();
    void BuildCapturePage();
    void BuildMottlePage();
    void BuildEdgePage();
    void BuildLinePage();
    void ConnectHandlers();
    void EnableCommands(bool on);
    void ShowBrand();
    // Shows a bitmap stretched in Image1.
    void ShowThumbnail(const TBitmap &bmp);
    // The chart's axes spread over its series' points.
    static void FitAxes(QChartView *view);
    // Shows a bitmap in a picture label (scaled to the label when Stretch).
    static void ShowPicture(QLabel *label, const TBitmap &bmp, bool Stretch);
    // The main channel follows RGBGrp.
    void ChannelToMain();
    // Loads a stored patch into the main input image; a file that cannot be
    // read raises and leaves the input image as it was.
    void LoadPatch(const QString &entry);
    // RGBGrp (quietly) and the main channel take a patch name's channel.
    void SelectEntryChannel(const QString &entry);
    void ShowListEntry(QListWidget *list, bool SetChannel);
    void FillList(QListWidget *list, const QStringList &names);
    void AddToList(QListWidget *list, const QString &name);
    // One batch: the list, its letter, the gauge maximum, the header, then per
    // entry its block; the file is replaced only once it is complete.
    void RunBatch(QListWidget *list, QChar letter, int GaugeMax, const QByteArray &header,
                  const std::function<QByteArray(int i, const QString &entry)> &block);
    void LineHeader();
    void ShowSpectrum();
};

extern TFrmOffset *FrmOffset;
