// TFrmReports: the form (header, the four pages and their panels), its
// creation, activation and texts.
#include "Reports.h"

#include "Controls.h"
#include "IniLayout.h"
#include "JobStatView.h"
#include "Language.h"
#include "Runtime.h"
#include "main.h"
#include "main_Peers.h"
#include "mymath.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFrmReports *FrmReports = nullptr;

// ---- pictures -------------------------------------------------------------------------

TReportPicture::TReportPicture(QWidget *parent, const char *name, int w, int h) : TImage(parent)
{
    setObjectName(QString::fromLatin1(name));
    setFixedSize(w, h);
    setFrameShape(QFrame::Box);
}

void TReportPicture::Refresh()
{
    // An empty picture clears the label, so an earlier picture is not left on screen.
    if (Picture.Empty()) {
        clear();
        return;
    }
    const QImage &img = Picture.Image();
    // A verdict picture keeps its pixels; panel pictures fit their frame.
    if (img.width() <= width() && img.height() <= height())
        setPixmap(QPixmap::fromImage(img));
    else
        setPixmap(QPixmap::fromImage(img.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

namespace {

// Every helper passes the new widget through Named with its object name, so the form's controls
// can be found by these names. The parent given here owns the widget.
QLabel *Text(QWidget *p, const char *name, const QString &text = QString())
{
    return Named(new QLabel(text, p), name);
}

// A result: right-aligned, sunken, bold.
QLabel *Result(QWidget *p, const char *name, const QString &text)
{
    QLabel *l = Text(p, name, text);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    // The minimum width of 80 keeps results and placeholders aligned in their column.
    l->setMinimumWidth(80);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    l->setFont(f);
    return l;
}

TReportPicture *Verdict(QWidget *p, const char *name)
{
    // At 20×20, any verdict image that fits is shown at its own size by Refresh, not scaled.
    return new TReportPicture(p, name, 20, 20);
}

QGroupBox *Group(QWidget *p, const char *name, const QString &caption)
{
    return Named(new QGroupBox(caption, p), name);
}

QPushButton *Button(QWidget *p, const char *name, const QString &caption)
{
    return Named(new QPushButton(caption, p), name);
}

QLineEdit *Edit(QWidget *p, const char *name)
{
    return Named(new QLineEdit(p), name);
}

// One result row of a panel: caption, result, verdict, target.
void Row(QGridLayout *g, int r, QLabel *caption, QWidget *result, QWidget *verdict, QWidget *target)
{
    // Column 0 is left free for the panel's picture or nominal label; the caption, result, verdict
    // and target take columns 1 to 4.
    g->addWidget(caption, r, 1);
    g->addWidget(result, r, 2);
    // A null verdict or target leaves that cell empty, as in the focus and import rows.
    if (verdict)
        g->addWidget(verdict, r, 3);
    if (target)
        g->addWidget(target, r, 4);
}

// The placeholders that result fields hold before a measurement or import fills them.
const QString NoArea = QStringLiteral("- - -.-%");
const QString NoValue = QStringLiteral("- -  ");
const QString NoDiam = QStringLiteral("-----");
const QString NoTime = QStringLiteral("00:00:00");

} // namespace

// ---- creation ---------------------------------------------------------------------------

TFrmReports::TFrmReports(QWidget *parent) : QWidget(parent)
{
    // BuildHeader must run before its panel is added to the layout, and the tab widget must exist
    // before the Build*Page calls add their tabs to it.
    setObjectName(QStringLiteral("FrmReports"));
    setWindowTitle(QStringLiteral("Reports"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    BuildHeader();
    v->addWidget(GradientPanel);
    Reportspages = Named(new QTabWidget, "Reportspages");
    v->addWidget(new TPagesBox(this, QStringLiteral("ReportsScrollBox"), Reportspages));
    BuildLaserPage();
    BuildPlatePage();
    BuildHistoryPages();
    // The connections are made only after every page is built, because they reach the widgets
    // those builders create.
    Connect();
    ConnectHistory();
    ConnectImports();

    DrawBrand();
    PrintWT = false;
    // Every check verdict starts at zero.
    std::fill(std::begin(CheckTol), std::end(CheckTol), uint8_t(0));
    LoadLists();
    // Without the main window, tabpage keeps whatever value it had.
    if (FrmMain)
        tabpage = FrmMain->TransmissionTab;
    // The job statistics view prints its page through this window's page builder.
    WriteJobStatPDF = [this](const QString &fileName) { CreateJPPDF(fileName, QString(), 3); };
    // An edit of the material table that ends (posted or cancelled) shows
    // both pages' targets and verdicts again.
    if (FrmMatRef && FrmMatRef->MatTable)
        connect(FrmMatRef->MatTable, &TMaterialTable::StateChanged, this, [this] {
            // StateChanged fires on every state change; only the return to browsing, after a post
            // or a cancel, refreshes the targets and verdicts.
            if (FrmMatRef->MatTable->State() == TDataSetState::dsBrowse)
                MaterialsChanged();
        });
}

// The job statistics callback captures this window, so it is cleared before the window is gone.
TFrmReports::~TFrmReports() { WriteJobStatPDF = nullptr; }

void TFrmReports::BuildHeader()
{
    GradientPanel = Named(new QWidget(this), "GradientPanel");
    // The header's height is fixed at 80 pixels, which is room for the 73-pixel logo.
    GradientPanel->setFixedHeight(80);
    // The banner spans the whole header, whatever the window's width.
    GradientImg = Text(GradientPanel, "GradientImg");
    // The label stretches the banner to its own size, and GradientPanelResize sizes it to the
    // whole panel.
    GradientImg->setScaledContents(true);
    // Lowered below the buttons and the logo, the banner stays behind them.
    GradientImg->lower();
    // With the panel's resize events filtered, GradientPanelResize runs whenever the header
    // changes size.
    GradientPanel->installEventFilter(this);
    QUELTLogo = Text(GradientPanel, "QUELTLogo");
    QUELTLogo->setFixedSize(144, 73);
    auto *row = new QHBoxLayout(GradientPanel);
    // The top margin of 40 puts the buttons in the banner's lower part. The right margin of 160
    // keeps them clear of the 144-wide logo, which GradientPanelResize puts 3 pixels from the
    // right edge (147 ≤ 160).
    row->setContentsMargins(8, 40, 160, 4);
    Clearbtn = Button(GradientPanel, "Clearbtn", QStringLiteral(" Clear"));
    QRCodebtn = Button(GradientPanel, "QRCodebtn", QStringLiteral("QRCode"));
    QRCodebtn->hide();
    PDFbtn = Button(GradientPanel, "PDFbtn", QStringLiteral("&PDF"));
    PDFInternbtn = Button(GradientPanel, "PDFInternbtn", QStringLiteral("P&DF +/-"));
    Excelbtn = Button(GradientPanel, "Excelbtn", QStringLiteral("&Excel"));
    Excelbtn->setEnabled(false);
    exitbtn = Button(GradientPanel, "exitbtn", QStringLiteral("&Schlie\u00dfen"));
    for (QPushButton *b : {Clearbtn, QRCodebtn, PDFbtn, PDFInternbtn, Excelbtn, exitbtn})
        row->addWidget(b);
    StatusText = Text(GradientPanel, "StatusText");
    StatusText->setStyleSheet(QStringLiteral("background: #ffffe1; color: black; border: 1px solid gray; padding: 2px"));
    StatusText->hide();
    row->addWidget(StatusText);
    row->addStretch();
}

void TFrmReports::BuildLaserPage()
{
    LaserCheck = Named(new QWidget, "LaserCheck");
    Reportspages->addTab(LaserCheck, QStringLiteral("Laser Check"));
    auto *grid = new QGridLayout(LaserCheck);

    LaserPower = Group(LaserCheck, "LaserPower", QStringLiteral("Laser Power"));
    {
        auto *g = new QGridLayout(LaserPower);
        // The picture spans rows 0 to 3 of column 0, beside the result rows.
        StainImg = new TReportPicture(LaserPower, "StainImg", 160, 128);
        g->addWidget(StainImg, 0, 0, 4, 1);
        StainLabel = Text(LaserPower, "StainLabel", QStringLiteral("Stain"));
        StainRes = Edit(LaserPower, "StainRes");
        // Unlike the other results, stain is an editable field, right-aligned, starting at
        // "-.---".
        StainRes->setText(QStringLiteral("-.---"));
        StainRes->setAlignment(Qt::AlignRight);
        LStainOTImg = Verdict(LaserPower, "LStainOTImg");
        LStainRef = Text(LaserPower, "LStainRef", QStringLiteral("--"));
        Row(g, 0, StainLabel, StainRes, LStainOTImg, LStainRef);
        Staintime = Text(LaserPower, "Staintime", NoTime);
        StainPlateTypeLabel = Text(LaserPower, "StainPlateTypeLabel", QStringLiteral("-"));
        g->addWidget(Staintime, 2, 1);
        // The plate type spans columns 2 to 4, under the result, verdict and target.
        g->addWidget(StainPlateTypeLabel, 2, 2, 1, 3);
    }
    // The 50 % and minimum-dot panels: a picture, area and ruling with their
    // verdicts and targets, the time and the plate type.
    struct DotPanelDefs {
        // Each entry holds the object names and the addresses of the form's members, so one loop
        // builds both panels and fills those members.
        QGroupBox **box;
        const char *name, *caption, *img, *areaLabel, *area, *areaVerdict, *areaRef, *lcmLabel, *lcm, *lcmVerdict,
            *lcmRef, *time, *type;
        TReportPicture **pic;
        QLabel **aLabel, **aRes, **aRef, **lLabel, **lRes, **lRef, **timeL, **typeL;
        TReportPicture **aV, **lV;
    };
    const DotPanelDefs dotPanels[] = {
        {&LaserLinearity, "LaserLinearity", "Laser Linearity", "Patch50Img", "DotAreaLabel", "DotAreaResult",
         "LDotOTImg", "LDotRef", "ScreenRulingLabel", "LcmResult", "LScreenOTImg", "LLcmRef", "Lintime",
         "Patch50PlateTypeLabel", &Patch50Img, &DotAreaLabel, &DotAreaResult, &LDotRef, &ScreenRulingLabel,
         &LcmResult, &LLcmRef, &Lintime, &Patch50PlateTypeLabel, &LDotOTImg, &LScreenOTImg},
        {&LaserMinDotGrp, "LaserMinDotGrp", "Minimum Dot", "LaserMinDotImg", "MinDotAreaLabel", "MinDotAreaResult",
         "LMinOTImg", "LMinDotRef", "ScreenRulingMinDot", "MinDotLLcm", "LMinOTLLImg", "LMinScreenRef",
         "LMinDotTime", "LMinDotType", &LaserMinDotImg, &MinDotAreaLabel, &MinDotAreaResult, &LMinDotRef,
         &ScreenRulingMinDot, &MinDotLLcm, &LMinScreenRef, &LMinDotTime, &LMinDotType, &LMinOTImg, &LMinOTLLImg},
    };
    for (const DotPanelDefs &d : dotPanels) {
        // The created box is stored through the member pointer and kept locally for the children
        // below.
        QGroupBox *box = *d.box = Group(LaserCheck, d.name, QString::fromLatin1(d.caption));
        auto *g = new QGridLayout(box);
        *d.pic = new TReportPicture(box, d.img, 160, 128);
        g->addWidget(*d.pic, 0, 0, 4, 1);
        *d.aLabel = Text(box, d.areaLabel, QStringLiteral("Dot Area"));
        *d.aRes = Result(box, d.area, NoArea);
        *d.aV = Verdict(box, d.areaVerdict);
        *d.aRef = Text(box, d.areaRef, QStringLiteral("--"));
        Row(g, 0, *d.aLabel, *d.aRes, *d.aV, *d.aRef);
        *d.lLabel = Text(box, d.lcmLabel, QStringLiteral("L/Inch"));
        *d.lRes = Result(box, d.lcm, NoValue);
        *d.lV = Verdict(box, d.lcmVerdict);
        *d.lRef = Text(box, d.lcmRef, QStringLiteral("--"));
        Row(g, 1, *d.lLabel, *d.lRes, *d.lV, *d.lRef);
        *d.timeL = Text(box, d.time, NoTime);
        *d.typeL = Text(box, d.type, QStringLiteral("-"));
        g->addWidget(*d.timeL, 2, 1);
        g->addWidget(*d.typeL, 2, 2, 1, 3);
    }
    LaserFocusGrp = Group(LaserCheck, "LaserFocusGrp", QStringLiteral("Laser Focus "));
    {
        auto *g = new QGridLayout(LaserFocusGrp);
        FocusTestImg = new TReportPicture(LaserFocusGrp, "FocusTestImg", 160, 128);
        g->addWidget(FocusTestImg, 0, 0, 4, 1);
        FocusLineLabel = Text(LaserFocusGrp, "FocusLineLabel", QStringLiteral("Focus Line"));
        ResFocusLine = Result(LaserFocusGrp, "ResFocusLine", NoValue);
        // Focus has no verdict or target, so only columns 1 and 2 of its row are filled.
        Row(g, 0, FocusLineLabel, ResFocusLine, nullptr, nullptr);
        FocusTestTime = Text(LaserFocusGrp, "FocusTestTime", NoTime);
        FocusPlateTypeLabel = Text(LaserFocusGrp, "FocusPlateTypeLabel", QStringLiteral("-"));
        g->addWidget(FocusTestTime, 1, 1);
        g->addWidget(FocusPlateTypeLabel, 1, 2, 1, 3);
    }
    // The import panel shows area and ruling without verdicts or targets.
    KAVR3HRImport = Group(LaserCheck, "KAVR3HRImport", QStringLiteral("KAVR\u00b3HR Import"));
    {
        auto *g = new QGridLayout(KAVR3HRImport);
        LaserWSIImg = new TReportPicture(KAVR3HRImport, "LaserWSIImg", 160, 128);
        g->addWidget(LaserWSIImg, 0, 0, 4, 1);
        WSIDotAreaLabel = Text(KAVR3HRImport, "WSIDotAreaLabel", QStringLiteral("Dot Area"));
        WSIAreaResult = Result(KAVR3HRImport, "WSIAreaResult", NoArea);
        Row(g, 0, WSIDotAreaLabel, WSIAreaResult, nullptr, nullptr);
        ScreenRulingWSI = Text(KAVR3HRImport, "ScreenRulingWSI", QStringLiteral("L/Inch"));
        WSILLcm = Result(KAVR3HRImport, "WSILLcm", NoValue);
        Row(g, 1, ScreenRulingWSI, WSILLcm, nullptr, nullptr);
        LWSITime = Text(KAVR3HRImport, "LWSITime", NoTime);
        g->addWidget(LWSITime, 2, 1);
    }

    auto *job = Named(new QWidget(LaserCheck), "LaserJobPanel");
    {
        auto *g = new QGridLayout(job);
        MaterialLabel = Text(job, "MaterialLabel", QStringLiteral("Material"));
        MaterialCombo = Named(new QComboBox(job), "MaterialCombo");
        MaterialCombo->setMinimumWidth(200);
        DeviceLabel = Text(job, "DeviceLabel", QStringLiteral("Device"));
        DeviceEdit = Edit(job, "DeviceEdit");
        WattLabel = Text(job, "WattLabel", QStringLiteral("Watt"));
        WattEdit = Edit(job, "WattEdit");
        RPMLabel = Text(job, "RPMLabel", QStringLiteral("RPM"));
        RPMEdit = Edit(job, "RPMEdit");
        MoreInfo = Text(job, "MoreInfo", QStringLiteral("More Info"));
        MoreInfoMemo = Named(new QPlainTextEdit(job), "MoreInfoMemo");
        MoreInfoMemo->setMaximumHeight(80);
        int r = 0;
        // Each label goes in column 0 and its control in column 1, one row per pair, top down.
        for (auto [l, w] : std::initializer_list<std::pair<QLabel *, QWidget *>>{
                 {MaterialLabel, MaterialCombo}, {DeviceLabel, DeviceEdit}, {WattLabel, WattEdit},
                 {RPMLabel, RPMEdit}, {MoreInfo, MoreInfoMemo}}) {
            g->addWidget(l, r, 0);
            g->addWidget(w, r++, 1);
        }
    }
    // Three rows of two: power and linearity, minimum dot and focus, then the import panel and the
    // job fields.
    grid->addWidget(LaserPower, 0, 0);
    grid->addWidget(LaserLinearity, 0, 1);
    grid->addWidget(LaserMinDotGrp, 1, 0);
    grid->addWidget(LaserFocusGrp, 1, 1);
    grid->addWidget(KAVR3HRImport, 2, 0);
    grid->addWidget(job, 2, 1);
}

void TFrmReports::BuildPlatePage()
{
    PlateCheck = Named(new QWidget, "PlateCheck");
    Reportspages->addTab(PlateCheck, QStringLiteral("Plate Check"));
    auto *grid = new QGridLayout(PlateCheck);

    // As on the laser page, each entry carries object names and member addresses; a null name
    // means the patch lacks that control.
    struct PatchDefs {
        QGroupBox **box;
        const char *name, *caption, *img, *area, *lcm, *lcmLabel, *diam, *areaRef, *lcmRef, *nominal, *nomText,
            *verdict, *verdict2, *time, *type, *areaLabel, *diamLabel;
        TReportPicture **pic;
        QLabel **areaRes, **lcmRes, **lcmUnit, **diamRes, **aRef, **lRef, **nRef, **timeL, **typeL, **aLabel,
            **dLabel;
        TReportPicture **v1, **v2;
    };
    const PatchDefs patches[] = {
        {&DotLoss, "DotLoss", "Dot loss", "DotLossImg", "DLDotAreaRes", "DLLCMRes", "LcmShadowLabel", "DotDiamRes",
         "DARef", "LCMRef", "DANRef", "50%", "DotOTImg", "ScreenOTImg", "DLTime", "DLType", "DotAreaShadowlabel",
         "DotDiamLabel", &DotLossImg, &DLDotAreaRes, &DLLCMRes, &LcmShadowLabel, &DotDiamRes, &DARef, &LCMRef,
         &DANRef, &DLTime, &DLType, &DotAreaShadowlabel, &DotDiamLabel, &DotOTImg, &ScreenOTImg},
        {&VDotLoss, "VDotLoss", "Dot loss Vector oriented", "VDotLossImg", "VDLAreaRes", "VDLLCMRes", "VLcmLabel",
         "VDotDiamRes", "VDARef", "VLCMRef", "DAVRef", "50%", "DotVImg", nullptr, "VDLTime", "VDLType",
         "VDotAreaLabel", "VDotDiamlabel", &VDotLossImg, &VDLAreaRes, &VDLLCMRes, &VLcmLabel, &VDotDiamRes, &VDARef,
         &VLCMRef, &DAVRef, &VDLTime, &VDLType, &VDotAreaLabel, &VDotDiamlabel, &DotVImg, nullptr},
        {&TDotLoss, "TDotLoss", "Test Patch", "TDotLossImg", "TDLAreaRes", "TDLLCMRes", "TLcmLabel", "TDotDiamRes",
         "TDARef", nullptr, "DATRef", "10%", "DotTImg", nullptr, "TDLTime", "TDLType", "TDotAreaLabel",
         "TDotDiamLabel", &TDotLossImg, &TDLAreaRes, &TDLLCMRes, &TLcmLabel, &TDotDiamRes, &TDARef, nullptr, &DATRef,
         &TDLTime, &TDLType, &TDotAreaLabel, &TDotDiamLabel, &DotTImg, nullptr},
    };
    int col = 0;
    for (const PatchDefs &d : patches) {
        QGroupBox *b = *d.box = Group(PlateCheck, d.name, QString::fromUtf8(d.caption));
        auto *g = new QGridLayout(b);
        *d.pic = new TReportPicture(b, d.img, 160, 128);
        // The plate pictures span the top row across five columns, not a side column.
        g->addWidget(*d.pic, 0, 0, 1, 5);
        *d.aLabel = Text(b, d.areaLabel, QStringLiteral("Dot Area"));
        *d.areaRes = Result(b, d.area, NoArea);
        *d.v1 = Verdict(b, d.verdict);
        *d.aRef = Text(b, d.areaRef, QStringLiteral("--"));
        *d.nRef = Text(b, d.nominal, QString::fromLatin1(d.nomText));
        // The nominal label sits in column 0 of the area row, the cell Row leaves free.
        g->addWidget(*d.nRef, 1, 0);
        Row(g, 1, *d.aLabel, *d.areaRes, *d.v1, *d.aRef);
        *d.lcmUnit = Text(b, d.lcmLabel, QStringLiteral("L/Inch"));
        *d.lcmRes = Result(b, d.lcm, NoValue);
        // Only the dot-loss patch has a ruling verdict and only the test patch lacks a ruling
        // target. Their member addresses are null in the table, so these checks keep the null
        // entries from being dereferenced.
        if (d.verdict2)
            *d.v2 = Verdict(b, d.verdict2);
        if (d.lcmRef)
            *d.lRef = Text(b, d.lcmRef, QStringLiteral("--"));
        Row(g, 2, *d.lcmUnit, *d.lcmRes, d.verdict2 ? *d.v2 : nullptr, d.lcmRef ? *d.lRef : nullptr);
        *d.dLabel = Text(b, d.diamLabel, QStringLiteral("Dot Diameter"));
        *d.diamRes = Result(b, d.diam, NoDiam);
        Row(g, 3, *d.dLabel, *d.diamRes, nullptr, nullptr);
        *d.timeL = Text(b, d.time, NoTime);
        *d.typeL = Text(b, d.type, QStringLiteral("-"));
        g->addWidget(*d.timeL, 4, 1);
        g->addWidget(*d.typeL, 4, 2, 1, 3);
        // col counts up, so the three patches take columns 0, 1 and 2, and col is 3 after the
        // loop.
        grid->addWidget(b, 0, col++);
    }
    KVRHRVbtn = Button(VDotLoss, "KVRHRVbtn", QStringLiteral("KAVR\u00b3HR"));
    KAVRHRTPbtn = Button(TDotLoss, "KAVRHRTPbtn", QStringLiteral("KAVR\u00b3HR"));
    // The import buttons go below the time row (row 5), added to the grid layouts the loop gave
    // those two boxes.
    qobject_cast<QGridLayout *>(VDotLoss->layout())->addWidget(KVRHRVbtn, 5, 1);
    qobject_cast<QGridLayout *>(TDotLoss->layout())->addWidget(KAVRHRTPbtn, 5, 1);

    MinDot = Group(PlateCheck, "MinDot", QStringLiteral("Minimum Dot"));
    {
        auto *g = new QGridLayout(MinDot);
        MinDotRef = new TReportPicture(MinDot, "MinDotRef", 100, 100);
        MinDotLeft = new TReportPicture(MinDot, "MinDotLeft", 100, 100);
        g->addWidget(MinDotRef, 0, 0, 1, 2);
        g->addWidget(MinDotLeft, 0, 2, 1, 2);
        DotStructureIndexLabel = Text(MinDot, "DotStructureIndexLabel", QStringLiteral("Dot Structure Index"));
        DotStructureIndex = Result(MinDot, "DotStructureIndex", QStringLiteral("--"));
        DotStructureIndexRef = Text(MinDot, "DotStructureIndexRef", QStringLiteral("--"));
        DSRef = Text(MinDot, "DSRef", QStringLiteral("--"));
        g->addWidget(DotStructureIndexLabel, 1, 0, 1, 2);
        g->addWidget(DotStructureIndex, 1, 2);
        g->addWidget(DotStructureIndexRef, 1, 3);
        g->addWidget(DSRef, 2, 0, 1, 2);
        DSTime = Text(MinDot, "DSTime", NoTime);
        DSType = Text(MinDot, "DSType", QStringLiteral("--"));
        g->addWidget(DSTime, 3, 0, 1, 2);
        g->addWidget(DSType, 3, 2, 1, 2);
    }
    // The minimum dot panel takes column 3, right of the last patch.
    grid->addWidget(MinDot, 0, col);

    auto *structure = Named(new QWidget(PlateCheck), "StructurePanel");
    {
        auto *h = new QHBoxLayout(structure);
        StructureLabel = Text(structure, "StructureLabel", QStringLiteral("Structure"));
        StructImg = new TReportPicture(structure, "StructImg", 160, 64);
        struktprofilimg = new TReportPicture(structure, "struktprofilimg", 160, 64);
        StructureEdit = Edit(structure, "StructureEdit");
        KAVRHRGetStructure = Button(structure, "KAVRHRGetStructure", QStringLiteral("KAVR\u00b3HR"));
        for (QWidget *w : std::initializer_list<QWidget *>{StructureLabel, StructImg, struktprofilimg, StructureEdit,
                                                           KAVRHRGetStructure})
            h->addWidget(w);
        h->addStretch();
    }
    // The structure strip spans columns 0 to 2 of row 1; the relief group is built first and then
    // placed in row 2, columns 0 and 1.
    grid->addWidget(structure, 1, 0, 1, 3);
    BuildReliefGroup(PlateCheck);
    grid->addWidget(ReliefDepthGrp, 2, 0, 1, 2);

    auto *job = Named(new QWidget(PlateCheck), "PlateJobPanel");
    {
        auto *g = new QGridLayout(job);
        Materiallabel2 = Text(job, "Materiallabel2", QStringLiteral("Material"));
        MaterialCombo2 = Named(new QComboBox(job), "MaterialCombo2");
        MaterialCombo2->setMinimumWidth(200);
        JobIDLabel = Text(job, "JobIDLabel", QStringLiteral("Job ID"));
        JobIDEdit = Edit(job, "JobIDEdit");
        FarbauszugLabel = Text(job, "FarbauszugLabel", QStringLiteral("Colour Separation"));
        FarbauszugEdit = Edit(job, "FarbauszugEdit");
        DeviceLabel2 = Text(job, "DeviceLabel2", QStringLiteral("Device"));
        DeviceEdit2 = Edit(job, "DeviceEdit2");
        MoreInfo2 = Text(job, "MoreInfo2", QStringLiteral("More Info"));
        MoreInfoMemo2 = Named(new QPlainTextEdit(job), "MoreInfoMemo2");
        MoreInfoMemo2->setMaximumHeight(60);
        int r = 0;
        for (auto [l, w] : std::initializer_list<std::pair<QLabel *, QWidget *>>{{Materiallabel2, MaterialCombo2},
                                                                                {JobIDLabel, JobIDEdit},
                                                                                {FarbauszugLabel, FarbauszugEdit},
                                                                                {DeviceLabel2, DeviceEdit2},
                                                                                {MoreInfo2, MoreInfoMemo2}}) {
            g->addWidget(l, r, 0);
            g->addWidget(w, r++, 1, 1, 2);
        }
        Antriebsseite = Named(new QRadioButton(QStringLiteral("Drive Side"), job), "Antriebsseite");
        Bedienerseite = Named(new QRadioButton(QStringLiteral("Operator Side"), job), "Bedienerseite");
        // Both radio buttons share the job panel as parent, so they are exclusive; operator side
        // starts checked.
        Bedienerseite->setChecked(true);
        g->addWidget(Antriebsseite, r, 1);
        g->addWidget(Bedienerseite, r++, 2);
        AddJobImg = Button(job, "AddJobImg", QStringLiteral("+"));
        DelJobImg = Button(job, "DelJobImg", QStringLiteral("-"));
        g->addWidget(AddJobImg, r, 1);
        g->addWidget(DelJobImg, r, 2);
    }
    // The job panel fills column 3 across rows 1 and 2, beside the structure strip and the relief
    // group.
    grid->addWidget(job, 1, 3, 2, 1);
}

void TFrmReports::BuildReliefGroup(QWidget *parent)
{
    ReliefDepthGrp = Group(parent, "ReliefDepthGrp", QStringLiteral("Relief Depth (mm)"));
    auto *g = new QGridLayout(ReliefDepthGrp);
    ZeroMessuhrbtn = Button(ReliefDepthGrp, "ZeroMessuhrbtn", QStringLiteral("0"));
    MeasSolid = Button(ReliefDepthGrp, "MeasSolid", QStringLiteral("100%"));
    DIReliefbtn = Button(ReliefDepthGrp, "DIReliefbtn", QStringLiteral("R"));
    Panel1 = Named(new QWidget(ReliefDepthGrp), "Panel1");
    auto *p = new QHBoxLayout(Panel1);
    p->setContentsMargins(0, 0, 0, 0);
    Mess50 = Button(Panel1, "Mess50", QStringLiteral("50%"));
    DITobtn = Button(Panel1, "DITobtn", QStringLiteral("TO"));
    p->addWidget(Mess50);
    p->addWidget(DITobtn);
    for (QPushButton *b : {ZeroMessuhrbtn, MeasSolid, DIReliefbtn, Mess50, DITobtn})
        b->setCheckable(true);
    SolidLabel = Text(ReliefDepthGrp, "SolidLabel", QStringLiteral("100%"));
    D50Label = Text(ReliefDepthGrp, "D50Label", QStringLiteral("DOT%"));
    TOLabel = Text(ReliefDepthGrp, "TOLabel", QStringLiteral("TO   "));
    ReliefDepthLabel = Text(ReliefDepthGrp, "ReliefDepthLabel", QStringLiteral("Relief Depth"));
    Trocknunglabel = Text(ReliefDepthGrp, "Trocknunglabel", QStringLiteral("Drying"));
    P100_Edit = Edit(ReliefDepthGrp, "P100_Edit");
    P50_Edit = Edit(ReliefDepthGrp, "P50_Edit");
    TO_Edit = Edit(ReliefDepthGrp, "TO_Edit");
    ReliefdepthEdit = Edit(ReliefDepthGrp, "ReliefdepthEdit");
    RL100 = Text(ReliefDepthGrp, "RL100", QStringLiteral("--"));
    RL50 = Text(ReliefDepthGrp, "RL50", QStringLiteral("--"));
    RLTO = Text(ReliefDepthGrp, "RLTO", QStringLiteral("--"));
    RLRelief = Text(ReliefDepthGrp, "RLRelief", QStringLiteral("--"));
    g->addWidget(ZeroMessuhrbtn, 0, 0);
    g->addWidget(Trocknunglabel, 0, 1, 1, 3);
    const struct {
        QPushButton *b;
        QLabel *l;
        QLineEdit *e;
        QLabel *t;
    } rows[] = {{MeasSolid, SolidLabel, P100_Edit, RL100},
                {nullptr, D50Label, P50_Edit, RL50},
                {nullptr, TOLabel, TO_Edit, RLTO},
                {DIReliefbtn, ReliefDepthLabel, ReliefdepthEdit, RLRelief}};
    // Row 0 holds the zero button and the drying label, so the value rows start at 1.
    int r = 1;
    for (const auto &row : rows) {
        // The dot and TO rows have no button of their own; Panel1 covers their column 0.
        if (row.b)
            g->addWidget(row.b, r, 0);
        g->addWidget(row.l, r, 1);
        g->addWidget(row.e, r, 2);
        g->addWidget(row.t, r, 3);
        ++r;
    }
    // Panel1 spans rows 2 and 3 of column 0, beside the dot and TO rows.
    g->addWidget(Panel1, 2, 0, 2, 1);
}

// ---- brand, activation --------------------------------------------------------------------

void TFrmReports::DrawBrand()
{
    // Without the main window there is no brand, and the header keeps what it shows.
    if (!FrmMain)
        return;
    const int b = FrmMain->brand;
    // The brand index is checked against the list before it is used, and a null image is skipped.
    if (b >= 0 && b < FrmMain->LogoImgs.size() && !FrmMain->LogoImgs[b].isNull()) {
        // The logo is painted at the top-left of a transparent 144×73 canvas, the label's fixed
        // size, so a larger logo is cropped and a smaller one leaves transparent space.
        QImage logo(144, 73, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        QPainter(&logo).drawImage(0, 0, FrmMain->LogoImgs[b]);
        QUELTLogo->setPixmap(QPixmap::fromImage(logo));
    }
    if (b >= 0 && b < FrmMain->GradientImgs.size() && !FrmMain->GradientImgs[b].isNull())
        GradientImg->setPixmap(QPixmap::fromImage(FrmMain->GradientImgs[b]));
}

void TFrmReports::GradientPanelResize()
{
    // The banner is set to the panel's whole rectangle, since it sits outside the panel's layout.
    GradientImg->setGeometry(GradientPanel->rect());
    // The logo keeps a 3-pixel gap to the right edge: a 1000-pixel panel puts it at x = 1000 − 144
    // − 3 = 853.
    QUELTLogo->move(GradientPanel->width() - QUELTLogo->width() - 3, 0);
}

bool TFrmReports::eventFilter(QObject *o, QEvent *e)
{
    if (o == GradientPanel && e->type() == QEvent::Resize)
        GradientPanelResize();
    // The event is handed on to the base class, so the panel still handles its resize.
    return QWidget::eventFilter(o, e);
}

void TFrmReports::FormActivate()
{
    if (!FrmMain)
        return;
    // Relief units follow the main window's units each time the window comes forward, before the
    // texts are set.
    FrmMain->ApplyReliefUnits(ReliefUnitsOf(FrmMain->Units));
    SetLanguage();
    DrawBrand();
    // The settings dialog's default (2), so the window shows what the dialog says.
    use3patches = ini::VOZAZUZEV::USE3PATCHES.Read(FrmMain->cf_inifile);
    usePDFCompr = ini::VOZAZUZEV::PDFCOMPR.Read(FrmMain->cf_inifile, true);
    // With use3patches at 1 only the dot-loss patch shows; 2 adds the vector-oriented patch and 3
    // adds the test patch.
    TDotLoss->setVisible(use3patches > 2);
    VDotLoss->setVisible(use3patches > 1);
    for (QWidget *w : std::initializer_list<QWidget *>{KAVR3HRImport, StructureLabel, StructureEdit,
                                                       KAVRHRGetStructure, KVRHRVbtn, KAVRHRTPbtn, StructImg})
        w->setVisible(true);
    // Running on each activation, this brings an end date that the window set up to the current
    // moment.
    FollowClock();
}

void TFrmReports::FollowClock()
{
    // An end the operator chose stays; one the window set follows the clock.
    if (toDTIsNow_) {
        // The blocker keeps this change of the end date from raising the edit's signals.
        const QSignalBlocker quiet(ToDT);
        ToDT->setDateTime(HistoryQDateTime(plat::Now()));
    }
}

void TFrmReports::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // inFront_ is set on the first show after a hide, so the window is raised and activated once
    // per showing; hideEvent clears it again.
    if (!inFront_) {
        inFront_.emplace();
        raise();
        activateWindow();
    }
    // FormActivate runs on every show as well as on window activation.
    FormActivate();
}

void TFrmReports::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    inFront_.reset();
}

bool TFrmReports::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    else if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)
        GradientPanelResize();
    return QWidget::event(e);
}

// ---- texts ----------------------------------------------------------------------------------

void TFrmReports::SetLanguage()
{
    // A section number above zero means the language file holds the form's texts; otherwise the
    // captions stay as they are.
    const int f = LangSection(QStringLiteral("FRMREPORTS"));
    const bool inch = FrmMain && FrmMain->Units == 1;
    if (f > 0) {
        // The text goes to a label, a group box title or a button according to the widget's type;
        // any other widget is left unchanged.
        auto set = [f](QWidget *w, int n, const QString &tail = QString()) {
            const QString t = LangText(f + n) + tail;
            if (auto *l = qobject_cast<QLabel *>(w))
                l->setText(t);
            else if (auto *b = qobject_cast<QGroupBox *>(w))
                b->setTitle(t);
            else if (auto *p = qobject_cast<QAbstractButton *>(w))
                p->setText(t);
        };
        setWindowTitle(LangText(f + 1));
        set(Clearbtn, 3);
        set(LaserPower, 4);
        set(LaserLinearity, 5);
        set(MaterialLabel, 6);
        set(Materiallabel2, 6);
        set(WattLabel, 7);
        set(RPMLabel, 8);
        set(FarbauszugLabel, 9);
        set(Antriebsseite, 10);
        set(Bedienerseite, 11);
        set(ReliefDepthGrp, 12, inch ? QStringLiteral(" (Inch)") : QStringLiteral(" (mm)"));
        set(ReliefDepthLabel, 13);
        set(Trocknunglabel, 14);
        set(DotLoss, 15, QStringLiteral(" (PROCESS)"));
        set(VDotLoss, 15, QStringLiteral(" (WORK FLOW)"));
        set(MinDot, 16, QStringLiteral(" (PROCESS)"));
        set(LaserMinDotGrp, 16);
        set(MoreInfo, 17);
        set(MoreInfo2, 17);
        set(DeviceLabel, 18);
        set(DeviceLabel2, 18);
        // The statistics tab is located by indexOf, so the tab order does not matter.
        Reportspages->setTabText(Reportspages->indexOf(StatTab), LangText(f + 20));
        set(JobIDLabel, 41);
        set(LaserFocusGrp, 44);
        set(FocusLineLabel, 45);
        set(StructureLabel, 46);
        set(TDotLoss, 47);
        // The import group's title is built from a fixed prefix and the same text as the test
        // patch's title.
        KAVR3HRImport->setTitle(QStringLiteral("KAVR3HR ") + LangText(f + 47));
    }
    const int st = LangSection(QStringLiteral("STATISTICSFRM"));
    if (st > 0)
        StatJobIDLabel->setText(LangText(st + 24));
    const int mr = LangSection(QStringLiteral("MEASRESULT"));
    if (mr > 0) {
        for (QLabel *l : {DotAreaLabel, MinDotAreaLabel, WSIDotAreaLabel, DotAreaShadowlabel, VDotAreaLabel,
                          TDotAreaLabel})
            l->setText(LangText(mr + 1));
        for (QLabel *l : {DotDiamLabel, VDotDiamlabel, TDotDiamLabel})
            l->setText(LangText(mr + 3));
        DotStructureIndexLabel->setText(LangText(mr + 11));
        StainLabel->setText(LangText(mr + 13));
        // A ruling keeps the unit it was measured or imported in; only a
        // panel without one shows the main window's unit.
        if (FrmMain) {
            // Each unit label is paired with the ruling result whose text decides whether it takes
            // the main window's unit.
            const std::pair<QLabel *, QLabel *> rulings[] = {
                {ScreenRulingLabel, LcmResult}, {ScreenRulingMinDot, MinDotLLcm}, {ScreenRulingWSI, WSILLcm},
                {LcmShadowLabel, DLLCMRes},     {VLcmLabel, VDLLCMRes},          {TLcmLabel, TDLLCMRes}};
            for (const auto &[unit, ruling] : rulings)
                if (!HasValueText(ruling->text()))
                    unit->setText(FrmMain->ScreenRulingLabel->text());
        }
    }
    const int mm = LangSection(QStringLiteral("MAINMENU"));
    // Unlike the other sections, this one is applied when its number is zero too.
    if (mm >= 0) {
        exitbtn->setText(LangText(mm + 13));
        Drawbtn->setText(LangText(mm + 18));
        Reportspages->setTabText(Reportspages->indexOf(LaserCheck), LangText(mm + 25));
        Reportspages->setTabText(Reportspages->indexOf(PlateCheck), LangText(mm + 26));
    }
    // The history pages set their own texts after the check pages.
    SetHistoryLanguage();
    if (f > 0)
        StatMaterialLabel->setText(LangText(f + 19));
}
