// TFrmSettings: the settings dialog. It lives from start-up to exit; other
// windows read its controls as shared settings. Its check boxes are filled
// when it is created, its folders by LoadDefaults at the main window's first
// activation.
#pragma once
#include "Analyze_Model.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <utility>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TMemo;
class TRadioGroup;
class TSpinEdit;
class TTrackBar;
class QListWidget;
class QRadioButton;
class QTimer;
class TCompanionLink;
namespace ini {
struct IniText;
}

class TFrmSettings : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSettings(QWidget *parent = nullptr);
    ~TFrmSettings() override;

    QTabWidget *PageControl1 = nullptr;
    QWidget *Languagetab = nullptr, *AdditionalTab = nullptr, *XMLPage = nullptr, *TintorraPage = nullptr;
    TRadioGroup *LangFiles = nullptr;       // one item per language file
    TRadioGroup *Screenrulinggrp = nullptr; // units choice 0/1/2
    TRadioGroup *DecPtgrp = nullptr;        // "0.00", "0.0"
    QCheckBox *ExpertMode = nullptr, *Full3DPreview = nullptr, *DefaultWindow = nullptr, *QRCodebx = nullptr;
    QLineEdit *XMLHotFolderInput = nullptr, *XMLHotFolderOutput = nullptr;
    TMemo *XMLMemo = nullptr; // the buffer of every XML text the program writes
    QPushButton *okbtn = nullptr;

    void FormCreate();
    void LoadDefaults();
    void SetLanguage();
    void LangFilesClick();
    void okbtnClick();

    // ---- the dialog's tabs and controls ----
    QLabel *GradientImg = nullptr, *QUELTLogo = nullptr;
    QWidget *HeaderPanel = nullptr;
    QWidget *Printtab = nullptr, *VOZAZUzevpage = nullptr, *KAVR3HR = nullptr, *Softwarepage = nullptr;
    // Additional
    TRadioGroup *MottleGrp = nullptr;
    QCheckBox *MotionCheckbx = nullptr, *UseWhiteLED = nullptr, *AutoStain = nullptr, *UseZeroBx = nullptr,
              *UsePrintZeroBx = nullptr;
    TTrackBar *FMSize = nullptr, *LineLength = nullptr, *ImgSharpnessbar = nullptr;
    QLabel *FMSizeLabel = nullptr, *LineLengthLabel = nullptr, *Label3 = nullptr, *Label6 = nullptr,
           *ImgContrastLabel = nullptr, *DS10Label = nullptr, *DS30Label = nullptr, *DS60Label = nullptr;
    QGroupBox *DSXbx = nullptr;
    TSpinEdit *Spin10 = nullptr, *Spin30 = nullptr, *Spin60 = nullptr;
    // Print
    QLabel *LogoImg = nullptr, *EnterTextLabel = nullptr, *LoadLogolabel = nullptr;
    QImage LogoPicture; // the print logo LogoImg shows
    QPushButton *Img1Openbtn = nullptr;
    QLineEdit *MaskEdit1 = nullptr, *MaskEdit2 = nullptr, *MaskEdit3 = nullptr, *MaskEdit4 = nullptr,
              *MaskEdit5 = nullptr;
    // ORBEN+
    QRadioButton *QRCodeBW = nullptr, *QRCodeWB = nullptr;
    QLineEdit *VOZAZuzevPath = nullptr, *StatPathEdit = nullptr;
    QPushButton *SelDirBtn = nullptr, *SelStatDirBtn = nullptr;
    QCheckBox *UseVOZAZuzevPath = nullptr, *PreviewReport = nullptr, *UsePDFCompr = nullptr, *XMLBox = nullptr,
              *XMLOutputbx = nullptr, *PDFOutputbx = nullptr, *PDFShowOutputbx = nullptr;
    TSpinEdit *Use3Patches = nullptr, *JRNumber = nullptr, *JR3DNum = nullptr, *THNumber = nullptr;
    TRadioGroup *emptyop = nullptr;
    QGroupBox *PDFReportGrp = nullptr, *JobStatGrp = nullptr, *StatisticGrp = nullptr, *CPTGroup = nullptr;
    QLabel *PatchesLabel = nullptr, *NumPatchLabel = nullptr, *NumSelvoLabel = nullptr, *JobStatisticsPath = nullptr,
           *TRLabel = nullptr, *Reflabel = nullptr, *DotShapeLabel = nullptr, *PrintLabel = nullptr;
    // The customised plate-type lists of the Transmission, Reflection, Dot
    // Shape and 4Color pages, each with "+", "-" and its XML export and import.
    QListWidget *CTrPlateTypes = nullptr, *CRefPlateTypes = nullptr, *CDSPlateTypes = nullptr, *CPrintTypes = nullptr;
    QPushButton *TRPlusbtn = nullptr, *TRMinusbtn = nullptr, *REFPlusbtn = nullptr, *REFMinusbtn = nullptr,
                *D3Plusbtn = nullptr, *D3Minusbtn = nullptr, *PrintPlusbtn = nullptr, *PrintMinusbtn = nullptr;
    QPushButton *TRPlatetypeXMLbtn = nullptr, *REFPlateTypeXMLbtn = nullptr, *D3PlateTypeXMLbtn = nullptr,
                *PrintPlateTypeXMLbtn = nullptr, *TRImportXMLbtn = nullptr, *REFImportXMLbtn = nullptr,
                *D3ImportXMLbtn = nullptr, *PrintImportXMLbtn = nullptr;
    // Software
    QCheckBox *DotPageActive = nullptr, *SeriesPageActive = nullptr, *JobPageActive = nullptr,
              *LinePageActive = nullptr, *ReliefPageActive = nullptr, *Footpanel = nullptr;
    TSpinEdit *HDRCImgCountEdit = nullptr;
    // Tintorra: the work-order token is shown masked.
    QLineEdit *UrlEdit = nullptr, *TokenEdit = nullptr;
    // XML File Output
    QPushButton *XMLHotFolderInBtn = nullptr, *XMLHotFolderOutBtn = nullptr;
    QLabel *InputHF = nullptr, *OutputHF = nullptr, *LastXMLTitle = nullptr;

    void FormActivate();
    void SetCPTypes();
    void EmptyOPClick();
    void ExpertModeClick();
    void QRCodebxClick();
    void Full3DPreviewClick();
    void FMSizeChange();
    void LineLengthChange();
    void ImgSharpnessbarChange();
    void Img1OpenbtnClick();
    // The folder buttons: 0 report path, 1 statistics path, 2 input, 3 output hot folder.
    void SelectFolderClick(int which);
    // Enter in VOZAZuzevPath (0) or StatPathEdit (1): creates the folder and stores it.
    void PathEditEnter(int which);
    // "+" and "-" of customised list 0..3 (Transmission, Reflection, Dot Shape, 4Color).
    // True when the type was stored; a refusal says why (a cancelled name says nothing).
    bool AddCustomPlateType(int list);
    void RemoveCustomPlateType(int list);
    // The list box of customised list 0..3.
    QListWidget *CustomListBox(int list) const;
    // The stored settings back in the controls (the dialog closed by its frame).
    void RestoreStoredSettings();
    // What belongs to the device in the controls: the Additional tab's check
    // boxes and choices as the INI holds them, the brand's pictures. Run after
    // a device change, before the first activation repeats.
    void LoadDeviceSettings();
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

public:

    // ---- companion program link (KAVR3HR tab) ----
    // Builds the KAVR3HR tab's controls and connects them.
    void BuildCompanionTab(QWidget *tab);
    QLineEdit *IPAddressEdit = nullptr;    // HOST
    QLabel *IPAddressLabel = nullptr;      // own address after the TCP test
    TRadioGroup *ImgExchangeGrp = nullptr; // IMGEXCHANGE: 0 "TCPIP", 1 "Path"
    QRadioButton *Flash = nullptr;         // checked while connected
    TMemo *TCPIPReceive = nullptr;         // every line received; the last is the latest answer
    QLabel *TCPIPImage = nullptr;          // the last picture received
    QPushButton *TCPIPConnectbtn = nullptr, *Disconnect = nullptr, *TCPIPTest = nullptr, *SendID = nullptr,
                *KAVR3HRbtn = nullptr, *KAVR3HRObtn = nullptr, *GetGraphbtn = nullptr, *GetKAVRHRImgbtn = nullptr;
    QTimer *TCPIPTimer = nullptr;          // the 500 ms poll, on while connected
    TCompanionLink *IdTCPClient1 = nullptr;
    bool KAVR3HRImgReady = false;          // an answer arrived since the last request
    // Fills the tab's host and exchange controls from the INI.
    void LoadCompanionDefaults();
    void TCPIPConnectbtnClick();
    void DisconnectClick();
    void TCPIPTestClick();
    void SendIDClick();
    void KAVR3HRbtnClick();
    void KAVR3HRObtnClick();
    void GetGraphbtnClick();
    void GetKAVRHRImgbtnClick();
    void ImgExchangeGrpClick();
    void FlashClick();
    void TCPIPTimerTimer();
    // Runs the poll when 500 ms of the pump's clock have passed since the
    // last one, so waits on a fake clock see the answers too.
    void CompanionPollDue();
    // Asks the companion for a picture (0), a measurement (1) or a graph (2)
    // and waits for the answer; connects and disconnects around it.
    bool GetKAVR3HRImg(int version);
    // Asks for the measured data; the DATA line is then the memo's last line.
    bool GetKAVR3HRData();
    // Sends the request of a version in the form IMGEXCHANGE chooses.
    void SendCompanionRequest(int version);
    // Loads a picture file into TCPIPImage; false (error shown) when it cannot be read.
    bool ShowCompanionPicture(const QString &path);
    uint32_t lastCompanionPoll = 0;
    bool loadingCompanion = false; // the INI fills the controls: nothing to write back

    // ---- plate-type XML export and import ----
    // Connects the eight plate-type XML buttons once the dialog made them.
    void ConnectPlateTypeXmlButtons();
    // Exports the type selected in the list box of mode 0..3 into the output hot folder.
    void ExportXMLPlateType(int Mode);
    // The import button of mode 0..3: the interactive import, the lists saved when one changed.
    void ImportXMLPlateTypeClick(int Mode);
    // Reads aDir + the mode's prefix + Name + ".xml" into aPType; False when
    // the file is missing or unreadable, has no PLATETYPE or another page.
    bool UpdatePlateTypesXML(int Mode, int aGain, const QString &aDir, const QString &Name, TPlatetype &aPType);
    // Adds aPType or, after a question, replaces the type of that name: the
    // index, -1 when nothing changed, -2 when the list is full.
    int UpdatePlateTypeListXML(TPlateTypeList &PlateList, int &PCount, TPlatetype &aPType);
    // Lets the operator choose a file of the mode in the input hot folder and
    // puts its type into the list: UpdatePlateTypeListXML's result, or -1.
    int ImportXMLPlateType(int Mode, int aGain, TPlateTypeList &PlateList, int &PCount);
    // The main window's customised list of mode 0..3 and its count (nulls for another mode).
    static std::pair<TPlateTypeList *, int *> CustomList(int Mode);
    // Reads one chosen file; malformed content and unusable names are shown as errors.
    bool ReadPlateTypeFile(int Mode, int aGain, const QString &path, TPlatetype &aPType);

private:
    QString IniFile() const;
    QString HomeDir() const;
    void BuildAdditionalTab();
    void BuildPrintTab();
    void BuildOrbenTab();
    void BuildSoftwareTab();
    void BuildXmlTab();
    void BuildPlateTypeLists(QWidget *parent, class QGridLayout *grid, int row);
    void ConnectAtOnce();
    void DrawBrand();
    void LoadCheckBoxes();
    void ApplyExpertVisibility();
    void ProtectTokenIni();
    void LoadPrintText();
    // The program folder's logo.bmp as the print logo; false when there is none to read.
    bool LoadLogoFile();
    void LoadOkSettings();
    void ShowOkSettings();
    // What the dialog held when it was shown, restored when its frame closes
    // it. OK stores the sharpness and the depths only when they were changed
    // since (a dialog never shown stores them as they stand).
    struct TShown {
        bool Valid = false;
        int Units = -1;
        QString Language;
        double FMX = 0, FMY = 0, ImgSharpness = 0;
        int SharpnessPosition = 0;
        int Depths[3] = {0, 0, 0};
    } shown_;
    // The folder fields OK stores only when changed (the hot folders, the
    // folder for report copies), with their keys.
    std::array<std::pair<QLineEdit *, const ini::IniText *>, 3> Folders() const;
    // Marks a folder that cannot be reached now (it stays set).
    static void ShowFolderReach(QLineEdit *edit);
};

extern TFrmSettings *FrmSettings;
