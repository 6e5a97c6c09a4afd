// TFrmMain: the main measuring window. Its methods live in several main_*.cpp
// files by concern: the form and its controls (main_Form), creation, first
// activation, placement and shut-down (main_Life, main_Activate), the
// measuring pages (main_Pages), captions, units and plate-type lists
// (main_Language), the head link (main_Device), capture and display. What the
// pages decide without widgets is in main_PageTable.h.
#pragma once
#include "Analyze_Model.h"
#include "Graphics.h"
#include "ImageControl.h"
#include "main_PageTable.h"

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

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
class TMotionDetect_bmp;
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

class TFrmMain : public QMainWindow {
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
    double UCValues[4] = {0, 0, 0, 0};
    double UCMean = 0;
    uint32_t Fusstime = 0;
    bool isqrCode = false, invQRcode = false;
    int ManPtsCount = 0;
    TMotionDetect_bmp *Motion = nullptr;
    bool InitMotion = false;

    // Customised plate types per page (Transmission, Reflection, Dot Shape, 4Color).
    TPlateTypeList CTRPlateTypes{}, CREFPlateTypes{}, CDSPlateTypes{}, CDPPlateTypes{};
    int CTRPlateTypesCount = 0, CREFPlateTypesCount = 0, CDSPlateTypesCount = 0, CDPPlateTypesCount = 0;

    // ---- working bitmaps ----
    TBitmap PrevBild, iBild, rBild, mBild, bBild, bRGBBild;
    TBitmap ibild3D, rBild3D, Prev3D, DSBild3D, FFTBild;
    // The bitmap last drawn on each page (not owned), its redraw source.
    TBitmap *LastBmp[7] = {};

    // Brand pictures: logos (144 x 73) and banners, indexed by brand 0..6.
    QVector<QImage> LogoImgs;
    QVector<QImage> GradientImgs;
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
           *BRLabel = nullptr, *ContrastLabel = nullptr, *EdgeSharpLabel = nullptr, *BRImg = nullptr,
           *ContImg = nullptr, *TRBRShape = nullptr, *Label6 = nullptr;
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
    QLabel *MottleImg = nullptr, *MottleLabel = nullptr, *Periode = nullptr, *DistanceLabel = nullptr;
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
    // Set by the main block on the built-in device: lays the new page's sample
    // and flap before the page switch reads the flap.
    std::function<void(TPageKind kind)> LaySample;
    // Makes aPage the active page without running the page switch.
    void SetActivePage(QWidget *aPage);
    void CenterSB(QScrollArea *aBox);
    void TopSB(QScrollArea *aBox);
    void LockScreenRulingImgClick(QObject *Sender = nullptr);
    void DrawScreeningType();
    // Clears the result panel (aAlternative null) or shows a class.
    void SetAltResult(PSortedDotList aAlternative);
    QString FixedRulingText() const;

    // ---- captions, plate types, units ----
    void SetBrand();
    void SetLanguage();
    void SetPlateTypes(QComboBox *D2Box, QComboBox *D3Box);
    void SetUnitsText();
    void Settings1Click();

    // ---- declared for the set-up code; their own work fills them ----
    void PlateTypeTransChange(QObject *Sender = nullptr);
    void RedrawZoomed();
    bool Load3DRef(const QString &refname);
    void LoadIndexRefList();
    void SelvotabShow();
    void motionGetImage(TBitmap &bmp);
    void DistancebarChange(QObject *Sender = nullptr);
    void LoadCustomizedPT();
    void SaveCustomizedPT();
    void About1Click();
    void Maximize1Click();

    // ---- head and gauge ----
    // Device, Select Device: copies a chosen device INI file over the program
    // INI (backup first) and repeats the first activation.
    void ConnectClick();
    // StatusBar1 panels: 7 messages, 8 head connection, 9 handle usage, 10 flap
    // symbol, 11 the side-view HDRC series.
    static constexpr int StatusPanelCount = 12;
    QLabel *StatusPanels[StatusPanelCount] = {};
    void SetStatusPanel(int i, const QString &text);
    QString StatusPanel(int i) const;

    // ---- display: page images, markers, rulers ----
    // Shows a bitmap on page 0..6 with the page's zoom, the logo and the scale bar.
    void DrawImg(TBitmap &abmp, int Page);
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
    void SetBRSpin();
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
    QImage LiveDisplay; // the last live picture in the screen's format
    // Connects the Preview button and menu items and puts the motion check on the pump's clock.
    void ConnectPreview();
    void DotShapeLiveView(TBitmap &abmp);
    void CalibLiveView(TBitmap &abmp);
    void ShowLivePicture(QLabel *image, const TBitmap &picture);
    // placeholder until the relief page lands
    void ZeroMessuhrbtnClick(QObject *Sender = nullptr);

    // ---- capture ----
    void CaptureImage(int Count, int von);
    bool Capturing = false;
    int CapIndex = 0;
    // The shutter list of the last HDRC set.
    int scam[19] = {};
    // Capture tags: shutter index and gain; 4Color channel flags and channel.
    uint8_t g_scs = 0, g_gain = 0, THr = 0, THg = 0, Thb = 0, MyColor = 0;
    // The Ctrl key as read at the last Capture click; the completion uses it.
    bool CaptureCtrl = false;
    // Reads the Ctrl key at a click (tests set it).
    static std::function<bool()> CtrlKeyHook;
    void CapturebtnClick(QObject *Sender = nullptr);
    void Capture1Click(QObject *Sender = nullptr);
    void DoCapture(int Index);
    void StartCaptureDens(int ashutter, int again, int ImgCount);
    void StartCaptureQRTrans(int ashutter, int again);
    void StartCaptureShape(int ashutter, int again, int ImgCount, int aInc);
    void StartCaptureHDRC(int again, int ImgCount, const int *list);
    void StartCaptureMean(int n, int shutter, int gain, int power);
    void StartCaptureEPDM(int Shutter, int Gain, int LEDoffset);
    void StartCaptureMetalPlate();
    void StartCaptureMetalTRPlate(int shutter, int gain, const QString &Ledpower);
    void StartCapture3DTopView();
    void CaptureMetalPlate();
    // The inputs of the page's recipe, from the controls and settings.
    struct TRecipeInputs RecipeInputs(TPageKind kind, int Index) const;
    // Writes the recipe's entries into the preview host and starts the series.
    void RunRecipe(const struct TCaptureRecipe &r);
    void ConnectCaptureCommands();
    void RedrawMVActivePanel();
    // The Morvane page's panels: the active one and which are measured.
    int MVActivePanel = 0;
    bool MVMeasured[6] = {};
    TBitmap MVLineH, MVLineV;

    // ---- RGB series, QR read, calibration entry, stored images ----
    // Makes the reader, the QR panel's capture button, the scale caption and
    // the picture dialog, and connects this section's commands.
    void BuildQRLoadControls();
    class TBarcodeReader *FObr1 = nullptr; // owned
    QPushButton *QRCodeTestbtn = nullptr;  // right button of the QR panel
    QLabel *ImgInfo = nullptr;             // scale of the loaded image
    class TOpenDialog *LoadBMPDlg = nullptr;
    QString ScannedCodeText; // the decoded texts of the last read, one line each
    // The six-frame sequential RGB series of the 4Color page.
    void StartCaptureRGB();
    void QRCodeTestbtnClick(QObject *Sender = nullptr);
    void QRCodeCapture();
    // Reads frame i of the last QR series; True when the reader found a code.
    bool TestQRCode(int i, TRect aRect, bool inv);
    void TestQRCodebtnClick(QObject *Sender = nullptr);
    void FObr1BarcodeDetected(TBarcodeReader *Sender);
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
    int GThreshold = 0;
    // The result panel: a class's values (SetAltResult with a class), a dot's.
    void ShowAltClass(PSortedDotList aAlternative);
    void SetDotResult(PDot aDot);
    double GetAltProzent(PSortedDotList aAlternative, double d, double &narea);
    double GetDotProzent(PDot aDot, double &narea);
    void SetHoleValues();
    // Alternatives (F5) and the hand assembly of an FM result.
    void AlternativebtnClick();
    void Alternative1Click();
    void AlternativeCBoxChange();
    void AddAlternativebtnClick();
    void RemoveDotFMbtnClick();
    void FMResultOKClick();
    void AddtoStatistics1Click(); // F6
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
    // Steps shared by the analyses and the panel.
    class AnalyseRestore;
    TPanelInputs PanelInputs() const;
    TAreaRule AreaRule(bool ForDot) const;
    void ApplyPanel(const TPanelTexts &t);
    TBitmap &AnalysisSource(); // bBild when InvTrans is set, else iBild
    void DrawResultClass(PSortedDotList c);
    void ClassShown();
    void AddAlternative(PSortedDotList c, double area);
    void FillAlternatives(bool PositiveRest, bool Rest);
    PSortedDotList NextFMCandidate();
    void ShowFMAssembly(PSortedDotList candidate);
    bool ReportWindowOpen() const;
    TReportPage ActiveReportPage() const;
    void ShowReportWindow();
    void ReportCheck(TReportCheck Check);

    // ---- hot-folder result XML ----
    void XMLbtnClick(QObject *Sender = nullptr);
    // The lines of the active page's result file.
    QStringList ResultXmlLines();

    // ---- zeroing and calibration ----
    // Zero button of the 4Color page: zeroes the print type to its paper.
    void ZeroPaperbtnClick(QObject *Sender = nullptr);
    // Zeroes the 4Color set-up for print-type Index (-1: the calibration
    // window). False when it ended on an error (nothing written then).
    bool ZeroPaper(int Index, QProgressBar *aProgressbar);
    // The power search of one LED colour and its two reference frames (in
    // iBild, blended); returns the power found. Lost is set when a frame did
    // not come (the result is then no power).
    int ZeroChannel(int mask, int power, int shutter, int gain, int channel, int &Brightness, int &Deviation,
                    int Index, QProgressBar *aProgressbar, bool &Lost);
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
    int operatorTab_ = -1;         // the tab the operator clicked
    bool closeWaiting_ = false;    // a close is waiting for the camera
    bool closeAfterStart_ = false; // a close came during start-up's waits
    bool devicesDown_ = false;
};

extern TFrmMain *FrmMain;
