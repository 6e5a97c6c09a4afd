// TFrmReports: the report window. It collects the results of a laser check
// and of a plate check, each beside its material's targets and a verdict
// icon, and starts every measurement from the panel that will receive it.
// Its methods live in several files by concern: the form, its texts and its
// life (Reports.cpp), the pushed results, clearing and the job picture
// (Reports_Push), the materials and verdicts (Reports_Verdicts), measuring
// from the panels, the QR selection and the relief group (Reports_Measure).
// What it decides without widgets is in Reports_Logic.h.
#pragma once
#include "Graphics.h"
#include "ImageControl.h"
#include "ReportChecks.h"
#include "Reports_HistoryLogic.h"
#include "Reports_Logic.h"
#include "Reports_Material.h"
#include "Reports_Standards.h"
#include "Runtime.h"
#include "WindowRules.h"

#include <QDate>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QChartView;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TReportPicture;

// A picture of the window: the bitmap it shows, scaled to the control.
class TReportPicture : public TImage {
    Q_OBJECT
public:
    TReportPicture(QWidget *parent, const char *name, int w, int h);
    TBitmap Picture;
    // Shows Picture again after it changed.
    void Refresh();
};

class TFrmReports : public QWidget {
    Q_OBJECT
public:
    explicit TFrmReports(QWidget *parent = nullptr);
    ~TFrmReports() override;

    // ---- fields ----
    QWidget *tabpage = nullptr;   // the main window's page the plate check measures on
    bool PrintWT = false;         // the PDF being made carries the verdict icon
    uint8_t CheckTol[10] = {};    // verdict bytes (bit 1 within, 2 at, 4 outside)
    int ispix = 0;                // the panel the next pushed result goes to
    double DepthRef = 0, SolidRef = 0; // dial-gauge zero and solid readings
    int use3patches = 0;
    bool usePDFCompr = true;
    TBitmap MyJobImg, PLinImg, VLinImg, TLinImg, LLinImg, LMinDotImg, PPlatestr, PPlateGraph;

    // ---- header ----
    QWidget *GradientPanel = nullptr;
    QLabel *GradientImg = nullptr, *QUELTLogo = nullptr;
    QPushButton *Clearbtn = nullptr, *QRCodebtn = nullptr, *PDFbtn = nullptr, *PDFInternbtn = nullptr,
                *Excelbtn = nullptr, *exitbtn = nullptr;
    // Why the last click did nothing (empty and hidden otherwise).
    QLabel *StatusText = nullptr;

    // ---- pages ----
    QTabWidget *Reportspages = nullptr;
    QWidget *LaserCheck = nullptr, *PlateCheck = nullptr, *StatTab = nullptr, *DataTAb = nullptr;

    // Laser check.
    QGroupBox *LaserPower = nullptr, *LaserLinearity = nullptr, *LaserMinDotGrp = nullptr, *LaserFocusGrp = nullptr,
              *KAVR3HRImport = nullptr;
    TReportPicture *StainImg = nullptr, *Patch50Img = nullptr, *LaserMinDotImg = nullptr, *FocusTestImg = nullptr,
                   *LaserWSIImg = nullptr;
    QLineEdit *StainRes = nullptr;
    QLabel *DotAreaResult = nullptr, *LcmResult = nullptr, *MinDotAreaResult = nullptr, *MinDotLLcm = nullptr,
           *ResFocusLine = nullptr, *WSIAreaResult = nullptr, *WSILLcm = nullptr;
    QLabel *LStainRef = nullptr, *LDotRef = nullptr, *LLcmRef = nullptr, *LMinDotRef = nullptr,
           *LMinScreenRef = nullptr;
    TReportPicture *LStainOTImg = nullptr, *LDotOTImg = nullptr, *LScreenOTImg = nullptr, *LMinOTImg = nullptr,
                   *LMinOTLLImg = nullptr;
    QLabel *Staintime = nullptr, *StainPlateTypeLabel = nullptr, *Lintime = nullptr, *Patch50PlateTypeLabel = nullptr,
           *LMinDotTime = nullptr, *LMinDotType = nullptr, *FocusTestTime = nullptr, *FocusPlateTypeLabel = nullptr,
           *LWSITime = nullptr;
    QLabel *StainLabel = nullptr, *DotAreaLabel = nullptr, *ScreenRulingLabel = nullptr, *MinDotAreaLabel = nullptr,
           *ScreenRulingMinDot = nullptr, *FocusLineLabel = nullptr, *WSIDotAreaLabel = nullptr,
           *ScreenRulingWSI = nullptr;
    QComboBox *MaterialCombo = nullptr;
    QLabel *MaterialLabel = nullptr, *DeviceLabel = nullptr, *WattLabel = nullptr, *RPMLabel = nullptr,
           *MoreInfo = nullptr;
    QLineEdit *DeviceEdit = nullptr, *WattEdit = nullptr, *RPMEdit = nullptr;
    QPlainTextEdit *MoreInfoMemo = nullptr;

    // Plate check.
    QGroupBox *DotLoss = nullptr, *VDotLoss = nullptr, *TDotLoss = nullptr, *MinDot = nullptr;
    TReportPicture *DotLossImg = nullptr, *VDotLossImg = nullptr, *TDotLossImg = nullptr, *MinDotRef = nullptr,
                   *MinDotLeft = nullptr;
    QLabel *DLDotAreaRes = nullptr, *DLLCMRes = nullptr, *DotDiamRes = nullptr, *VDLAreaRes = nullptr,
           *VDLLCMRes = nullptr, *VDotDiamRes = nullptr, *TDLAreaRes = nullptr, *TDLLCMRes = nullptr,
           *TDotDiamRes = nullptr, *DotStructureIndex = nullptr;
    QLabel *DARef = nullptr, *LCMRef = nullptr, *DANRef = nullptr, *VDARef = nullptr, *VLCMRef = nullptr,
           *DAVRef = nullptr, *TDARef = nullptr, *DATRef = nullptr, *DotStructureIndexRef = nullptr, *DSRef = nullptr;
    TReportPicture *DotOTImg = nullptr, *ScreenOTImg = nullptr, *DotVImg = nullptr, *DotTImg = nullptr;
    QLabel *DLTime = nullptr, *DLType = nullptr, *VDLTime = nullptr, *VDLType = nullptr, *TDLTime = nullptr,
           *TDLType = nullptr, *DSTime = nullptr, *DSType = nullptr;
    QLabel *DotAreaShadowlabel = nullptr, *LcmShadowLabel = nullptr, *DotDiamLabel = nullptr, *VDotAreaLabel = nullptr,
           *VLcmLabel = nullptr, *VDotDiamlabel = nullptr, *TDotAreaLabel = nullptr, *TLcmLabel = nullptr,
           *TDotDiamLabel = nullptr, *DotStructureIndexLabel = nullptr;
    QPushButton *KVRHRVbtn = nullptr, *KAVRHRTPbtn = nullptr, *KAVRHRGetStructure = nullptr;
    QLabel *StructureLabel = nullptr;
    TReportPicture *StructImg = nullptr, *struktprofilimg = nullptr;
    QLineEdit *StructureEdit = nullptr;
    // Relief group.
    QGroupBox *ReliefDepthGrp = nullptr;
    QWidget *Panel1 = nullptr;
    QPushButton *ZeroMessuhrbtn = nullptr, *MeasSolid = nullptr, *DIReliefbtn = nullptr, *Mess50 = nullptr,
                *DITobtn = nullptr;
    QLabel *SolidLabel = nullptr, *D50Label = nullptr, *TOLabel = nullptr, *ReliefDepthLabel = nullptr,
           *Trocknunglabel = nullptr;
    QLineEdit *P100_Edit = nullptr, *P50_Edit = nullptr, *TO_Edit = nullptr, *ReliefdepthEdit = nullptr;
    QLabel *RL100 = nullptr, *RL50 = nullptr, *RLTO = nullptr, *RLRelief = nullptr;
    // Job fields.
    QComboBox *MaterialCombo2 = nullptr;
    QLabel *Materiallabel2 = nullptr, *JobIDLabel = nullptr, *FarbauszugLabel = nullptr, *DeviceLabel2 = nullptr,
           *MoreInfo2 = nullptr;
    QLineEdit *JobIDEdit = nullptr, *FarbauszugEdit = nullptr, *DeviceEdit2 = nullptr;
    QRadioButton *Antriebsseite = nullptr, *Bedienerseite = nullptr;
    QPlainTextEdit *MoreInfoMemo2 = nullptr;
    QPushButton *AddJobImg = nullptr, *DelJobImg = nullptr;

    // Statistics and Data pages: the history filter, chart and grid
    // (Reports_History.cpp).
    class TRadioGroup *CheckType = nullptr;
    QComboBox *SMaterialList = nullptr;
    QLabel *StatMaterialLabel = nullptr, *StatJobIDLabel = nullptr, *Fnamelabel = nullptr;
    QPushButton *Drawbtn = nullptr;
    QCheckBox *NLaserCheck = nullptr;
    QLineEdit *SJobID = nullptr;
    QLabel *Label16 = nullptr, *Label17 = nullptr; // "From:", "To:"
    QDateTimeEdit *FromDT = nullptr, *ToDT = nullptr;
    QChartView *Chart1 = nullptr;
    QLineSeries *Series1 = nullptr, *Series2 = nullptr, *Series3 = nullptr, *Series4 = nullptr,
                      *Series5 = nullptr;
    class THistoryGrid *ChartGrid = nullptr;
    // The highlighted point (OldIndex -1: none).
    QLineSeries *OldSeries = nullptr;
    int OldIndex = -1;
    // The filter the chart was drawn with, as the summary page prints it
    // (Drawn false: no chart, the pickers are printed).
    struct TDrawnFilter {
        bool Drawn = false;
        QString Material, JobID;
        QDate From, To;
    } DrawnFilter;
    // The kept history lines of the last Draw, and for every series the row
    // each of its points came from.
    THistoryLayout HistoryLayout = THistoryLayout::NewLaser;
    std::vector<THistoryRow> HistoryRows;
    std::array<std::vector<int>, HistorySeriesCount> SeriesRows;

    // ---- life and texts ----
    void FormActivate();
    void SetLanguage();
    void GradientPanelResize();
    void DrawBrand();

    // ---- pushes from the main window, clearing, job picture ----
    void SetLaserData(const TBitmap &rbild, const TBitmap &ibild, const QString &dr, const QString &lcm,
                      const QString &pt);
    void SetPlateData(const TBitmap &rbild, const TBitmap &ibild, const QString &dr, const QString &lcm,
                      const QString &pt, const QString &dd);
    void ClearbtnClick();
    void ClearLCReport();
    void ClearPCReport();
    void AddJobImgClick();
    void DelJobImgClick();
    void ReportspagesChange();
    // Main window to page (with its page change only when it changes).
    static void MainToPage(QWidget *page);

    // ---- materials and verdicts ----
    void LoadLists();
    void UpdateReferencebx(const QString &oldName, const QString &newName);
    void MaterialComboChange();
    void MaterialCombo2Change();
    void CheckTolStain();
    // The checks of the panel ispix names (laser: 0 minimum dot, 1 the 50 %
    // patch; plate: 0 dot loss, 1 vector-oriented, 2 test patch).
    void CheckTolLaser();
    void CheckTolPlate();
    // The selected material of a page (none: no selection, the closing
    // entry, a closed table or a name the table no longer holds).
    std::optional<TReportMaterial> LaserMaterial() const;
    std::optional<TReportMaterial> PlateMaterial() const;
    // Called by the material editor after a record changed: the targets and
    // verdicts of both pages are shown again from the table.
    void MaterialsChanged();
    // The target labels of a material on the laser and the plate page.
    void ShowLaserTargets(const TReportMaterial &m);
    void ShowPlateTargets(const TReportMaterial &m);
    // "P&DF +/-" enabled when the check page shown has its material.
    void ShowPDFInternbtn();
    // A page without a material: its targets go and its checks give no verdict.
    void NoLaserMaterial();
    void NoPlateMaterial();
    // The relief edits coloured against the plate page's material as it is now.
    void RecolourRelief();
    // The relief edits with the reading each shows, for recolouring and typing.
    std::array<std::pair<QLineEdit *, TReliefReading>, 4> ReliefEdits() const;
    // The chart's end picker follows the clock unless the operator chose it.
    void FollowClock();
    // One relief edit coloured against the material m (none: white).
    void ColourRelief(QLineEdit *edit, TReliefReading kind, const std::optional<TReportMaterial> &m);
    // Nominal patch labels: an input box sets the caption and the INI key.
    void NominalPatchClick(QLabel *label, const char *key, const QString &def);
    // Draws verdict icon i of the main window into a verdict picture.
    static void DrawIcon(TReportPicture *img, int icon, bool atOrigin = false);

    // ---- measuring from the panels ----
    void StandBy();
    // Tells in the header why a click was not taken; an empty text hides it.
    void ShowStatus(const QString &text);
    void LaserPowerClick();
    void LaserLinearityClick();
    void LaserMinDotImgClick();
    void LaserDotClick(int pix);
    void LaserFocusClick();
    void DotLossClick(int pix);
    void MinDotClick();
    void QRCodebtnClick();
    void HandleQRCode(const QString &s);
    void ZeroMessuhrbtnClick();
    void SolidLabelClick();
    void D50LabelClick();
    void TOLabelClick();
    void ReliefDepthLabelClick();

    // ---- archived reports: PDF, history line, XML, network copy ----
    void PDFbtnClick();
    void PDFInternbtnClick();
    // Archives the check of the active tab (withtol: with references and verdict).
    void CreatePdf(bool withtol);
    // One report page: 0 laser check, 1 plate check, 2 history summary, 3 job statistics.
    void CreateJPPDF(const QString &fn, const QString &subtitle, int Index);
    // The XML report of the active tab beside fn and into the output hot folder.
    void SaveXMLPlate(const QString &fn);
    // The laser and plate checks as the window shows them now.
    TReportChecks Checks() const;
    // The XML report's lines of the active tab's check for the PDF fn (none
    // but the declaration on the other tabs).
    QStringList XMLPlateLines(const QString &fn, const TReportChecks &checks) const;
    QString LastReport; // the PDF the last archive wrote; empty when none

    // ---- history chart and grid ----
    void NLaserChart();
    void LaserChart();
    void PlateChart(bool np);
    void DrawbtnClick();
    void CheckTypeClick();
    void Chart1ClickSeries(QLineSeries *s, int index);
    void FnamelabelClick();
    void ExcelbtnClick();
    // The series of index 0 .. 4.
    QLineSeries *ChartSeries(int index) const;
    // Every series emptied (points, highlights, rows) and no point highlighted.
    void ResetSeries();

    // ---- imports from the companion program ----
    void LaserWSIImgClick();
    void KAVRHRTPbtnClick();
    void KVRHRVbtnClick();
    void KAVRHRGetStructureClick();
    // One import at a time: Begin disables the import controls (false while
    // another import waits), End enables them again.
    bool BeginImport();
    void EndImport();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // While the window is shown, the stay-on-top windows (statistics) stand
    // back, so the report window the operator opened is in front of them.
    std::optional<plat::ModalScope> inFront_;
    void BuildHeader();
    void BuildLaserPage();
    void BuildPlatePage();
    void BuildReliefGroup(QWidget *parent);
    void BuildHistoryPages();
    void Connect();
    // One gauge reading into an edit (false: the gauge gave none).
    bool GaugeReading(double &v);
    void ShowRelief(TReliefReading kind, QLineEdit *edit, double v);
    void ApplyPlateChoice(bool reflection, int entry);
    // The checks of the given panel alone (0 or 1 laser, 0..2 plate); ispix is not read.
    void CheckTolLaserPanel(int panel);
    void CheckTolPlatePanel(int panel);
    // CreateJPPDF and SaveXMLPlate with the checks read once for an archive.
    void CreateJPPDF(const QString &fn, const QString &subtitle, int Index, const TReportChecks &checks);
    void SaveXMLPlate(const QString &fn, const TReportChecks &checks);
    // History: the chart's set-up, the filter, the chart and grid of a read.
    void BuildHistoryChart(QWidget *page);
    void ConnectHistory();
    void SetHistoryLanguage();
    void PrepareHistory(THistoryLayout layout, const std::array<QString, HistorySeriesCount> &titles);
    THistoryFilter HistoryFilter(bool plate) const;
    // Reads the history files (paths below HomeDir) into the grid and chart;
    // what could not be read is told in one message.
    void ReadHistory(const std::vector<std::pair<QString, THistoryLayout>> &files, bool plate);
    void ShowHistory();
    void ConnectImports();
    bool importing_ = false;
    bool applyingMaterial_ = false;
    // ToDT holds the moment the window set it to (no choice of the operator's).
    bool toDTIsNow_ = true;
    // The nominal patch labels show a material's values (not typed ones).
    bool plateNominalsOfMaterial_ = false;
    // The material whose record filled the typed fields of a page (laser:
    // power and speed; plate: the nominal patches). The operator's values
    // stay until the page's material changes.
    QString laserFieldsOf_, plateFieldsOf_;
    // The record's values they were filled from: an edit or an update of the
    // record is a change of the material, its name kept or not.
    QVector<QVariant> laserFieldsRecord_, plateFieldsRecord_;
    // Fill a page's typed fields from its material unless they already hold
    // this record's values (then what the operator typed stays).
    void FillLaserFields(const TReportMaterial &m);
    void FillPlateNominals(const TReportMaterial &m);
};

extern TFrmReports *FrmReports;
