// The settings dialog: its tabs and controls, creation, activation and texts.
#include "Settings.h"

#include "Analyze_Model.h"
#include "Controls.h"
#include "DialogControls.h"
#include "IniLayout.h"
#include "Language.h"
#include "Paths.h"
#include "ResultTexts.h"
#include "main.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

TFrmSettings *FrmSettings = nullptr;

using namespace dlgctl;

namespace {
// Makes a page widget as a child of the tab widget and appends it as the last tab with the given
// caption. The order of the Tab calls is therefore the order of the tabs, and the caller lays out
// the returned page.
QWidget *Tab(QTabWidget *pages, const char *name, const QString &caption)
{
    auto *w = Named(new QWidget(pages), name);
    pages->addTab(w, caption);
    return w;
}

// Rounds in the current floating-point rounding mode, which by default rounds halves to the even
// neighbour: 2.5 gives 2, 3.5 gives 4, -0.5 gives 0.
int Rounded(double v) { return static_cast<int>(std::nearbyint(v)); }
} // namespace

// Builds every tab first and only then wires the buttons and calls FormCreate, because FormCreate
// and the connect helpers reach into widgets that each Build function creates.
TFrmSettings::TFrmSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    auto *layout = new QVBoxLayout(this);

    // Header: banner, brand logo at the right edge, OK.
    HeaderPanel = Named(new QWidget(this), "HeaderPanel");
    auto *header = new QHBoxLayout(HeaderPanel);
    GradientImg = Label(HeaderPanel, "GradientImg");
    // The banner takes the room the window has, cut at the right on a small
    // screen: its picture's width never makes the window wider.
    GradientImg->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QUELTLogo = Label(HeaderPanel, "QUELTLogo");
    QUELTLogo->setFixedSize(144, 73);
    okbtn = Button(HeaderPanel, "okbtn", QStringLiteral("OK"));
    // As the default button, OK is what Enter triggers in the dialog.
    okbtn->setDefault(true);
    header->addWidget(okbtn);
    // Stretch factor 1 gives the banner all spare width between OK on the left and the fixed-size
    // logo on the right.
    header->addWidget(GradientImg, 1);
    header->addWidget(QUELTLogo);
    layout->addWidget(HeaderPanel);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tab widget is not added to the layout directly: a TPagesBox named "SettingsScrollBox"
    // holds it.
    layout->addWidget(new TPagesBox(this, QStringLiteral("SettingsScrollBox"), PageControl1));

    // The Language tab is created first, so FormCreate's setCurrentIndex(0) opens the dialog on
    // it.
    Languagetab = Tab(PageControl1, "Languagetab", QStringLiteral("Language"));
    auto *lang = new QVBoxLayout(Languagetab);
    LangFiles = new TRadioGroup(Languagetab, QStringLiteral("LangFiles"), QStringLiteral("Language"));
    lang->addWidget(LangFiles);
    lang->addStretch(1);
    // An operator's pick of a language loads it at once; FormCreate's own selection blocks this
    // signal and calls the handler itself.
    connect(LangFiles, &TRadioGroup::Click, this, [this] { LangFilesClick(); });

    BuildAdditionalTab();
    BuildPrintTab();
    BuildOrbenTab();
    // This page is created here and filled by BuildCompanionTab, so it sits between the ORBEN+ and
    // Software tabs.
    KAVR3HR = Tab(PageControl1, "KAVR3HR", QStringLiteral("KAVR3HR"));
    BuildCompanionTab(KAVR3HR);
    BuildSoftwareTab();
    TintorraPage = Tab(PageControl1, "TintorraPage", QStringLiteral("Tintorra"));
    auto *tintorra = new QFormLayout(TintorraPage);
    UrlEdit = Edit(TintorraPage, "UrlEdit");
    TokenEdit = Edit(TintorraPage, "TokenEdit");
    TokenEdit->setEchoMode(QLineEdit::Password);
    tintorra->addRow(QStringLiteral("URL"), UrlEdit);
    tintorra->addRow(QStringLiteral("Token"), TokenEdit);
    // The page and its URL and token fields exist and are laid out, but the tab stays hidden. The
    // token field echoes as a password.
    PageControl1->setTabVisible(PageControl1->indexOf(TintorraPage), false);
    BuildXmlTab();

    // OK is connected only after all tabs exist. The at-once and plate-type XML connections need
    // the widgets made by the Build functions, so they also come after them.
    connect(okbtn, &QPushButton::clicked, this, [this] { okbtnClick(); });
    ConnectAtOnce();
    ConnectPlateTypeXmlButtons();
    // Runs last, once every control exists, to fill the controls from the language folder, the INI
    // and the analysis settings.
    FormCreate();
}

TFrmSettings::~TFrmSettings() = default;

void TFrmSettings::BuildAdditionalTab()
{
    AdditionalTab = Tab(PageControl1, "AdditionalTab", QStringLiteral("Additional"));
    auto *add = new QGridLayout(AdditionalTab);
    Screenrulinggrp = new TRadioGroup(AdditionalTab, QStringLiteral("Screenrulinggrp"), QStringLiteral("Units"));
    // Item order is the index that ItemIndex reports: 0 is L/cm, 1 is L/Inch, 2 is L/Inch with µm.
    Screenrulinggrp->SetItems({QStringLiteral("L/cm"), QStringLiteral("L/Inch"), QString::fromUtf8("L/Inch - µm")});
    DecPtgrp = new TRadioGroup(AdditionalTab, QStringLiteral("DecPtgrp"), QStringLiteral("Dec. Places"));
    DecPtgrp->SetItems({QStringLiteral("0.00"), QStringLiteral("0.0")});
    MottleGrp = new TRadioGroup(AdditionalTab, QStringLiteral("MottleGrp"), QStringLiteral("Mottle"));
    MottleGrp->SetItems({QStringLiteral("Mottle"), QStringLiteral("All")});
    add->addWidget(Screenrulinggrp, 0, 0);
    add->addWidget(DecPtgrp, 0, 1);
    // Row 0 holds the three radio groups side by side.
    add->addWidget(MottleGrp, 0, 2);

    auto *boxes = new QVBoxLayout;
    ExpertMode = Box(AdditionalTab, "ExpertMode", QStringLiteral("EXPERT MODE"));
    Full3DPreview = Box(AdditionalTab, "Full3DPreview", QStringLiteral("Full 3D Preview"));
    MotionCheckbx = Box(AdditionalTab, "MotionCheckbx", QStringLiteral("Motion Check"));
    DefaultWindow = Box(AdditionalTab, "DefaultWindow", QStringLiteral("Default Window Size"));
    UseWhiteLED = Box(AdditionalTab, "UseWhiteLED", QStringLiteral("Use White LED"));
    AutoStain = Box(AdditionalTab, "AutoStain", QStringLiteral("Auto Stain Zero"));
    UseZeroBx = Box(AdditionalTab, "UseZeroBx", QStringLiteral("Use Transmission Zero"));
    UsePrintZeroBx = Box(AdditionalTab, "UsePrintZeroBx", QStringLiteral("Use Transmission Zero (Print)"));
    // One column of check boxes, spanning rows 1 to 3 of the tab's grid in column 0.
    for (QWidget *w : std::initializer_list<QWidget *>{ExpertMode, Full3DPreview, MotionCheckbx, DefaultWindow,
                                                       UseWhiteLED, AutoStain, UseZeroBx, UsePrintZeroBx})
        boxes->addWidget(w);
    add->addLayout(boxes, 1, 0, 3, 1);

    auto *bars = new QGridLayout;
    FMSizeLabel = Label(AdditionalTab, "FMSizeLabel", QStringLiteral("FM Size"));
    // Range -30 to 50, starting at 0.
    FMSize = Bar(AdditionalTab, "FMSize", -30, 50, 0);
    LineLengthLabel = Label(AdditionalTab, "LineLengthLabel", QStringLiteral("Line Length"));
    // Range 1 to 10, starting at 10; ShowOkSettings later sets it to ten times the line length, so
    // 0.7 shows as 7.
    LineLength = Bar(AdditionalTab, "LineLength", 1, 10, 10);
    Label3 = Label(AdditionalTab, "Label3", QStringLiteral("1.0"));
    ImgContrastLabel = Label(AdditionalTab, "ImgContrastLabel", QStringLiteral("Sharpness"));
    // Range 0 to 40, starting at 10; the position is the sharpness times 10000, so 0.001 is
    // position 10.
    ImgSharpnessbar = Bar(AdditionalTab, "ImgSharpnessbar", 0, 40, 10);
    Label6 = Label(AdditionalTab, "Label6", QStringLiteral("0.25"));
    bars->addWidget(FMSizeLabel, 0, 0, 1, 2);
    bars->addWidget(FMSize, 1, 0, 1, 2);
    bars->addWidget(LineLengthLabel, 2, 0);
    bars->addWidget(Label3, 2, 1);
    bars->addWidget(LineLength, 3, 0, 1, 2);
    bars->addWidget(ImgContrastLabel, 4, 0);
    bars->addWidget(Label6, 4, 1);
    bars->addWidget(ImgSharpnessbar, 5, 0, 1, 2);
    add->addLayout(bars, 1, 1, 1, 2);

    DSXbx = Named(new QGroupBox(QStringLiteral("3D Depths"), AdditionalTab), "DSXbx");
    auto *depths = new QGridLayout(DSXbx);
    // The depth spins run from -150 to 0. ShowOkSettings fills them with the negated depth times
    // 1000, so a depth of 0.03 shows as -30.
    Spin10 = Spin(DSXbx, "Spin10", -150, 0, -10);
    Spin30 = Spin(DSXbx, "Spin30", -150, 0, -30);
    Spin60 = Spin(DSXbx, "Spin60", -150, 0, -60);
    DS10Label = Label(DSXbx, "DS10Label", QString::fromUtf8("Depth-A µm"));
    DS30Label = Label(DSXbx, "DS30Label", QString::fromUtf8("Depth-B µm"));
    DS60Label = Label(DSXbx, "DS60Label", QString::fromUtf8("Depth-C µm"));
    depths->addWidget(DS10Label, 0, 0);
    depths->addWidget(Spin10, 0, 1);
    depths->addWidget(DS30Label, 1, 0);
    depths->addWidget(Spin30, 1, 1);
    depths->addWidget(DS60Label, 2, 0);
    depths->addWidget(Spin60, 2, 1);
    add->addWidget(DSXbx, 2, 1, 1, 2);
    // The empty row 4 takes the spare height, keeping the controls packed at the top.
    add->setRowStretch(4, 1);
}

void TFrmSettings::BuildPrintTab()
{
    Printtab = Tab(PageControl1, "Printtab", QStringLiteral("Print"));
    auto *print = new QVBoxLayout(Printtab);
    LoadLogolabel = Label(Printtab, "LoadLogolabel", QStringLiteral("Logo"));
    LogoImg = Label(Printtab, "LogoImg");
    LogoImg->setFixedSize(144, 73);
    Img1Openbtn = Button(Printtab, "Img1Openbtn", QStringLiteral("..."));
    auto *logo = new QHBoxLayout;
    logo->addWidget(LoadLogolabel);
    logo->addWidget(LogoImg);
    logo->addWidget(Img1Openbtn);
    logo->addStretch(1);
    print->addLayout(logo);
    EnterTextLabel = Label(Printtab, "EnterTextLabel", QStringLiteral("Text"));
    print->addWidget(EnterTextLabel);
    // Pointers to the five member pointers, so one loop can create and store all five edits under
    // their names.
    QLineEdit **edits[5] = {&MaskEdit1, &MaskEdit2, &MaskEdit3, &MaskEdit4, &MaskEdit5};
    const char *names[5] = {"MaskEdit1", "MaskEdit2", "MaskEdit3", "MaskEdit4", "MaskEdit5"};
    for (int i = 0; i < 5; ++i) {
        *edits[i] = Edit(Printtab, names[i]);
        (*edits[i])->setMaxLength(70);
        print->addWidget(*edits[i]);
    }
    print->addStretch(1);
}

void TFrmSettings::BuildOrbenTab()
{
    VOZAZUzevpage = Tab(PageControl1, "VOZAZUzevpage", QStringLiteral("ORBEN+"));
    auto *grid = new QGridLayout(VOZAZUzevpage);

    PDFReportGrp = Named(new QGroupBox(QStringLiteral("ORBEN+ PDF Report"), VOZAZUzevpage), "PDFReportGrp");
    auto *pdf = new QGridLayout(PDFReportGrp);
    VOZAZuzevPath = Edit(PDFReportGrp, "VOZAZuzevPath");
    SelDirBtn = Button(PDFReportGrp, "SelDirBtn", QStringLiteral("..."));
    UseVOZAZuzevPath = Box(PDFReportGrp, "UseVOZAZuzevPath", QStringLiteral("Use Path"));
    PreviewReport = Box(PDFReportGrp, "PreviewReport", QStringLiteral("Preview Report"));
    UsePDFCompr = Box(PDFReportGrp, "UsePDFCompr", QStringLiteral("PDF Compression"));
    XMLBox = Box(PDFReportGrp, "XMLBox", QStringLiteral("XML File"));
    PatchesLabel = Label(PDFReportGrp, "PatchesLabel", QStringLiteral("Patches"));
    // Range 1 to 3, starting at 2.
    Use3Patches = Spin(PDFReportGrp, "Use3Patches", 1, 3, 2);
    pdf->addWidget(VOZAZuzevPath, 0, 0, 1, 2);
    pdf->addWidget(SelDirBtn, 0, 2);
    pdf->addWidget(UseVOZAZuzevPath, 1, 0);
    pdf->addWidget(PreviewReport, 1, 1);
    pdf->addWidget(UsePDFCompr, 2, 0);
    pdf->addWidget(XMLBox, 2, 1);
    pdf->addWidget(PatchesLabel, 3, 0);
    pdf->addWidget(Use3Patches, 3, 1);
    grid->addWidget(PDFReportGrp, 0, 0);

    auto *qr = new QGroupBox(QStringLiteral("QR Code"), VOZAZUzevpage);
    qr->setObjectName(QStringLiteral("QRCodePanel"));
    auto *qrl = new QVBoxLayout(qr);
    QRCodebx = Box(qr, "QRCodebx", QStringLiteral("QR Code"));
    // The box is created and named but kept hidden; only the colour choice and the outputs below
    // it are visible.
    QRCodebx->hide();
    QRCodeBW = Named(new QRadioButton(QStringLiteral("Black on White"), qr), "QRCodeBW");
    QRCodeWB = Named(new QRadioButton(QStringLiteral("White on Black"), qr), "QRCodeWB");
    // Only one of the two radio buttons in this group can be checked. Checking Black on White here
    // means one choice always starts selected.
    QRCodeBW->setChecked(true);
    XMLOutputbx = Box(qr, "XMLOutputbx", QStringLiteral("XML"));
    PDFOutputbx = Box(qr, "PDFOutputbx", QStringLiteral("PDF"));
    PDFShowOutputbx = Box(qr, "PDFShowOutputbx", QStringLiteral("Show PDF"));
    for (QWidget *w : std::initializer_list<QWidget *>{QRCodebx, QRCodeBW, QRCodeWB, XMLOutputbx, PDFOutputbx,
                                                       PDFShowOutputbx})
        qrl->addWidget(w);
    grid->addWidget(qr, 0, 1);

    JobStatGrp = Named(new QGroupBox(QStringLiteral("Job Statistics"), VOZAZUzevpage), "JobStatGrp");
    auto *job = new QGridLayout(JobStatGrp);
    JobStatisticsPath = Label(JobStatGrp, "JobStatisticsPath", QStringLiteral("Path"));
    StatPathEdit = Edit(JobStatGrp, "StatPathEdit");
    SelStatDirBtn = Button(JobStatGrp, "SelStatDirBtn", QStringLiteral("..."));
    NumPatchLabel = Label(JobStatGrp, "NumPatchLabel", QStringLiteral("Patches"));
    // JRNumber runs from 1 to 5 and starts at 5; JR3DNum beside it is 0 or 1.
    JRNumber = Spin(JobStatGrp, "JRNumber", 1, 5, 5);
    JR3DNum = Spin(JobStatGrp, "JR3DNum", 0, 1, 0);
    NumSelvoLabel = Label(JobStatGrp, "NumSelvoLabel", QStringLiteral("Relief"));
    THNumber = Spin(JobStatGrp, "THNumber", 0, 5, 5);
    job->addWidget(JobStatisticsPath, 0, 0);
    job->addWidget(StatPathEdit, 0, 1);
    job->addWidget(SelStatDirBtn, 0, 2);
    job->addWidget(NumPatchLabel, 1, 0);
    job->addWidget(JRNumber, 1, 1);
    job->addWidget(JR3DNum, 1, 2);
    job->addWidget(NumSelvoLabel, 2, 0);
    job->addWidget(THNumber, 2, 1);
    grid->addWidget(JobStatGrp, 1, 0);

    // The four items in index order: clear names, maintain names, computer login, computer net
    // name. SetLanguage replaces their texts but keeps the selected index.
    emptyop = new TRadioGroup(VOZAZUzevpage, QStringLiteral("emptyop"),
                              QStringLiteral("Handle Operators and Plate name"));
    emptyop->SetItems({QStringLiteral("clear names"), QStringLiteral("maintain names"),
                       QStringLiteral("use computer login"), QStringLiteral("use computer net name")});
    grid->addWidget(emptyop, 1, 1);

    CPTGroup = Named(new QGroupBox(QStringLiteral("Customized Plate Types"), VOZAZUzevpage), "CPTGroup");
    auto *lists = new QGridLayout(CPTGroup);
    // Rows 0 to 2 of the group's grid take the labels, lists and buttons of the four columns.
    BuildPlateTypeLists(CPTGroup, lists, 0);
    grid->addWidget(CPTGroup, 2, 0, 1, 2);
}

void TFrmSettings::BuildPlateTypeLists(QWidget *parent, QGridLayout *grid, int row)
{
    // One row of this table per list: pointers to the members to fill, plus the object names and
    // captions for the label, the list and its four buttons.
    struct Column {
        QLabel **label;
        const char *labelName, *caption;
        QListWidget **list;
        const char *listName;
        QPushButton **plus, **minus, **exportBtn, **importBtn;
        const char *plusName, *minusName, *exportName, *importName;
    };
    // Column index c is also the list number passed to Add and RemoveCustomPlateType and compared
    // with the main window's page in FormActivate. The order is Transmission, Reflection, Dot
    // Shape, Print.
    const Column cols[4] = {
        {&TRLabel, "TRLabel", "Transmission", &CTrPlateTypes, "CTrPlateTypes", &TRPlusbtn, &TRMinusbtn,
         &TRPlatetypeXMLbtn, &TRImportXMLbtn, "TRPlusbtn", "TRMinusbtn", "TRPlatetypeXMLbtn", "TRImportXMLbtn"},
        {&Reflabel, "Reflabel", "Reflection", &CRefPlateTypes, "CRefPlateTypes", &REFPlusbtn, &REFMinusbtn,
         &REFPlateTypeXMLbtn, &REFImportXMLbtn, "REFPlusbtn", "REFMinusbtn", "REFPlateTypeXMLbtn", "REFImportXMLbtn"},
        {&DotShapeLabel, "DotShapeLabel", "Dot Shape", &CDSPlateTypes, "CDSPlateTypes", &D3Plusbtn, &D3Minusbtn,
         &D3PlateTypeXMLbtn, &D3ImportXMLbtn, "D3Plusbtn", "D3Minusbtn", "D3PlateTypeXMLbtn", "D3ImportXMLbtn"},
        {&PrintLabel, "PrintLabel", "Print", &CPrintTypes, "CPrintTypes", &PrintPlusbtn, &PrintMinusbtn,
         &PrintPlateTypeXMLbtn, &PrintImportXMLbtn, "PrintPlusbtn", "PrintMinusbtn", "PrintPlateTypeXMLbtn",
         "PrintImportXMLbtn"},
    };
    // Each column takes grid rows row, row+1 and row+2 in grid column c.
    for (int c = 0; c < 4; ++c) {
        const Column &col = cols[c];
        *col.label = Label(parent, col.labelName, QString::fromLatin1(col.caption));
        *col.list = Named(new QListWidget(parent), col.listName);
        *col.plus = Button(parent, col.plusName, QStringLiteral("+"));
        *col.minus = Button(parent, col.minusName, QStringLiteral("-"));
        *col.exportBtn = Button(parent, col.exportName, QStringLiteral("XML >"));
        *col.importBtn = Button(parent, col.importName, QStringLiteral("XML <"));
        // Two rows of two, so the four columns fit a 1366 pixel wide screen.
        auto *buttons = new QGridLayout;
        buttons->addWidget(*col.plus, 0, 0);
        buttons->addWidget(*col.minus, 0, 1);
        buttons->addWidget(*col.exportBtn, 1, 0);
        buttons->addWidget(*col.importBtn, 1, 1);
        grid->addWidget(*col.label, row, c);
        grid->addWidget(*col.list, row + 1, c);
        grid->addLayout(buttons, row + 2, c);
        // Only + and - are connected here, with the column's index captured by value. The XML
        // export and import buttons get their handlers from ConnectPlateTypeXmlButtons.
        connect(*col.plus, &QPushButton::clicked, this, [this, c] { AddCustomPlateType(c); });
        connect(*col.minus, &QPushButton::clicked, this, [this, c] { RemoveCustomPlateType(c); });
    }
}

void TFrmSettings::BuildSoftwareTab()
{
    Softwarepage = Tab(PageControl1, "Softwarepage", QStringLiteral("Software"));
    auto *soft = new QVBoxLayout(Softwarepage);
    StatisticGrp = Named(new QGroupBox(QStringLiteral("Statistics"), Softwarepage), "StatisticGrp");
    auto *stat = new QVBoxLayout(StatisticGrp);
    DotPageActive = Box(StatisticGrp, "DotPageActive", QStringLiteral("Dot"));
    SeriesPageActive = Box(StatisticGrp, "SeriesPageActive", QStringLiteral("Series"));
    JobPageActive = Box(StatisticGrp, "JobPageActive", QStringLiteral("Job"));
    LinePageActive = Box(StatisticGrp, "LinePageActive", QStringLiteral("Lines"));
    ReliefPageActive = Box(StatisticGrp, "ReliefPageActive", QStringLiteral("Relief"));
    // Every statistics page starts switched on until other code changes it.
    for (QCheckBox *b : {DotPageActive, SeriesPageActive, JobPageActive, LinePageActive, ReliefPageActive}) {
        b->setChecked(true);
        stat->addWidget(b);
    }
    soft->addWidget(StatisticGrp);
    Footpanel = Box(Softwarepage, "Footpanel", QStringLiteral("USB FOOT PANEL"));
    soft->addWidget(Footpanel);
    auto *hdrc = new QHBoxLayout;
    // Range 5 to 19 images, starting at 10. Its label is created inline and kept in no member.
    HDRCImgCountEdit = Spin(Softwarepage, "HDRCImgCountEdit", 5, 19, 10);
    hdrc->addWidget(Label(Softwarepage, "HDRCImgCountLabel", QStringLiteral("HDRC Images")));
    hdrc->addWidget(HDRCImgCountEdit);
    hdrc->addStretch(1);
    soft->addLayout(hdrc);
    soft->addStretch(1);
}

void TFrmSettings::BuildXmlTab()
{
    XMLPage = Tab(PageControl1, "XMLPage", QStringLiteral("XML File Output"));
    auto *xml = new QGridLayout(XMLPage);
    InputHF = Label(XMLPage, "InputHF", QStringLiteral("Input"));
    OutputHF = Label(XMLPage, "OutputHF", QStringLiteral("Output"));
    XMLHotFolderInput = Edit(XMLPage, "XMLHotFolderInput");
    XMLHotFolderOutput = Edit(XMLPage, "XMLHotFolderOutput");
    XMLHotFolderInBtn = Button(XMLPage, "XMLHotFolderInBtn", QStringLiteral("..."));
    XMLHotFolderOutBtn = Button(XMLPage, "XMLHotFolderOutBtn", QStringLiteral("..."));
    LastXMLTitle = Label(XMLPage, "LastXMLTitle", QStringLiteral("Last XML Output:"));
    // The memo for the last XML output spans all three columns below the two hot-folder rows.
    XMLMemo = new TMemo(XMLPage, QStringLiteral("XMLMemo"));
    xml->addWidget(InputHF, 0, 0);
    xml->addWidget(XMLHotFolderInput, 0, 1);
    xml->addWidget(XMLHotFolderInBtn, 0, 2);
    xml->addWidget(OutputHF, 1, 0);
    xml->addWidget(XMLHotFolderOutput, 1, 1);
    xml->addWidget(XMLHotFolderOutBtn, 1, 2);
    xml->addWidget(LastXMLTitle, 2, 0, 1, 3);
    xml->addWidget(XMLMemo, 3, 0, 1, 3);
}

// Both getters give an empty string while there is no main window, so the INI reads then get an
// empty path.
QString TFrmSettings::IniFile() const { return FrmMain ? FrmMain->cf_inifile : QString(); }
QString TFrmSettings::HomeDir() const { return FrmMain ? FrmMain->HomeDir : QString(); }

void TFrmSettings::DrawBrand()
{
    if (!FrmMain)
        return;
    // Index into the main window's image lists. Each list is bounds-checked on its own, and an
    // index outside a list leaves that picture as it was.
    const int b = FrmMain->brand;
    if (b >= 0 && b < FrmMain->LogoImgs.size())
        QUELTLogo->setPixmap(QPixmap::fromImage(FrmMain->LogoImgs[b]));
    if (b >= 0 && b < FrmMain->GradientImgs.size())
        GradientImg->setPixmap(QPixmap::fromImage(FrmMain->GradientImgs[b]));
}

void TFrmSettings::FormCreate()
{
    // The languages: the files of the program's language folder.
    QStringList names;
    // Without a main window there is no program folder, so the language group stays empty.
    if (FrmMain) {
        const QDir dir(plat::FindFileCaseless(FrmMain->HomeDir + QStringLiteral("/Language")));
        // Takes hidden and system files as well, sorted by name, so the language order is the
        // file-name order.
        const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        // Only names ending in .txt in any letter case count, and the last four characters are
        // cut: "English.TXT" lists as "English".
        for (const QString &f : files)
            if (f.toLower().endsWith(QStringLiteral(".txt")))
                names << f.left(f.size() - 4);
    }
    LangFiles->SetItems(names);
    // 25 pixels per language, and at least 25 when the folder has none.
    LangFiles->setMinimumHeight(25 * std::max<qsizetype>(1, names.size()));
    if (FrmMain) {
        // Exact, case-sensitive match of the current language with a file name. Without a match
        // nothing is selected and no language loads.
        const int i = names.indexOf(FrmMain->Sprache);
        if (i >= 0) {
            // Selecting is no click of the operator's: the language loads once, here.
            {
                // The blocker lives only in this inner scope, so the group's signals work again
                // before LangFilesClick runs and for the operator's later clicks.
                const QSignalBlocker quiet(LangFiles);
                LangFiles->SetItemIndex(i);
            }
            LangFilesClick();
        }
    }
    // Brand pictures, check boxes, decimal and mottle choices and the print logo come from the INI
    // and the main window.
    LoadDeviceSettings();
    // The bar shows the sharpness the analysis settings read; it does not
    // put its own starting position in their place.
    ImgSharpnessbar->SetPosition(Rounded(ImgSharpness * 10000));
    for (QPushButton *b : {TRPlatetypeXMLbtn, REFPlateTypeXMLbtn, D3PlateTypeXMLbtn, PrintPlateTypeXMLbtn,
                           TRImportXMLbtn, REFImportXMLbtn, D3ImportXMLbtn, PrintImportXMLbtn})
        b->show();
    // Opens on the first tab, the language page.
    PageControl1->setCurrentIndex(0);
}

void TFrmSettings::LoadDeviceSettings()
{
    DrawBrand();
    LoadCheckBoxes();
    const QString f = IniFile();
    {
        // The choices as stored: nothing to write back.
        const QSignalBlocker quietDecimals(DecPtgrp), quietMottle(MottleGrp);
        // Only a stored 1 selects the second item; 0, a missing value or anything else selects the
        // first.
        DecPtgrp->SetItemIndex(ini::KAVR3::DECPT.Read(f) == 1 ? 1 : 0);
        MottleGrp->SetItemIndex(ini::KAVR3::ISOMOTTLE.Read(f) == 1 ? 1 : 0);
    }
    // The print logo: the program folder's logo.bmp, else the brand's logo.
    if (!LoadLogoFile() && FrmMain && FrmMain->brand >= 0 && FrmMain->brand < FrmMain->LogoImgs.size()) {
        // The brand logo is kept in LogoPicture as well as shown, so it takes the place of a logo
        // file only when LoadLogoFile gave false.
        LogoPicture = FrmMain->LogoImgs[FrmMain->brand];
        LogoImg->setPixmap(QPixmap::fromImage(LogoPicture));
    }
}

// The check boxes of the Additional tab as the INI holds them.
void TFrmSettings::LoadCheckBoxes()
{
    const QString f = IniFile();
    ExpertMode->setChecked(ini::KAVR3::EXPERTMODE.Read(f));
    Full3DPreview->setChecked(ini::KAVR3::Full3DPreview.Read(f));
    MotionCheckbx->setChecked(ini::KAVR3::MotionCheck.Read(f));
    DefaultWindow->setChecked(ini::KAVR3::DefaultWindow.Read(f));
    AutoStain->setChecked(ini::KAVR3::AUTOSTAINZERO.Read(f));
    UseWhiteLED->setChecked(ini::KAVR3::USEWHITELED.Read(f));
    // The zero switch gates both zero boxes. When it is off they are unchecked and hidden,
    // whatever USETRZERO and USETRPRINTZERO hold.
    const bool zeroOn = ini::KAVR3::USETRZEROON.Read(f);
    UseZeroBx->setChecked(zeroOn && ini::KAVR3::USETRZERO.Read(f));
    UsePrintZeroBx->setChecked(zeroOn && ini::KAVR3::USETRPRINTZERO.Read(f));
    UseZeroBx->setVisible(zeroOn);
    UsePrintZeroBx->setVisible(zeroOn);
    // Runs after ExpertMode has its INI value, so the visibility follows the stored mode.
    ApplyExpertVisibility();
}

void TFrmSettings::showEvent(QShowEvent *e)
{
    // Units, language, FM sizes and sharpness are taken before FormActivate and so before it
    // changes them.
    shown_.Units = Screenrulinggrp->ItemIndex();
    shown_.Language = FrmMain ? FrmMain->Sprache : QString();
    shown_.FMX = FMX;
    shown_.FMY = FMY;
    shown_.ImgSharpness = ImgSharpness;
    // FormActivate refreshes texts and copies the analysis values into bars and spins. The
    // sharpness position and depths are therefore taken after it, as the dialog shows them.
    FormActivate();
    shown_.SharpnessPosition = ImgSharpnessbar->Position();
    shown_.Depths[0] = Spin10->Value();
    shown_.Depths[1] = Spin30->Value();
    shown_.Depths[2] = Spin60->Value();
    // Set last, once every value of the snapshot is in place.
    shown_.Valid = true;
    // The base class is called only after the snapshot and refresh, so the dialog appears with
    // current values.
    QDialog::showEvent(e);
}

void TFrmSettings::FormActivate()
{
    SetLanguage();
    DrawBrand();
    ShowOkSettings();
    if (FrmMain)
        FrmMain->ResultStatistics1->setVisible(ExpertMode->isChecked());
    SetCPTypes();
    // A list is edited only while the main window shows its page.
    const int page = FrmMain ? FrmMain->GetPageIndex(FrmMain->ImgPageControl->currentWidget()) : -1;
    // The relief tab locks all lists, whatever page index it has.
    const bool relief = FrmMain && FrmMain->ImgPageControl->currentWidget() == FrmMain->Selvotab;
    for (int list = 0; list < 4; ++list) {
        // Only the list matching the page is editable: with the main window on page 1, the
        // Reflection list and its + and - work and the other three are disabled. The XML buttons
        // are not touched here.
        const bool on = page == list && !relief;
        QPushButton *plus[4] = {TRPlusbtn, REFPlusbtn, D3Plusbtn, PrintPlusbtn};
        QPushButton *minus[4] = {TRMinusbtn, REFMinusbtn, D3Minusbtn, PrintMinusbtn};
        for (QWidget *w : std::initializer_list<QWidget *>{CustomListBox(list), plus[list], minus[list]})
            w->setEnabled(on);
    }
}

// The track bars and depths from the analysis settings in use.
void TFrmSettings::ShowOkSettings()
{
    FMSize->SetPosition(Rounded((FMX - 1.4) * 100));
    FMSize->SetPosition(Rounded((FMY - 1.0) * 100));
    // Bar position is ten times the line length, rounded: 0.45 gives 4.5, which rounds to 4.
    LineLength->SetPosition(Rounded(::LineLength * 10));
    // A sharpness of 0.0025 gives position 25.
    ImgSharpnessbar->SetPosition(Rounded(ImgSharpness * 10000));
    // The stored depth times 1000, negated to fit the spin's range of -150 to 0: 0.01 shows as
    // -10.
    Spin10->SetValue(-Rounded(DS10 * 1000));
    Spin30->SetValue(-Rounded(DS30 * 1000));
    Spin60->SetValue(-Rounded(DS60 * 1000));
}

void TFrmSettings::LangFilesClick()
{
    // No selection, or no main window to hold the language, leaves everything as it is.
    const int i = LangFiles->ItemIndex();
    if (i < 0 || !FrmMain)
        return;
    // The language name is stored before loading. A failed load keeps the new name but leaves the
    // texts unchanged.
    FrmMain->Sprache = LangFiles->Items().at(i);
    if (LoadLanguage(FrmMain->Sprache))
        SetLanguage();
}

void TFrmSettings::SetLanguage()
{
    // Sets a page's tab caption to one language line; indexOf finds the tab even when tabs are
    // hidden.
    auto tab = [this](QWidget *w, int line) { PageControl1->setTabText(PageControl1->indexOf(w), LangText(line)); };
    // Language lines are addressed as the section's start plus a fixed offset, and a section that
    // is not found skips its whole block.
    const int s = LangSection(QStringLiteral("FRMSETTINGS"));
    if (s > 0) {
        setWindowTitle(LangText(s + 1));
        // The FM label carries the current frame from FMFrameText after the language's caption and
        // a colon.
        FMSizeLabel->setText(LangText(s + 2) + QStringLiteral(":") + FMFrameText(FMX, FMY, 0));
        LineLengthLabel->setText(LangText(s + 3));
        UseVOZAZuzevPath->setText(LangText(s + 4));
        PatchesLabel->setText(LangText(s + 5));
        NumPatchLabel->setText(LangText(s + 5));
        NumSelvoLabel->setText(LangText(s + 6));
        emptyop->setTitle(LangText(s + 7));
        // SetItems replaces the texts, so the selected index is saved first. It is restored with
        // signals blocked, so the language change does not count as a click.
        const int op = emptyop->ItemIndex();
        emptyop->SetItems({LangText(s + 8), LangText(s + 9), LangText(s + 10), LangText(s + 11)});
        if (op >= 0) {
            const QSignalBlocker quiet(emptyop);
            emptyop->SetItemIndex(op);
        }
        CPTGroup->setTitle(LangText(s + 12));
        TRLabel->setText(LangText(s + 13));
        Reflabel->setText(LangText(s + 14));
        Footpanel->setText(LangText(s + 15));
        DotShapeLabel->setText(LangText(s + 17));
        PrintLabel->setText(LangText(s + 18));
        tab(AdditionalTab, s + 19);
        Screenrulinggrp->setTitle(LangText(s + 20));
        DecPtgrp->setTitle(LangText(s + 21));
        UseWhiteLED->setText(LangText(s + 22));
        AutoStain->setText(LangText(s + 23));
        const int mottle = MottleGrp->ItemIndex();
        // Only the second mottle item comes from the language file; the first keeps the text it
        // already had.
        MottleGrp->SetItems({MottleGrp->Items().value(0), LangText(s + 24)});
        if (mottle >= 0) {
            const QSignalBlocker quiet(MottleGrp);
            MottleGrp->SetItemIndex(mottle);
        }
        ExpertMode->setText(LangText(s + 25));
        MotionCheckbx->setText(LangText(s + 26));
        Full3DPreview->setText(LangText(s + 27));
        DefaultWindow->setText(LangText(s + 28));
        QRCodebx->setText(LangText(s + 29));
        XMLBox->setText(LangText(s + 30));
        XMLOutputbx->setText(LangText(s + 30));
        tab(XMLPage, s + 31);
        PreviewReport->setText(LangText(s + 32));
        PDFShowOutputbx->setText(LangText(s + 32));
        UsePDFCompr->setText(LangText(s + 33));
        PDFOutputbx->setText(LangText(s + 34));
        tab(Softwarepage, s + 35);
        InputHF->setText(LangText(s + 36));
        OutputHF->setText(LangText(s + 37));
        LastXMLTitle->setText(LangText(s + 38));
    }
    const int p = LangSection(QStringLiteral("PRINTFRM"));
    if (p > 0) {
        EnterTextLabel->setText(LangText(p + 4));
        LoadLogolabel->setText(LangText(p + 3));
    }
    const int m = LangSection(QStringLiteral("MEASRESULT"));
    if (m > 0) {
        DSXbx->setTitle(LangText(m + 11));
        const QString depth = LangText(m + 9);
        DS10Label->setText(depth + QString::fromUtf8("-A µm"));
        DS30Label->setText(depth + QString::fromUtf8("-B µm"));
        DS60Label->setText(depth + QString::fromUtf8("-C µm"));
    }
    const int mm = LangSection(QStringLiteral("MAINMENU"));
    if (mm >= 0) {
        tab(Printtab, mm + 4);
        PDFReportGrp->setTitle(QStringLiteral("ORBEN+ PDF ") + LangText(mm + 24));
    }
    const int mp = LangSection(QStringLiteral("MAINPANEL"));
    const int mt = LangSection(QStringLiteral("MAINTABS"));
    // The sharpness caption joins a MAINTABS line with a MAINPANEL line, leaving just the first
    // part and a space when MAINPANEL is missing.
    if (mt > 0)
        ImgContrastLabel->setText(LangText(mt + 2) + QStringLiteral(" ") + (mp > 0 ? LangText(mp + 11) : QString()));
    const int st = LangSection(QStringLiteral("STATISTICSFRM"));
    // The statistics texts are the last block, so a missing section simply ends the method.
    if (st <= 0)
        return;
    JobStatGrp->setTitle(LangText(st + 26));
    JobStatisticsPath->setText(LangText(st + 26));
    JobPageActive->setText(LangText(st + 26));
    StatisticGrp->setTitle(LangText(st + 1));
    DotPageActive->setText(LangText(st + 14));
    SeriesPageActive->setText(LangText(st + 16));
    LinePageActive->setText(LangText(st + 17));
    ReliefPageActive->setText(LangText(st + 15));
}
