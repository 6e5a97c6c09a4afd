// TFrmMain: the main measuring window. Its methods live in several main_*.cpp
// files by concern: the form and its controls (main_Form), creation, first
// activation, placement and shut-down (main_Life, main_Activate), the
// measuring pages (main_Pages), captions, units and plate-type lists
// (main_Language), the head link (main_Device), capture and display. What the
// pages decide without widgets is in PageTable.h.
#pragma once
#include "Analyze_Model.h"
#include "DotShapeLogic.h"
#include "Graphics.h"
#include "ImageControl.h"
#include "MeasureState.h"
#include "MottleLogic.h"
#include "PageTable.h"

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class QWidget;
class TMeasureHost;
class TMotionDetect_bmp;
namespace live {
const QVector<TBitmap> &VerdictIcons();
}
struct TAreaRule;
struct TPanelInputs;
struct TPanelTexts;
enum class TReportCheck;
enum class TReportPage;
class TSpinEdit;
class TStringGrid;
class TTrackBar;

// Positive flag of each built-in Transmission and Reflection plate type.
extern const bool PlatePolarity[8];
extern const bool ReflPlatePolarity[13];

// The window owns the measuring state as its base: the chains get it as
// State(), the window code uses its members by their names.
class TFrmMain : public QMainWindow, public TMeasureState {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    // ---- program folder, INI, language, units ----
    // The folder creation takes as HomeDir; empty: the executable's folder.
    // Tests point it at a temporary program folder.
    static QString ProgramFolder;
    QString HomeDir;     // the executable's folder, no trailing separator
    QString cf_inifile;  // HomeDir + "/KAVR3PRO.ini"
    QString sn_inifile;  // the device INI in use (empty: none)
    QString Sprache = QStringLiteral("English");
    int Units = 1;       // 0 L/cm + mm, 1 L/Inch + inch, 2 L/Inch + mm
    int RUnits = 0;      // relief unit: 1 inch (5 decimals), anything else mm (3 decimals)
    int brand = 3;
    int SerialNo = 0;      // the serial number the program works with
    int HeadSerialNo = -1; // the number the head reported at the first activation (-1: none)

    // ---- state ----
    bool onstart = false;
    bool closing = false;
    int drvindex = -1;
    bool CamSelected = false, invTR = false, inv3D = false, RGBCartoon = false, DrawKreis = false,
         MerkeWinkel = false, InvTrans = false;
    MessModes MessMode = DEFAULTMODE;
    int LockScreenRuling = 0; // 0 auto, 1 fixed ruling, 2 FM, 3 FM without all shapes
    double GScreenRuling = -1.0; // fixed screen period in pixels; 0 or less: none
    // The picture scale (pixels per inch) GScreenRuling is a period at; 0:
    // the scale in force. A typed ruling is the ruling analysed, whatever
    // the scale of the picture analysed later.
    double GScreenRulingScale = 0;
    bool AllShapes = false;
    double GPercRadius = -1.0, GDensity = 0;
    TPoint StartPos{0, 0}, OldMark{0, 0}, EndPos{0, 0};
    int xs = 0, ys = 0;
    int zoomon = 0, FFTZoom = 0;
    int ZoomOnPage[7] = {};
    int SelvoMesstype = 0;
    double SelvoZero = 0, SelvoSolid = 0, SelvoActual = 0;
    int HoleCounter = 0;
    long double HoleSum[2] = {0, 0};
    double UCValues[6] = {0, 0, 0, 0, 0, 0};
    double UCMean = 0;
    uint32_t Fusstime = 0;
    bool isqrCode = false, invQRcode = false;
    // The window whose QR button armed the read: its code is for that window.
    // A read the main window armed, or none armed (the service test), is for
    // the windows that wait for a code by their own state (the report window
    // on stand-by, the shift log), never for the material editor's record.
    enum class TQRAsker { Main, Reports, ShiftLog, MaterialEditor };
    TQRAsker QRAsker = TQRAsker::Main;
    // Whether the code being handed over is for window w.
    bool QRCodeIsFor(TQRAsker w) const;
    int ManPtsCount = 0;
    TMotionDetect_bmp *Motion = nullptr;
    bool InitMotion = false;

    // Customised plate types per page (Transmission, Reflection, Dot Shape, 4Color).
    TPlateTypeList CTRPlateTypes{}, CREFPlateTypes{}, CDSPlateTypes{}, CDPPlateTypes{};
    int CTRPlateTypesCount = 0, CREFPlateTypesCount = 0, CDSPlateTypesCount = 0, CDPPlateTypesCount = 0;

    // ---- working bitmaps (the page images are in TMeasureState) ----
    TMeasureState &State() { return *this; }
    const TMeasureState &State() const { return *this; }
    // The bitmap last drawn on each page (not owned), its redraw source.
    TBitmap *LastBmp[7] = {};

    // Brand pictures: logos (144 x 73) and banners, indexed by brand 0..6.
    QVector<QImage> LogoImgs;
    QVector<QImage> GradientImgs;
    // Verdict icons: 0 none, 1 within, 2 at the tolerance, 3 outside (icon 2
    // is also the live picture's motion warning).
    const QVector<TBitmap> &TolIcons = live::VerdictIcons();
    // Screening-type icons: auto, fixed, FM, FM without all shapes.
    QVector<QImage> Screeningtypes;

    // ---- header ----
    QWidget *GradientPanel = nullptr;
    QLabel *GradientImg = nullptr, *QUELTLogo = nullptr, *PrivateLabel = nullptr, *ReportImg = nullptr;
    QPushButton *Previewbtn = nullptr, *Capturebtn = nullptr, *Analysebtn = nullptr, *Alternativebtn = nullptr,
                *CalcManbtn = nullptr, *LineWidthbtn = nullptr, *CalcMultiLinebtn = nullptr, *Fokustestbtn = nullptr,
                *Zerobtn = nullptr, *StainLevelBtn = nullptr, *ZeroPaperbtn = nullptr, *Mottlebtn = nullptr,
                *UnderCutbtn = nullptr, *Zoombtn = nullptr, *FileOpenBtn = nullptr, *Savebtn = nullptr,
                *Printbtn = nullptr, *PDFbtn = nullptr, *XMLbtn = nullptr, *InvBWBtn = nullptr, *Sharpbtn = nullptr,
                *CMYKbtn = nullptr, *AddAlternativebtn = nullptr, *RemoveDotFMbtn = nullptr, *FMResultOK = nullptr;
    QComboBox *AlternativeCBox = nullptr;
    QLabel *LockScreenRulingImg = nullptr;
    QLineEdit *LcmEdit = nullptr;
    QWidget *PlateTypePanel = nullptr;
    QLabel *PlateTypeLabel = nullptr, *SubstrateLabel = nullptr;
    QComboBox *PlateTypeTrans = nullptr;
    QComboBox *RGBGroup = nullptr; // colour channel of the 4Color page
    QCheckBox *MaxLEDPwrbx = nullptr, *ContrastCBX = nullptr, *TRHDRCbx = nullptr, *TransCheckBox = nullptr;

    // ---- left panels ----
    QFrame *TransResPanel = nullptr;
    QCheckBox *fuzzybx = nullptr, *SuSTbx = nullptr, *FFTBx = nullptr, *OverExposeBx = nullptr;
    QLabel *BRGrayImage = nullptr, *BRREFLValue = nullptr, *BRLabTR = nullptr, *ContLabTR = nullptr,
           *BRLabel = nullptr, *ContrastLabel = nullptr, *EdgeSharpLabel = nullptr, *TRBRShape = nullptr,
           *Label6 = nullptr;
    TTrackBar *BRReflBar = nullptr, *TrBrBar = nullptr, *TRContBar = nullptr, *TREdgeBar = nullptr,
              *EdgeFilter = nullptr;
    QPushButton *TRUebernehmen = nullptr;
    QCheckBox *PercDot = nullptr;
    QLineEdit *PercEdit = nullptr;
    QFrame *Bevel1 = nullptr;
    QWidget *POSNEGPanel = nullptr;
    QRadioButton *POSRbtn = nullptr, *NEGRBtn = nullptr;

    QFrame *ShapeResPanel = nullptr;
    QLabel *PlateType3DLabel = nullptr, *ScreenRulingLabel3D = nullptr, *DotAreaLabel3D = nullptr,
           *DotArea3D = nullptr, *LCM3D = nullptr, *IndexRefLabel = nullptr, *QuerSchnImg = nullptr,
           *Diameter10 = nullptr, *Diameter30 = nullptr, *Diameter60 = nullptr, *ResDiameter10 = nullptr,
           *ResDiameter30 = nullptr, *ResDiameter60 = nullptr, *Alpha3D = nullptr, *ResAlpha3D = nullptr,
           *BR3DValue = nullptr, *ShapeBRImg = nullptr, *Index3DOK = nullptr, *Index3DWarning = nullptr,
           *Index3DFail = nullptr, *DiamText = nullptr, *HeightText = nullptr, *AngleText = nullptr;
    QComboBox *PlateType3DCombo = nullptr, *IndexRefList = nullptr;
    TTrackBar *BR3DTrack = nullptr;
    QLineEdit *DSNameEdit = nullptr;

    QFrame *Denspanel = nullptr;
    QLabel *CyanRes = nullptr, *MagentaRes = nullptr, *YellowRes = nullptr, *BlackRes = nullptr, *DensLabel = nullptr;
    // Ink selectors: the channel shapes beside the ink results and the cyan and magenta hue shapes.
    QLabel *CResShape = nullptr, *MResShape = nullptr, *YResShape = nullptr, *KResShape = nullptr, *CShape = nullptr,
           *CBShape = nullptr, *BShape = nullptr, *MShape = nullptr, *MRShape = nullptr, *RShape = nullptr;
    TTrackBar *DensTHbar = nullptr;
    QLabel *coldwarmshape = nullptr;

    // ---- result panel ----
    QFrame *RESPanel = nullptr, *DotResPanel = nullptr, *LineResPanel = nullptr;
    QLabel *DotAreaLabel = nullptr, *DotAreaResult = nullptr, *ScreenRulingLabel = nullptr, *LcmResult = nullptr,
           *DotSizeLabel = nullptr, *ResDotSize = nullptr, *Flaechelabel = nullptr, *ResFlaeche = nullptr,
           *DotPerimeterLabel = nullptr, *ResPerimeter = nullptr, *EdgeFactorLabel = nullptr,
           *ResEdgeFactor = nullptr, *DotVoidLabel = nullptr, *DotVoidRes = nullptr, *SlurFaktorLabel = nullptr,
           *SlurFaktorRes = nullptr, *StainLabel = nullptr, *StainRes = nullptr, *LineWidthLabel = nullptr,
           *ResLineWidth = nullptr, *LineResLabel = nullptr, *LineResRes = nullptr;
    QFrame *HolePanel = nullptr;
    TStringGrid *HoleGrid = nullptr, *HolesumGrid = nullptr;
    QLabel *HoleCount = nullptr;
    QPushButton *DelLastHole = nullptr;
    QFrame *Mottlepanel = nullptr;
    QLabel *MottleLabel = nullptr, *Periode = nullptr, *DistanceLabel = nullptr;
    QLineEdit *PeriodeEdit = nullptr;
    TTrackBar *Distancebar = nullptr;
    QCheckBox *ShowEyeRes = nullptr;
    QFrame *QRCodePanel = nullptr;
    QLabel *QRCodeLabel = nullptr;
    QPushButton *TestQRCodebtn = nullptr;
    QLabel *ImageZoom = nullptr, *Image1 = nullptr;
    QProgressBar *MyProgressBar = nullptr;

    // ---- pages ----
    QTabWidget *ImgPageControl = nullptr;
    QWidget *TransmissionTab = nullptr, *ReflectionTab = nullptr, *DotShapeTab = nullptr, *ColorTab = nullptr,
            *QVDtab = nullptr, *Morvanetab = nullptr, *Holepage = nullptr, *Selvotab = nullptr;
    QScrollArea *TransScrollBox = nullptr, *ReflScrollBox = nullptr, *DotShapeScrollbox = nullptr,
                *ColorScrollbox = nullptr, *QVDScrollBox = nullptr, *MVScrollBox = nullptr, *HoleScrollBox = nullptr;
    TImage *ImgTrans = nullptr, *ImgRefl = nullptr, *Imgshape = nullptr, *Img4Color = nullptr, *ImgQVD = nullptr,
           *MorvaneImg = nullptr, *ImgHole = nullptr;
    // The pictures the page images show (the page image's canvas).
    TBitmap ImgTransPicture, ImgReflPicture, ImgshapePicture, Img4ColorPicture, ImgQVDPicture, MorvaneImgPicture,
        ImgHolePicture;
    // Per page, the picture's second buffer for a redraw while the page
    // image still shows the first (see DrawImg); and the same for a result
    // picture that a page picture shares (see FreshResult).
    QImage PictureSpare[7], ResultSpare;

    // Relief page.
    QFrame *SelvoResPanel = nullptr;
    QLabel *Selvomm1 = nullptr, *Selvomm2 = nullptr, *Selvomm3 = nullptr, *ZeroSelvo = nullptr, *Thickness = nullptr,
           *Relief = nullptr, *SelvoZerolabel = nullptr, *SelvoZeroLabel2 = nullptr, *SelvoThicknessLabel = nullptr,
           *SelvoThicknessLabel2 = nullptr, *SelvoThicknessLabel3 = nullptr, *SelvoReliefLabel = nullptr,
           *SelvoRelieflabel2 = nullptr, *SelvoReliefLabel3 = nullptr, *ThTabLabel = nullptr, *RelTabLabel = nullptr,
           *MLabel = nullptr, *RGlabel = nullptr, *SDLabel = nullptr, *MRel = nullptr, *RGRel = nullptr,
           *SDRel = nullptr;
    TStringGrid *TRel = nullptr;

    // ---- timers ----
    QTimer *Timer1 = nullptr, *Timer2 = nullptr, *Timer3 = nullptr, *SelvoTimer = nullptr;

    // ---- menus ----
    QMenu *File1 = nullptr, *Tools1 = nullptr, *DeviceMenu = nullptr, *Reports1 = nullptr, *Help1 = nullptr,
          *DotShapePopUp = nullptr, *ImagePopUp = nullptr;
    QAction *LoadBitmap1 = nullptr, *SaveBitmap1 = nullptr, *Print1 = nullptr, *eXit2 = nullptr;
    QAction *Preview1 = nullptr, *Capture1 = nullptr, *Analyze1 = nullptr, *Alternative1 = nullptr,
            *AddtoStatistics1 = nullptr, *Statistics1 = nullptr, *ImageCompare1 = nullptr, *Settings1 = nullptr,
            *Calibrate1 = nullptr, *CopyImage1 = nullptr, *CopyData1 = nullptr, *CopyAllData1 = nullptr,
            *CopyLine1 = nullptr, *RedrawImage1 = nullptr, *OffsetSpecial1 = nullptr, *Maximize1 = nullptr,
            *OutputXML1 = nullptr, *ResultStatistics1 = nullptr, *CreateQRCodeTIFF1 = nullptr,
            *CustomizePlate1 = nullptr, *AnalyseWindow1 = nullptr, *Tintorra1 = nullptr;
    QAction *InitVideoSource1 = nullptr, *InitControlInterface1 = nullptr, *Connect = nullptr;
    QAction *LaserCheckReport1 = nullptr, *Platecheckreport1 = nullptr, *Printcheckreport1 = nullptr,
            *ReportReference1 = nullptr, *ReportStatistic1 = nullptr, *JobStatistic1 = nullptr;
    QAction *Help2 = nullptr, *HelpMicroPerforation1 = nullptr, *HelpVOZAZuzev1 = nullptr, *About1 = nullptr;
    QAction *DrawDotShape1 = nullptr, *DrawDiameter1 = nullptr, *DrawHeight1 = nullptr, *DrawAngle1 = nullptr,
            *DotIntersectionArea1 = nullptr, *UnderCut1 = nullptr, *CopyImage_ = nullptr, *SaveImage = nullptr;

    // ---- life ----
    void FormCreate();
    void FormActivate();
    void DoFirstActivate();
    // False while start-up or the camera keeps the window from closing.
    bool FormCloseQuery();
    // A close runs now, or comes once start-up has finished.
    bool CloseUnderway() const { return closeRunning_ || closeAfterStart_; }
    void FormDestroy();
    void FormResize();
    void GradientPanelResize();
    void ImgPageControlResize();
    void PlacePreview(int dx, int dy, int dw, int dh);
    void Exit1Click();
    void DotIntersectionArea1Click();
    void Timer3Timer();
    bool event(QEvent *e) override;
    bool firstActivateRunning = false;
    // How long closing waits for a busy camera (ms) before it closes anyway.
    int CloseWaitMs = 5000;

    // ---- pages ----
    int GetPageIndex(QWidget *aPage) const;
    TPageKind PageKindOf(QWidget *aPage) const;
    void ImgPageControlChange(QObject *Sender = nullptr);
    // The one way to the built-in device, set when the window is created
    // (main_Host.cpp); each does nothing on real hardware. LaySample lays the
    // sample of the page and plate type (its item index; -1 before the page's
    // list is filled) and the page's flap, before the page switch reads the
    // flap and again once a plate type is chosen. LayCalib lays a calibration
    // LED mode's sample (-1: a zeroing's paper), LayGauge moves the gauge's
    // tip for a relief button (mode 1 zero, 2 thickness, 3 relief), LayPatch
    // an offset-print patch (kind, ink channel, pixels per inch).
    std::function<void(TPageKind kind, int PlateType)> LaySample;
    std::function<void(int Mode)> LayCalib;
    std::function<void(int Mode)> LayGauge;
    std::function<void(int kind, int channel, double ppi)> LayPatch;
    // Installs the hooks above and makes this window the acquisition windows'
    // host (MeasureHost.h); the destructor withdraws it.
    void InstallHost();
    void RemoveHost();
    std::unique_ptr<TMeasureHost> Host;
    // Makes aPage the active page without running the page switch.
    void SetActivePage(QWidget *aPage);
    void CenterSB(QScrollArea *aBox);
    void TopSB(QScrollArea *aBox);
    void LockScreenRulingImgClick(QObject *Sender = nullptr);
    void DrawScreeningType();
    // Clears the result panel (aAlternative null) or shows a class.
    void SetAltResult(PSortedDotList aAlternative);
    // A live picture replaced the picture the results were taken from: the
    // class box, the result panel and the Dot Shape reading are emptied.
    void ForgetShownResults();

    // ---- captions, plate types, units ----
    void SetBrand();
    void SetLanguage();
    void SetPlateTypes(QComboBox *D2Box, QComboBox *D3Box);
    void SetUnitsText();
    void Settings1Click();

    // ---- declared for the set-up code; their own work fills them ----
    void PlateTypeTransChange(QObject *Sender = nullptr);
    // The buttons the chosen plate type shows on the Transmission (STAIN or
    // not) and Dot Shape (undercut or not) pages; the camera stays as it is.
    void ShowPlateTypeButtons(TPageKind kind);
    void RedrawZoomed();
    bool Load3DRef(const QString &refname);
    // The three depth captions ("Diameter-10µm" ...) for the depths in use.
    void ShowDepthCaptions();
    // The depths the page measures at (µm): the captions follow, and a dot
    // shown is measured again at them, so its diameters are at the depths named.
    void UseDepths(int d10, int d30, int d60);
    // The 3-D reference in force (see TRefInForce) and its one writer: every
    // path that chooses a reference (the list, a material, the editor) hands
    // it here. Its depths, captions, index, reference texts and the shown
    // dot's verdict follow it; the list shows its name and D3INDEXREF keeps
    // it for the next start.
    dotshape::TRefInForce RefInForce;
    void UseReference(dotshape::TRefInForce r);
    // The reference in force (with its depths and the list's choice) before
    // the material editor chose one for a record in edit: a Cancel of that
    // edit gives it back, a post keeps the choice.
    struct TKeptReference {
        dotshape::TRefInForce Ref;
        int Depth[3] = {0, 0, 0};
        int IndexRef = -1;
    };
    std::optional<TKeptReference> RefBeforeEdit;
    void KeepReferenceBeforeEdit();
    void EndReferenceEdit(bool cancelled);
    // The number of Dot Shape plate types (built-in and customised), whichever
    // page's list the plate-type combos hold.
    int DotShapeTypeCount() const;
    // Reads the analysis settings again (after the calibration window or a
    // device file wrote them, before a Preview); the depths in force stay,
    // but for one the settings file changed since it was last read. Their
    // captions name them, and a dot shown is measured at them.
    void ReloadAnalysisSettings();
    // The depths in force (µm, as UseDepths last set them) and the settings'
    // depths last read; noted from the start-up settings on first use.
    int DepthInForce[3] = {0, 0, 0};
    int SettingsDepth[3] = {0, 0, 0};
    bool DepthsNoted = false;
    void NoteDepths();
    // A 3-D reference's index (none: nullopt) and diameters (µm; below 0:
    // none) in the reference texts DI1Label..DI4Label, in the page's unit.
    void ShowReferenceTexts(std::optional<int> index, const double microns[3]);
    void LoadIndexRefList();
    void SelvotabShow();
    void motionGetImage(TBitmap &bmp);
    void DistancebarChange(QObject *Sender = nullptr);
    void LoadCustomizedPT();
    void SaveCustomizedPT();
    // A new camera gain base (Gain): the customised plate types' gains,
    // which their files hold as differences from it, move with it.
    void SetGainBase(int gain);
    void About1Click();
    // Tools > Image Compare and Create QR Code TIFF (main_Menus_Compare.cpp).
    void ImageCompare1Click();
    void CreateQRCodeTIFF1Click();
    void ConnectCompareMenus();
    // Reports > Report Reference (F8): the material reference editor.
    void ReportReference1Click();
    void ConnectMatRef();
    void Maximize1Click();

    // ---- dot shape page ----
    // The cross-section picture QuerSchnImg shows (200 x 200).
    TBitmap QuerSchnImgPicture;
    TShiftState PopUpShift;      // shift state of the right click that opened the image popup
    bool UCMess = false;         // an undercut reading was taken on the last release
    double ManPtsSize[16] = {};  // their radii, image pixels
    TTrackBar *BRImg = nullptr, *ContImg = nullptr; // Expert tab: brightness, contrast
    QWidget *SB10 = nullptr, *SB30 = nullptr, *SB60 = nullptr, *DX10 = nullptr, *DX30 = nullptr, *DX60 = nullptr;
    QPushButton *SetDSRef = nullptr;
    QLabel *DI1Label = nullptr, *DI2Label = nullptr, *DI3Label = nullptr, *DI4Label = nullptr;
    QLabel *BR3DLabel = nullptr;
    // Creates the page's own controls and connects the page image and its commands.
    void BuildDotShapeControls();
    void ImgshapeMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImgshapeMouseMove(TShiftState Shift, int X, int Y);
    void ImgshapeMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // A right click during a left drag: a flank point or the mode menu.
    void HandleRightMBtn(int X, int Y);
    // The three diameters, the structure index and its icon.
    void ShowDSI();
    // No dot measured: " - -" for the diameters and the index, no icon.
    void ClearDotShapeReading();
    // The reading shown goes, and with it its cross-section: the chosen 3-D
    // reference's picture shows in its place, or none.
    void ForgetDotShapeReading();
    // Measures the dot at (X, Y) of ibild3D (image pixels; DragX the top
    // circle's drag end) and shows it; false, showing nothing, when no dot is found there.
    bool DotShapeReading(int X, int Y, int DragX, bool Draw);
    // Where the dot shown was measured, to measure it again at new depths.
    struct TDotClick {
        int X = 0, Y = 0, DragX = 0;
        bool Draw = true;
    } ShownDotClick;
    // The Dot Shape panel shows a dot measured here (ShowDSI), not nothing
    // or a loaded 3-D reference's values.
    bool DotReadingShown = false;
    // The picture of the 3-D reference loaded last (empty: none); its values
    // are in DI1Label..DI4Label, never in the result texts.
    TBitmap DSRefPicture;
    void SB10UpClick();
    void SB10DownClick();
    void SB30UpClick();
    void SB30DownClick();
    void SB60UpClick();
    void SB60DownClick();
    void DX10Click(bool Up);
    void DX30Click(bool Up);
    void DX60Click(bool Up);
    void BRImgChange();
    void BRLabelClick();
    void ContrastLabelClick();
    void EdgeFilterChange();
    void BR3DTrackChange();
    void BR3DValueDblClick();
    void ContrastCBXClick();
    void DrawDotShape1Click();
    void DrawDiameter1Click();
    void DrawHeight1Click();
    void DrawAngle1Click();
    void UnderCut1Click();
    void UnderCutbtnClick();
    void ClearUnderCut();
    void SetDSRefClick();
    // Enter saves the reference named in DSNameEdit, Enter on an empty name and Esc hide it.
    void DSNameEditKeyPress(int Key);
    // Writes DSREF/DSR_<name>.bmp from the cross-section and the results;
    // False (with a message, nothing written) for a name or value it refuses.
    bool SaveDSRef(const QString &name);
    void IndexRefListChange();
    // The image point of a control point of the page image (zoom without offset).
    int ShapeZoom() const { return zoomon > 0 ? zoomon + 1 : 1; }
    void ShowCrossSection();
    // Steps of the handlers above.
    void SpinRadius(int i, int delta, double limitMicrons);
    void ShiftDepthCentre(int i, int dx);
    enum class TFreeze { Angle, Height, Diameter };
    void FreezeReading(TFreeze what);
    void EvaluateFlanks();
    void MeasureUnderCutOnRelease(int X, int Y);
    bool DotShapeMouseActive() const;

    // ---- head and gauge ----
    // Device, Select Device: copies a chosen device INI file over the program
    // INI (backup first) and repeats the first activation.
    void ConnectClick();
    // StatusBar1 panels: 7 messages, 8 head connection, 9 handle usage, 10 flap
    // symbol, 11 the side-view HDRC series.
    static constexpr int StatusPanelCount = 12;
    QLabel *StatusPanels[StatusPanelCount] = {};
    void SetStatusPanel(int i, const QString &text);
    // Status panel 8 with a notice that may be wider than the panel (also its tip).
    void SetStatusNotice(const QString &text);
    QString StatusPanel(int i) const;

    // ---- display: page images, markers, rulers ----
    // Shows a bitmap on page 0..6 with the page's zoom, the logo and the scale
    // bar. Unzoomed, a picture that abmp covers whole shares abmp's pixels
    // and keeps the corner with the logo and the bar aside (TBitmap::SetLayered).
    void DrawImg(TBitmap &abmp, int Page);
    // Before a redraw that writes every pixel of Result: a result picture
    // that a page picture still shares takes a buffer of its own instead of a copy.
    void FreshResult(TBitmap &Result);
    // Page 0..6 shows no picture (a blank one of its size, as before any capture).
    void ShowNoImg(int Page);
    // Draws a bitmap unscaled on the active page's image, without logo or zoom.
    void ShowImg(TBitmap &abmp);
    // The logo band with the Dot Shape scale bar, logo top-left at (llx, lly).
    void DrawImgLogo(TCanvas &aCanvas, int llx, int lly);
    // Measuring marks with the inverting pen on a page image's canvas.
    void DrawMark(TCanvas &Canvas, int X, int Y, bool Kreis);
    void DrawPercMark(TCanvas &Canvas, int X, int Y);
    void DrawRuler(TCanvas &Canvas, int X, int Y, bool Ruler);
    void DrawUnderCutRuler(TCanvas &Canvas, int X, int Y, bool Ruler);
    // The hidden logo image of the result panel and its 132 x 14 picture.
    QLabel *KAVR3PROLOGO = nullptr;
    TBitmap KAVR3PROLOGOPicture;
    void CreateLogoImage(QWidget *parent);
    // Shows a page picture in its page image again after drawing on it.
    void RefreshPageImage(const TBitmap &picture);

    // ---- exposure and colour-channel controls ----
    void OverExposeBxClick(QObject *Sender = nullptr);
    void BRReflBarChange(QObject *Sender = nullptr);
    void BRGrayImageDblClick(QObject *Sender = nullptr);
    void BRREFLValueDblClick(QObject *Sender = nullptr);
    // The Dot Shape weight selector only stores its value in the plate type.
    void BRSpinChange(QObject *Sender = nullptr);
    void TRHDRCbxClick(QObject *Sender = nullptr);
    void RGBGroupChange(QObject *Sender = nullptr);
    void SetRGBDefaultLED();
    // Draws the 4Color channel view of iBild (or iBild itself) and places the hue marker.
    void ShowColorChannel(int c);

    // ---- plate types and camera set-up per page ----
    // The page's current plate type (built-in or customised), read by the
    // capture recipes and the customised plate dialog.
    TPlatetype CTRPlate, CREFPlate, CDSPlate, CDPPlate;
    int StainOffset = 0, StainGOffset = 20; // STAIN shutter and gain corrections (zeroing changes them)
    bool UCCal = false;       // undercut calibration switched on
    TPoint UCFrame{0, 0};     // top-view band rows: X upper, Y lower
    double UCAngle = 0;       // undercut angle, degrees
    bool ShapeView = false;   // the Dot Shape page shows the top view
    TSpinEdit *BRSpin = nullptr; // Dot Shape weight type -1..2
    void SetTRCamParameters(bool all, int Index);
    void SetReflCamParameters(bool all, int Index);
    void Set3DCamParameters(bool all, int Index);
    void SetColorParameters(bool all, int Index);
    void CustomizePlate1Click(QObject *Sender = nullptr);
    // The pages the customised plate-type dialog serves (Transmission,
    // Reflection, Dot Shape), and what the command says on any other.
    bool CustomizablePage() const;
    QString NotCustomizableText() const;
    void PlateTypeLabelClick(QObject *Sender = nullptr);
    void Timer1Timer();
    // Adds the set-up's own controls and connects the plate-type and exposure handlers.
    void BuildPlateSetup();
    // Lights 4Color channel c; an index outside the channels lights the ring at otherPower.
    void LightChannel(int c, int otherPower);
    // The sharpness bar and caption of the settings dialog, and "C=... B=..." under the brightness bar.
    void ShowSharpness();
    // Frames the chosen cyan and magenta ink variants.
    void ShowInkTypes();
    // bRGBBild for 4Color print type n: its own white reference, else BKRGB.bmp, else white.
    void LoadWhiteReference(int n);

    // ---- live picture and waits ----
    // Preview button: connects the head when needed, then starts the page's live picture.
    void PreviewbtnClick(QObject *Sender = nullptr);
    // Menu Preview (F2): the relief gauge zero on the relief page, else the Preview button.
    void Preview1Click(QObject *Sender = nullptr);
    // Camera and LED set-up of the active page with plate type Index (-1: the
    // page's working record), then the live picture.
    void StartPreview(int Index);
    // One live frame from the preview host.
    void PreviewImage(TBitmap &bmp);
    // Waits for the frame after count frames; True when it came within TimeOut ms (it is in bmp_cam).
    bool WaitForImage(unsigned TimeOut, int count);
    void SaveBitmap1Click(QObject *Sender = nullptr);
    int PreviewCounter = 0; // live frames modulo 7 (Dot Shape) or 32
    bool Zeroing = false;
    int LastKlappe = 0; // the flap state the Dot Shape view last acted on: 1 top, 0 side
    bool SideViewPositive = true; // the side view's polarity while the top view shows its own
    QImage LiveDisplay; // the last live picture in the screen's format
    // A live frame is shown on the page since a still picture was last drawn
    // (DrawImg): the results of that picture were forgotten then.
    bool LivePictureShown = false;
    // Connects the Preview button and menu items and puts the motion check on the pump's clock.
    void ConnectPreview();
    void DotShapeLiveView(TBitmap &abmp);
    void CalibLiveView(TBitmap &abmp);
    void ShowLivePicture(QLabel *image, const TBitmap &picture);

    // ---- capture ----
    void CaptureImage(int Count, int von);
    bool Capturing = false;
    // CapIndex, CaptureCtrl, the shutter list scam and the tag values are in TMeasureState.
    // Reads the Ctrl key at a click (tests set it).
    static std::function<bool()> CtrlKeyHook;
    void CapturebtnClick(QObject *Sender = nullptr);
    void Capture1Click(QObject *Sender = nullptr);
    void DoCapture(int Index);
    void StartCaptureQRTrans(int ashutter, int again);
    bool CaptureMetalPlate(); // False when a frame did not come
    // The inputs of the page's recipe, from the controls and settings.
    struct TRecipeInputs RecipeInputs(TPageKind kind, int Index) const;
    // Writes the recipe's entries into the preview host and starts the series.
    void RunRecipe(const struct TCaptureRecipe &r);
    void ConnectCaptureCommands();
    void RedrawMVActivePanel();
    // The Morvane page's panels: the active one and which are measured.
    int MVActivePanel = 0;
    bool MVMeasured[6] = {};

    // ---- RGB series, QR read, calibration entry, stored images ----
    // Makes the reader, the QR panel's capture button, the scale caption and
    // the picture dialog, and connects this section's commands.
    void BuildQRLoadControls();
    class TBarcodeReader *FObr1 = nullptr; // owned
    QPushButton *QRCodeTestbtn = nullptr;  // right button of the QR panel
    QLabel *ImgInfo = nullptr;             // scale of the loaded image
    QWidget *ImgInfoPage = nullptr;        // the page whose loaded image ImgInfo describes
    class TOpenDialog *LoadBMPDlg = nullptr;
    // The six-frame sequential RGB series of the 4Color page.
    void StartCaptureRGB();
    void QRCodeTestbtnClick(QObject *Sender = nullptr);
    void QRCodeCapture();
    // Reads frame i of the last QR series; True when the reader found a code.
    bool TestQRCode(int i, TRect aRect, bool inv);
    void TestQRCodebtnClick(QObject *Sender = nullptr);
    void FObr1BarcodeDetected(TBarcodeReader *Sender);
    // Hands a scanned text to the windows that act on codes: the report
    // window, the shift log and the material editor, in that order; each
    // takes it only when the code is for it (QRCodeIsFor).
    void HandScannedCode(const QString &Text);
    // The completion of a QR series (the capture completion runs it on the
    // Transmission page while isqrCode is set): stores the frames as
    // QRIMG<n>.bmp, reads them until one yields a code and shows the picture.
    void QRSeriesCaptured();
    void Calibrate1Click(QObject *Sender = nullptr);
    void FileOpenBtnClick(QObject *Sender = nullptr);
    void LoadBitmap1Click(QObject *Sender = nullptr);
    void InitControlInterface1Click(QObject *Sender = nullptr);
    void InitVideoSource1Click(QObject *Sender = nullptr);

    // ---- customised plate-type lists (list files) ----
    // One list file: a line per plate type, every field followed by a TAB,
    // CR LF. Reading zeroes the list, takes at most 32 lines and gives every
    // entry the mirror and flip of the list's page; a missing file gives an
    // empty list. Gain is stored relative to the camera gain base GainBase.
    static void LoadPlateTypeList(const QString &FileName, TPlateTypeList &List, int &Count, bool Mirror, bool Flip,
                                  int GainBase);
    // Replaces the file atomically; false (with the reason) when it cannot be
    // written, the old file then stays as it was.
    static bool SavePlateTypeList(const QString &FileName, const TPlateTypeList &List, int Count, int GainBase,
                                  QString *Error = nullptr);
    // The list file of customised list 0..3 (Transmission, Reflection, Dot Shape, 4Color).
    QString PlateTypeListFile(int list) const;
    // Fills the settings dialog's XMLMemo with the XML of one plate type, its gain relative to aGain.
    void WritePlateTypeXML(const TPlatetype &atype, int aGain);

    // ---- analyse and the result panel ----
    // Analyse: the capture first while the picture is live, then the active
    // page's analysis; always restores the cursor, File and key polling.
    void AnalysebtnClick(QObject *Sender = nullptr);
    void Analyze1Click();       // F4: the solid reading on the relief tab, else Analyse
    void AnalyseWindow1Click(); // Ctrl+S: the analysis details window
    void AnalyseTransImg(TCanvas &aCanvas, bool isPos, bool SuST, bool isfuzzy, int isFMScreen);
    void Analyse4ColorPrint();
    void AnalyseOffsetPlate();
    void AnalyseBlackElastomere();
    // The polarity of a Transmission plate type: the built-in table for 0..7,
    // a customised type's own flag from 8 on; likewise for print types.
    bool TransPolarity(int Index) const;
    bool PrintPolarity(int Index) const;
    void POSRbtnClick();
    void NEGRBtnClick();
    void SetClassPolarity(bool Positive);
    // How long Analyse waits for the capture it starts (ms).
    int AnalyseCaptureWaitMs = 10000;
    // Set by Analyse right after its ResetAnalysis when no capture followed:
    // the page analysis it calls next finds nothing to reset.
    bool AnalysisJustReset = false;
    int GThreshold = 0;
    // The result panel: a class's values (SetAltResult with a class), a dot's.
    void ShowAltClass(PSortedDotList aAlternative);
    void SetDotResult(PDot aDot);
    double GetAltProzent(PSortedDotList aAlternative, double d, double &narea);
    // Enters the hole BiggestDot into the next free row. A full table, a
    // picture without a hole (BiggestDot nil or empty) and a loaded picture
    // already in the table (Picture: its digest) enter none.
    void SetHoleValues(const QByteArray &Picture = QByteArray());
    // Alternatives (F5) and the hand assembly of an FM result.
    void AlternativebtnClick();
    void Alternative1Click();
    void AlternativeCBoxChange();
    void AddAlternativebtnClick();
    void RemoveDotFMbtnClick();
    void FMResultOKClick();
    void AddtoStatistics1Click(); // F6
    // Tools > Statistics: shows the statistics window.
    void Statistics1Click();
    void ConnectStatistics();
    // Ink selectors of the 4Color page: a result label picks the channel, a
    // hue shape the cyan (0..2) or magenta (0..2) ink.
    void InkChannelClick(int Channel);
    void InkHueClick(bool Cyan, int Hue);
    // Hand-over to the report window's checks.
    void SetLaserCheck();
    void SetFocusTestCheck();
    void SetStainCheck();
    void SetPlateCheck();
    void SetMinDotCheck();
    // Connects the Analyse, result-panel and XML controls (called by the form).
    void ConnectAnalyseControls();
    // ---- print, PDF and help commands (main_Print) ----
    QAction *HelpVOZAZuzevWorkflowIntegration1 = nullptr;
    // Connects the print and PDF commands and the help items (called by the form).
    void BuildPrintCommands();
    void Print1Click();  // File > Print, the toolbar's Print
    void PDFbtnClick();  // the toolbar's PDF: the active page's PDF without the print window
    // The print window with the active page's items: shown, or only its PDF written.
    void PrintorPDF(bool onlypdf);
    void Help2Click();   // F1
    void HelpVOZAZuzev1Click();
    void HelpVOZAZuzevWorkflowIntegration1Click();
    void HelpMicroPerforation1Click();
    // Steps shared by the analyses and the panel.
    class AnalyseRestore;
    // The 4Color analysis's work images (the inks' separations, yellow,
    // magenta, cyan and key, black's own, and the smoothed copy of one),
    // kept from one Analyse to the next so that a frame of the same size
    // reuses their pixels.
    TBitmap ColorSeparated[4], ColorBlack, ColorWork;
    TPanelInputs PanelInputs() const;
    TAreaRule AreaRule(bool ForDot) const;
    void ApplyPanel(const TPanelTexts &t);
    TBitmap &AnalysisSource(); // bBild when InvTrans is set, else iBild
    void DrawResultClass(PSortedDotList c);
    void ClassShown();
    QString AlternativeText(PSortedDotList c, double area); // the class's line in the alternatives list
    // The class's line with its area as the result panel gives it (Rest: 100 minus the area whatever its polarity).
    QString AlternativeLineOf(PSortedDotList c, bool Rest);
    void FillAlternatives(bool SkipTinyPeriods, bool Rest);
    PSortedDotList NextFMCandidate();
    void ShowFMAssembly(PSortedDotList candidate);
    bool ReportWindowOpen() const;
    // Reports menu: the report window on its laser-check (F10), plate-check
    // (F11) or statistics page; a click on the report icon shows it again.
    void LaserCheckReport1Click();
    void Platecheckreport1Click();
    void ReportStatistic1Click();
    void ReportImgClick();
    void OpenReportWindow(QWidget *page);
    void ConnectReportOpeners();
    TReportPage ActiveReportPage() const;
    void ShowReportWindow();
    void ReportCheck(TReportCheck Check);

    // ---- work orders and statistics windows (main_Menus.cpp) ----
    // Tools, Tintorra: the work-order submission window (made with the
    // work-order browser on first use); Reports, Job Statistic (F7): the
    // shift log; Tools, Result Statistics: the statistics of the shown class.
    void Tintorra1Click();
    void JobStatistic1Click();
    void ResultStatistics1Click();
    void ConnectMenuOpeners();
    // The key of an item in a menu the window hides at times: the item answers
    // it while the menu is shown, a window shortcut (named name) while it is
    // hidden; never both, since two claims on one key leave both silent.
    void MenuKey(QAction *item, QMenu *menu, const QKeySequence &key, const char *name);

    // ---- offset-print window ----
    // Tools, Offset Special: the offset-print window over the 4Color page.
    void OffsetSpecial1Click();

    // ---- hot-folder result XML ----
    void XMLbtnClick(QObject *Sender = nullptr);
    // The lines of the active page's result file.
    QStringList ResultXmlLines();

    // ---- zoom, saved images, clipboard ----
    // Makes the zoom glyphs and the save dialog and connects this section's
    // buttons and menu items (called by the form).
    void BuildSaveImageControls();
    // The image the image popup acts on: below 5 the active page's image, 5
    // the mottle spectrum view.
    int Img2Save = 0;
    // Zoom button glyphs (32 x 32): 0 off, 1 and 2 the page zooms, 3 the Dot
    // Shape page's third size.
    QVector<QImage> SmallButtons;
    class TSaveDialog *SaveBmpDlg = nullptr;
    // Zoom button: the next of the three zoom states, then RedrawZoomed.
    void ZoombtnClick(QObject *Sender = nullptr);
    // The result box drawn into a picture that leaves the program, its top-left at (x, y).
    void DrawValues(TBitmap &abmp, int x, int y);
    // Save button and File > Save Bitmap: the page image as BMP, PNG or JPEG.
    void SavebtnClick(QObject *Sender = nullptr);
    // The popup's Save: the page image, or the spectrum view with its period.
    void SaveImageClick(QObject *Sender = nullptr);
    // Draws the captured image (or the spectrum view) again without marks.
    void RedrawImage1Click(QObject *Sender = nullptr);
    // The plain captured picture page 0..6 draws again (nullptr: none there).
    TBitmap *CapturedPicture(int page);
    // After the analysis is gone: a page that shows a picture drawn from it
    // shows its own captured picture again (the page shown), or none.
    void ShowCapturedPictures();
    // Copy commands: the page image with its result box as JPEG, result rows as text.
    void CopyImage1Click(QObject *Sender = nullptr);
    void CopyData1Click(QObject *Sender = nullptr);
    void CopyAllData1Click(QObject *Sender = nullptr);
    void CopyLine1Click(QObject *Sender = nullptr);
    void CopyImageClick(QObject *Sender = nullptr);
    // ---- zeroing and calibration ----
    // Zero button of the 4Color page: zeroes the print type to its paper.
    void ZeroPaperbtnClick(QObject *Sender = nullptr);
    // Zeroes the 4Color set-up for print-type Index (-1: the calibration
    // window). False when it ended on an error (nothing written then).
    bool ZeroPaper(int Index, QProgressBar *aProgressbar);
    // The camera and head as the zeroing of print-type Index uses them, its
    // tries shown on the 4Color page or in the calibration window.
    struct TZeroCamera ZeroingCamera(int Index, QProgressBar *aProgressbar);
    // Zero button of the STAIN type: exposure, gain and the zero image.
    void ZeroBtnClick(QObject *Sender = nullptr);
    // The factory entry (hidden item, Ctrl+Q): service log-in, serial number, calibration window.
    void FullCalibration1Click(QObject *Sender = nullptr);
    QAction *FullCalibration1 = nullptr;
    class QShortcut *FullCalibrationKey = nullptr;
    // Makes the hidden item and its shortcut and connects the zero buttons.
    void BuildZeroingCommands();

    // Stops the picture and switches the LEDs off while every window still
    // exists; the main block calls it before it frees any window.
    void ShutDownDevices();

    // ---- stain, sliders, mottle, relief gauge ----
    // Relief gauge page: the three gauge buttons (zero, thickness, relief), the
    // unit button, the thickness list and its statistics.
    QPushButton *ZeroMessuhrbtn = nullptr, *MeasSolid = nullptr, *DIReliefbtn = nullptr, *InchCmbtn = nullptr;
    TStringGrid *T100 = nullptr;
    QLabel *M100 = nullptr, *RG100 = nullptr, *SD100 = nullptr;
    void ZeroMessuhrbtnClick(QObject *Sender = nullptr);
    void MeasSolidClick(QObject *Sender = nullptr);
    void DIReliefbtnClick(QObject *Sender = nullptr);
    void InchCmbtnClick(QObject *Sender = nullptr);
    void SelvoTimerTimer();
    // The shared press rule of the three gauge buttons for mode 1..3.
    void GaugeButtonPress(int mode);
    int SelvoValuesUnit = 0;     // the unit the stored values and lists are in (RUnits' meaning)
    // The gauge zero in unit 0 (mm) or 1 (inch), whichever unit it is kept in.
    double SelvoZeroIn(int units) const;
    // Makes units (0 mm, 1 inch) the relief unit: every writer of RUnits goes
    // through here, and the stored values, the reading lists with their
    // statistics and the page's unit labels are converted with it.
    void ApplyReliefUnits(int units);
    // One gauge zero for the windows that read against it (the statistics'
    // gauge columns): one reading, kept as SelvoZero; the relief page's lists
    // stay, a live zeroing there ends. False when the gauge gave no reading.
    bool TakeGaugeZero();
    bool SelvoReading = false;   // a gauge reading is waiting for its reply
    unsigned SelvoGeneration = 0; // counts presses and unit changes; a reading across one is dropped
    bool SelvoRead = false;      // the running reading got a reply from the gauge since its start
    // A zero was read (by the page or TakeGaugeZero), and a thickness since
    // that zero: a thickness reading needs the one, a relief reading both.
    bool SelvoZeroTaken = false, SelvoSolidTaken = false;
    // Shows on each gauge button what its next press does; a press that
    // would start a reading without its zero or solid is not offered.
    void ShowGaugeButtons();
    // The statistics of a relief list in the page's unit (3 decimals in mm, 5 in inch).
    void ShowReliefStats(TStringGrid *list, QLabel *mean, QLabel *range, QLabel *deviation);
    // Adds the relief page's buttons and lists and connects them.
    void BuildReliefControls();
    // Adds this section's controls and menu items and connects its handlers (called by the form).
    void BuildMeasureControls();

    // Stain, image sliders, Accept, sharpened and edge-flag views.
    QPushButton *uebernehmen = nullptr; // Accept changes of the Dot Shape page
    QAction *ShowBasics1 = nullptr;
    void StainLevelbtnClick(QObject *Sender = nullptr);
    // The stain result's text for density D (4.5: the measure found no usable pixel).
    static QString StainText(double D);
    void TrBrBarChange(QObject *Sender = nullptr);
    void TRUebernehmenClick(QObject *Sender = nullptr);
    void uebernehmenClick(QObject *Sender = nullptr);
    void SharpbtnClick(QObject *Sender = nullptr);
    void ShowBasics1Click(QObject *Sender = nullptr);
    // The page the edge-flag view draws on: the page shown, when its picture
    // (iBild) has been analysed; -1 elsewhere (Dot Shape, relief), where the
    // view has nothing to draw and its menu item is disabled.
    int EdgeFlagPage() const;
    void DensTHbarChange(QObject *Sender = nullptr);
    void SuSTbxClick(QObject *Sender = nullptr);
    void QUELTLogoDblClick(QObject *Sender = nullptr);
    // The note of a plate-check type: a press on the lime status circle edits PLATETYPE<n>.txt.
    void TRBRShapeMouseDown();
    // Mottle panel: the period entry and its circle on the spectrum view.
    void PeriodeClick(QObject *Sender = nullptr);
    void PeriodeEditKeyPress(QObject *Sender = nullptr);
    // Automatic measurement (hidden Tools item without key): a capture and
    // Analyse on the Transmission page every cycle, one log line each.
    QAction *AutoMess1 = nullptr;
    QString AutoMessLogName;
    int AutoMessCaptureWaitMs = 10000;
    void AutoMessClick(QObject *Sender = nullptr);
    void Timer2Timer();

    // Mottle, graininess and colour views of the 4Color page.
    TImage *MottleImg = nullptr; // the spectrum view, 200 x 200
    TBitmap MottleImgPicture{200, 200};
    QLabel *MottleRes = nullptr, *MottleDensLabel = nullptr, *MottleDensRes = nullptr, *MottleHueLabel = nullptr,
           *MottleHueRes = nullptr, *OrientLabel = nullptr, *OrientRes = nullptr, *FreqCount = nullptr,
           *FreqCountRes = nullptr;
    QPushButton *ZoomFFTbt = nullptr, *MottleContrastbtn = nullptr;
    TTrackBar *FFTamplitude = nullptr;
    bool MottleContrastDisplay = false;
    TBitmap CartoonBild; // the 4Color page's contrast view
    int MottleCaptureWaitMs = 10000;
    // What the shown ISO figures were measured from (no square: none shown).
    TMottleIsoBasis MottleIso;
    // The spectrum the mottle's spectrum view shows, kept apart from the FFT buffer.
    TFFTSpectrum MottleSpectrum;
    // The ISO figures of MottleIso at the viewing distance of the bar into
    // the panel, Mottle2.bmp and Mottle3.bmp; returns the eye simulation.
    TBitmap ShowMottleIsoFigures();
    void BuildMottleControls();
    void MottlebtnClick(QObject *Sender = nullptr);
    void MottleContrastbtnClick(QObject *Sender = nullptr);
    void ShowEyeResClick(QObject *Sender = nullptr);
    void FFTamplitudeChange(QObject *Sender = nullptr);
    void ZoomFFTbtClick(QObject *Sender = nullptr);
    void MottleImgMouseDown(TMouseButton Button, int X, int Y);
    void MottleImgMouseMove(int X, int Y);
    void CMYKbtnClick(QObject *Sender = nullptr);
    void InvBWBtnClick(QObject *Sender = nullptr);
    // ---- mouse measuring, holes, line widths, focus ----
    // Drag state of the page images: press point, the outline of a dot drawn
    // by hand (press point first), the rectangle of the drag. On the Dot Shape
    // page ManPts holds the centres of the frozen diameters (ManPtsSize their radii).
    TPoint ManPts[33] = {};
    TRect Selection{0, 0, 0, 0};
    double AVLineWidth = 0; // widths (px) summed while averaging lines
    int AVLineWidthcount = 0;
    double Gll = 0, Glr = 0, Gll1 = 0, Glr1 = 0; // edge values of the last line measurement
    // The edge values (Gll, Glr, Gll1, Glr1) summed with the widths: a series
    // ends with their means, which Copy Line pairs with the mean width.
    double AVLineEdges[4] = {};
    // The measured hole handed to the hole table (its fsize is the hole's pixels).
    TDot HoleDot;
    // The hole a Ctrl click adds to: the hand-made class of the last hole
    // clicked and the table row it holds (-1: none). A new hole (a plain
    // press, a capture, a load) forgets it, so a class made later at its
    // address is never taken for it.
    PSortedDotList HoleClass = nullptr;
    int HoleClassRow = -1;
    bool HoleGoesOn = false; // the press was a Ctrl press on the current hole
    // Per row of the hole table: the picture a load entered it from (its
    // pixels' digest; empty for captures and clicks), so that loading the
    // same picture again enters no second row.
    QList<QByteArray> HoleRowPictures;
    void RewriteHoleRow(int pixels);
    // HoleSum, SUM, AVG and the count from the rows as they show.
    void ShowHoleSums();
    QPushButton *ClearHoleTable = nullptr, *SaveTable = nullptr;
    class TSaveDialog *SaveDialog1 = nullptr;
    // Glyphs of the mode buttons: Select idle/active, Line width idle/active, multi-line idle/active.
    QVector<QImage> MainbtnImgs;
    int GlyphOf(QPushButton *b) const; // the glyph a mode button shows (-1: none)
    // How long the line-width command waits for the capture it starts (ms).
    int LineWidthCaptureWaitMs = 10000;
    void BuildMouseControls();
    // True while the camera neither shows a live picture nor captures.
    bool MouseIdle() const;
    // Shared steps of every page image.
    void BeginMouseMeasure(TMouseButton Button, TShiftState Shift, int X, int Y, TCanvas &Canvas);
    void ShowMouseReadout(TShiftState Shift, int X, int Y, TCanvas &Canvas);
    void EndMouseMeasure(TMouseButton Button, TShiftState Shift, int X, int Y, TCanvas &Canvas);
    void DrawDiamLabel(TCanvas &Canvas, int X, int Y);
    void ClearDragState();
    void MouseLeavePage(TCanvas &Canvas);
    // A right press: an outline point during a drag, else the popup's page.
    void RightPress(TBitmap &Picture, TShiftState Shift, int X, int Y, int SavePage);
    // Frees the hand-made class; the shown class and picked dot with it.
    void FreeManualClass();
    // One line measured at image point a (a click) or between a and m (a drag).
    double MeasureLine(const TBitmap &Source, TPoint a, TPoint m, bool click, bool expert, bool centre);
    // A click in the line modes on page Page: near test by image x or control
    // x, the expert flag also while averaging, the centre flag always set.
    void LineModeClick(int Page, TCanvas &Canvas, bool nearByImageX, bool multiExpert, bool stripCentre);
    // A hand-drawn dot measured at the release (the page's canvas, image and page number).
    void MeasureHandDrawn(TCanvas &Canvas, int X, int Y, int Page);
    // The handler shape of the page images with mouse measuring; each page
    // hands in its image, picture and numbers. A press or release returns
    // whether it started or ended a left drag; a click whether the select
    // mode measures the hole under it (ManPtsCount below PointsBelow), which
    // SelectHoleAt does, false when no hand-made class is left.
    void PageMouseEnter();
    void PageMouseLeave(TBitmap &Picture);
    void PageMouseMove(TBitmap &Picture, TShiftState Shift, int X, int Y);
    bool PageMouseDown(TImage *Image, TBitmap &Picture, int SavePage, TMouseButton Button, TShiftState Shift, int X,
                       int Y);
    bool PageClick(TBitmap &Picture, int Page, bool nearByImageX, bool stripCentre, int PointsBelow);
    bool SelectHoleAt(TCanvas &Canvas, int Level, int Channel, bool Sust, bool IsPos);
    bool PageMouseUp(TBitmap &Picture, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImgTransMouseEnter();
    void ImgTransMouseLeave();
    void ImgTransMouseMove(TShiftState Shift, int X, int Y);
    void ImgTransMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImgTransClick();
    void ImgTransMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImgReflMouseEnter();
    void ImgReflMouseLeave();
    void ImgReflMouseMove(TShiftState Shift, int X, int Y);
    void ImgReflMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImgReflClick();
    void ImgReflMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void Img4ColorMouseEnter();
    void Img4ColorMouseLeave();
    void Img4ColorMouseMove(TShiftState Shift, int X, int Y);
    void Img4ColorMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void Img4ColorClick();
    void Img4ColorMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // Class editing by Ctrl (add) and Shift (remove) on page 0, 1 or 3.
    void EditResultClass(TShiftState Shift, TPoint p, int Page);
    void EditFMClass(TShiftState Shift, TPoint p);
    void EndStripMode(int Page);
    void ImgHoleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImgHoleClick();
    void ImgHoleMouseEnter();
    void ImgHoleMouseMove(TShiftState Shift, int X, int Y);
    void ImgHoleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImgQVDMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImgQVDClick();
    void ImgQVDMouseEnter();
    void ImgQVDMouseMove(TShiftState Shift, int X, int Y);
    void ImgQVDMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ClearHoleTableClick();
    void ClearHoleGrid(int r);
    void SaveTableClick();
    // Writes the hole table to FileName; false with the reason when it fails.
    bool SaveHoleTable(const QString &FileName, QString *Error = nullptr);
    bool HoleXLSCell(int ACol, int ARow, QString &Text, QColor &Color, double &Number);
    void DelLastHoleClick();
    void PercDotClick();
    void PercEditKeyPress(int Key);
    void LineWidthBtnClick();
    void CalcMultiLinebtnClick();
    void CalcManbtnClick();
    void LcmEditKeyPress(int Key);
    // The fixed period at the scale in force (CurPixelPerInch).
    double FixedPeriod() const;
    // Before an analysis of iBild: the scale and shutter its tags carry in
    // force (a step between, a Preview or a Dot Shape picture, may have left
    // the camera's scale or another picture's shutter) and GScreenRuling
    // brought to that scale.
    void PictureTagsInForce();
    void FokustestbtnClick();
    // The last focus test: accepted lines (centre column, width px), the best
    // line and the focus range (-1: none).
    std::vector<double> FocusCentres, FocusWidths;
    int FocusBest = -1, FocusLo = -1, FocusHi = -1;
    void SetGlyph(QPushButton *b, int image);
    void PreparePage(MessModes mode);
    void CommonModeSteps();
    void ManualResult();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void moveEvent(QMoveEvent *e) override;

private:
    void BuildForm();
    void BuildMenus();
    void BuildHeader(QWidget *parent);
    void BuildLeftPanels(QWidget *parent);
    void BuildResultPanel(QWidget *parent);
    void BuildPages();
    void BuildReliefPage();
    void CreateBrandImages();
    void CreateStatusPanels(); // head and gauge
    void LoadOptionalPictures();
    void LoadPlateTypeHint();
    void StorePlacement();
    void RestorePlacement();
    // Reads the head's serial number and offers the device chooser while it
    // differs from the INI's.
    void CheckHeadSerialNo();
    // The page switch's own part of the page blocks.
    void ApplyPageSetup(const TPageSetup &setup);
    TPageInputs PageInputs(TPageKind kind) const;
    bool pageSwitchQuiet_ = false; // code is setting the page
    // The plate-type set-up moves the brightness controls itself: what it
    // sets there is no choice of the operator's to remember.
    bool plateSetupRunning_ = false;
    // A loaded picture's brightness on the bars (BRReflBar, BR3DTrack) is
    // shown, never stored or sent; the positions the operator had come back
    // when the camera is used again (the live picture, a capture).
    bool pictureBrightnessShown_ = false;
    std::optional<int> operatorBrRefl_, operatorBr3D_;
    void ShowPictureBrightness(bool threeD, int position);
    void TakeBackOperatorBrightness();
    // The settings command sets the page up again: the results shown stay.
    bool settingsReapply_ = false;
    int operatorTab_ = -1;         // the tab the operator clicked
    bool closeRunning_ = false;    // inside the window's close
    bool closeWaiting_ = false;    // a close is waiting for the camera
    bool closeAfterStart_ = false; // a close came during start-up's waits
    bool devicesDown_ = false;
};

extern TFrmMain *FrmMain;
