// TCalibFrm: the calibration window. It checks and calibrates the head
// against the transmission target, sets the LED powers and gains of the other
// measuring modes, the 3-D scale and the undercut marks, takes the zero
// references and issues the calibration certificate. Its methods live in
// Calibrate_*.cpp by concern (form, target runs, LED modes, 3-D and undercut,
// zero references, certificate); what it decides without widgets is in
// CalibLogic.h.
#pragma once
#include "Graphics.h"
#include "ImageControl.h"
#include "Types.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QScrollBar;
class TMemo;
class TRadioGroup;
class TSpinEdit;

class TCalibFrm : public QWidget {
public:
    explicit TCalibFrm(QWidget *parent = nullptr);
    ~TCalibFrm() override;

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
    void SetLanguage();
    // Shows the window modally; returns when it is closed.
    void ShowModal();

    // ---- form ----
    int Click3Dactive = 0;   // clicks still expected on the 3-D target
    TPoint CAL3Ddots[3] = {};
    int fullv = 0;           // service level: 0 none, 1 or 2 after the service password
    bool UCtop = false;      // the last undercut image was a top view
    TPoint StartPos{0, 0}, EndPos{0, 0};
    TBitmap Calibbmp;        // the calibration image after the last run
    // Was the last run in this window a pass (ImgOK shown by a measurement)?
    bool RunPassed = false;

    QWidget *GradientPanel = nullptr;
    QLabel *GradientImg = nullptr, *QUELTLogo = nullptr;
    QScrollArea *CalibScrollBox = nullptr;
    QLineEdit *DotRef1 = nullptr, *DotRef2 = nullptr, *DotRef3 = nullptr, *DotRef4 = nullptr;
    QLabel *DotAreaResult1 = nullptr, *DotAreaResult2 = nullptr, *DotAreaResult3 = nullptr,
           *DotAreaResult4 = nullptr, *LcmResult = nullptr, *LastCalDate = nullptr, *LastVeryDate = nullptr,
           *PPILabel = nullptr, *BSLabel = nullptr, *LastCalLabel = nullptr, *LastVeryLabel = nullptr,
           *RefLabel = nullptr, *DotAreaLabel = nullptr, *ScreenRulingLabel = nullptr, *Brightnesslabel = nullptr,
           *Label1 = nullptr, *GainLabel = nullptr, *RGBGainLabel = nullptr, *UCGainLabel = nullptr,
           *TV1Label = nullptr, *TV2Label = nullptr, *TVALabel = nullptr;
    QLabel *ImgOK = nullptr, *ImgWarning = nullptr, *ImgFail = nullptr, *Ref3DImg = nullptr;
    TSpinEdit *GainEdit = nullptr, *RGBGain = nullptr, *RGBOffsetEdit = nullptr, *UCGainEdit = nullptr,
              *Power3D = nullptr, *LEDPWRb = nullptr, *LEDPWRc = nullptr;
    QScrollBar *POS3DOffset = nullptr;
    QListWidget *CALMANList = nullptr;
    TMemo *Memo1 = nullptr;
    QProgressBar *MyProgressBar = nullptr;
    QComboBox *LogoChoice = nullptr;
    QPushButton *Previewbtn = nullptr, *Checkbtn = nullptr, *Analysebtn = nullptr, *Printbtn = nullptr,
                *exitbtn = nullptr, *PDFbtn = nullptr, *ZeroPaperbtn = nullptr, *ZEROTRBtn = nullptr,
                *ZeroMP = nullptr, *loadimg = nullptr, *SaveRGBGainOffset = nullptr;
    QMenu *CalibPopup = nullptr;
    QAction *CopyData1 = nullptr, *CopyImage1 = nullptr;

    void FormCreate();
    void FormActivate();
    void GradientPanelResize();
    // Shows CalibImgPicture in CalibImg.
    void ShowCalibPicture();
    // Draws bmp stretched into the calibration image and shows it.
    void ShowInCalibImg(const TBitmap &bmp);
    // Clears the results and hides the verdict pictures.
    void ClearResults();

    // ---- target runs ----
    void PreviewbtnClick();
    void CheckbtnClick();
    void AnalysebtnClick();
    void ExecuteCalibration(bool save);
    void CalcCalibration(TBitmap &abmp, TBitmap &rbmp, bool save);
    void CopyData1Click();
    void CopyImage1Click();
    void FullSizePrevClick();
    void SharpnessbxClick();
    void loadimgClick();
    void exitbtnClick();

    // ---- LED modes ----
    void LEDPowerGrpClick();
    void Power3DChange();
    void Power3DClick();
    void LEDPWRbChange();
    void LEDPWRcChange();
    void POS3DOffsetChange();
    void SaveRGBGainOffsetClick();
    void CALMANListDblClick();
    void ConvertOldToNew(const QString &Inifile);
    // What a mode's gain key (D3GAIN, REFGAIN, RGBGAIN) of the settings file
    // holds for the gain g in force: g where the file's gains are absolute
    // (GGAIN set), else g less the file's GAIN, so that reading the settings
    // again gives g either way.
    int StoredModeGain(int g) const;
    // Shows the gain edits for LED mode k.
    void ShowGainEdits(int k);
    int Mode() const;

    // ---- 3-D target and undercut ----
    void Execute3DCalibration();
    void Capture3DCalImg();
    void CaptureUCImg();
    void CalibImgMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void CalibImgMouseMove(TShiftState Shift, int X, int Y);
    void CalibImgMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void HandleMouseDown(int X, int Y);
    void DrawMark(TPoint p);

    // ---- zero references ----
    void ZEROTRBtnClick();
    void ZeroPaperbtnClick();
    void ZeroMPClick();

    // ---- certificate and print ----
    void PDFbtnClick();
    void PrintbtnClick();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void BuildControls();
    class QEventLoop *modalLoop_ = nullptr;
    bool leftDown_ = false;
};

extern TCalibFrm *CalibFrm;
