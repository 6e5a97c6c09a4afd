// The calibration window's form: its controls, the access modes chosen on
// every activation, the captions and the modal life.
#include "Calibrate.h"

#include "Canvas.h"

#include "CalibLogic.h"
#include "Controls.h"
#include "DialogControls.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "Language.h"
#include "MeasureHost.h"
#include "PlateTables.h"
#include "Profile.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

TCalibFrm *CalibFrm = nullptr;

namespace {

// A verdict picture: a filled disc of the verdict's colour.
QLabel *verdictPicture(QWidget *parent, const char *name, Qt::GlobalColor colour)
{
    // The whole 33 by 37 image takes the colour. The label starts hidden: ClearResults hides it
    // again and CalcCalibration shows the one verdict that applies.
    QLabel *l = dlgctl::Label(parent, name);
    QImage img(33, 37, QImage::Format_ARGB32);
    img.fill(colour);
    l->setPixmap(QPixmap::fromImage(img));
    l->hide();
    return l;
}

// Access modes of [KAVR3] CALON.
constexpr const char *kServiceWord = "FRTRN";

} // namespace

// The controls must exist before FormCreate runs, because FormCreate fills LogoChoice and resizes
// CalibImg.
TCalibFrm::TCalibFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CalibFrm"));
    setWindowTitle(QStringLiteral("Calibration"));
    BuildControls();
    FormCreate();
}

TCalibFrm::~TCalibFrm() = default;

// Three rows are built from top to bottom: the banner panel, then a body holding the picture's
// scroll area and the scrolling data panel, then the button row. Every handler is connected at the
// end, once all controls exist.
void TCalibFrm::BuildControls()
{
    auto *root = new QVBoxLayout(this);
    GradientPanel = Named(new QWidget(this), "GradientPanel");
    GradientPanel->setFixedHeight(80);
    GradientImg = dlgctl::Label(GradientPanel, "GradientImg");
    QUELTLogo = dlgctl::Label(GradientPanel, "QUELTLogo");
    QUELTLogo->resize(144, 73);
    root->addWidget(GradientPanel);

    auto *body = new QHBoxLayout;
    root->addLayout(body, 1);
    CalibScrollBox = Named(new QScrollArea(this), "CalibScrollBox");
    // The picture lives inside the scroll box at 640 by 512. FullSizePrevClick can later grow it
    // to 1280 by 1024, and the box then scrolls.
    auto *img = new TImage(CalibScrollBox);
    img->setObjectName(QStringLiteral("CalibImg"));
    img->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    img->resize(640, 512);
    CalibImg = img;
    CalibScrollBox->setWidget(CalibImg);
    CalibScrollBox->setMinimumSize(330, 260);
    CalibScrollBox->resize(660, 530);
    body->addWidget(CalibScrollBox, 1);
    // Mouse events of the picture go straight to the form's own handlers.
    img->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) { CalibImgMouseDown(b, s, x, y); };
    img->OnMouseMove = [this](TShiftState s, int x, int y) { CalibImgMouseMove(s, x, y); };
    img->OnMouseUp = [this](TMouseButton b, TShiftState s, int x, int y) { CalibImgMouseUp(b, s, x, y); };
    CalibPopup = Named(new QMenu(this), "CalibPopup");
    CopyData1 = Named(CalibPopup->addAction(QStringLiteral("Copy Data")), "CopyData1");
    CopyImage1 = Named(CalibPopup->addAction(QStringLiteral("Copy Image")), "CopyImage1");
    img->PopupMenu = CalibPopup;
    connect(CopyData1, &QAction::triggered, this, [this] { CopyData1Click(); });
    connect(CopyImage1, &QAction::triggered, this, [this] { CopyImage1Click(); });

    // The data panel scrolls, so the window keeps the height its opener gives it.
    auto *panelBox = Named(new QScrollArea(this), "DataScrollBox");
    auto *panel = Named(new QWidget(panelBox), "DataPanel");
    auto *form = new QFormLayout(panel);
    panelBox->setWidget(panel);
    panelBox->setWidgetResizable(true);
    panelBox->setMinimumWidth(300);
    body->addWidget(panelBox);
    Label1 = dlgctl::Label(panel, "Label1");
    form->addRow(QStringLiteral("SN"), Label1);
    LastCalLabel = dlgctl::Label(panel, "LastCalLabel", QStringLiteral("Last Calibration"));
    LastCalDate = dlgctl::Label(panel, "LastCalDate");
    form->addRow(LastCalLabel, LastCalDate);
    LastVeryLabel = dlgctl::Label(panel, "LastVeryLabel", QStringLiteral("Last Verification"));
    LastVeryDate = dlgctl::Label(panel, "LastVeryDate");
    form->addRow(LastVeryLabel, LastVeryDate);
    RefLabel = dlgctl::Label(panel, "RefLabel", QStringLiteral("Reference"));
    DotAreaLabel = dlgctl::Label(panel, "DotAreaLabel", QStringLiteral("Dot Area"));
    form->addRow(RefLabel, DotAreaLabel);
    // These pointers to members let one loop create four edit and result pairs and assign them,
    // named DotRef1..4 and DotAreaResult1..4.
    QLineEdit **refs[4] = {&DotRef1, &DotRef2, &DotRef3, &DotRef4};
    QLabel **results[4] = {&DotAreaResult1, &DotAreaResult2, &DotAreaResult3, &DotAreaResult4};
    for (int i = 0; i < 4; ++i) {
        const QByteArray rn = "DotRef" + QByteArray::number(i + 1), an = "DotAreaResult" + QByteArray::number(i + 1);
        *refs[i] = Named(new QLineEdit(panel), rn.constData());
        (*refs[i])->setMaxLength(4);
        *results[i] = dlgctl::Label(panel, an.constData(), QStringLiteral("--.-%"));
        form->addRow(*refs[i], *results[i]);
    }
    ScreenRulingLabel = dlgctl::Label(panel, "ScreenRulingLabel", QStringLiteral("Screen Ruling"));
    LcmResult = dlgctl::Label(panel, "LcmResult", QStringLiteral("--"));
    form->addRow(ScreenRulingLabel, LcmResult);
    PPILabel = dlgctl::Label(panel, "PPILabel");
    form->addRow(QString(), PPILabel);
    Brightnesslabel = dlgctl::Label(panel, "Brightnesslabel", QStringLiteral("Brightness"));
    BSLabel = dlgctl::Label(panel, "BSLabel");
    form->addRow(Brightnesslabel, BSLabel);
    auto *verdicts = new QHBoxLayout;
    ImgOK = verdictPicture(panel, "ImgOK", Qt::green);
    ImgWarning = verdictPicture(panel, "ImgWarning", Qt::yellow);
    ImgFail = verdictPicture(panel, "ImgFail", Qt::red);
    verdicts->addWidget(ImgOK);
    verdicts->addWidget(ImgWarning);
    verdicts->addWidget(ImgFail);
    form->addRow(verdicts);

    GainLabel = dlgctl::Label(panel, "GainLabel", QStringLiteral("Gain"));
    GainEdit = dlgctl::Spin(panel, "GainEdit", 25, 180, 32);
    form->addRow(GainLabel, GainEdit);
    RGBGainLabel = dlgctl::Label(panel, "RGBGainLabel", QStringLiteral("RGBGain"));
    RGBGain = dlgctl::Spin(panel, "RGBGain", 0, 180, 32);
    form->addRow(RGBGainLabel, RGBGain);
    RGBOffsetEdit = dlgctl::Spin(panel, "RGBOffsetEdit", 0, 180, 0);
    SaveRGBGainOffset = dlgctl::Button(panel, "SaveRGBGainOffset", QStringLiteral("Save"));
    form->addRow(RGBOffsetEdit, SaveRGBGainOffset);
    UCGainLabel = dlgctl::Label(panel, "UCGainLabel", QStringLiteral("UC Gain"));
    UCGainEdit = dlgctl::Spin(panel, "UCGainEdit", 25, 180, 32);
    form->addRow(UCGainLabel, UCGainEdit);
    Power3D = dlgctl::Spin(panel, "Power3D", 0, 260, 0);
    LEDPWRb = dlgctl::Spin(panel, "LEDPWRb", 0, 260, 0);
    LEDPWRc = dlgctl::Spin(panel, "LEDPWRc", 0, 260, 0);
    auto *powers = new QHBoxLayout;
    powers->addWidget(Power3D);
    powers->addWidget(LEDPWRb);
    powers->addWidget(LEDPWRc);
    form->addRow(QStringLiteral("LED"), powers);
    POS3DOffset = Named(new QScrollBar(Qt::Horizontal, panel), "POS3DOffset");
    // POS3DOffsetChange stores 779 minus the position. So the start value of 250 stands for an
    // Offset3D of 529, and LEDPowerGrpClick sets the position back as 779 minus Offset3D.
    POS3DOffset->setRange(0, 779);
    POS3DOffset->setValue(250);
    form->addRow(POS3DOffset);

    // The item index is the LED mode k (0 to 11) that Mode() returns and every mode switch in the
    // form acts on. The order of these twelve items therefore fixes the meaning of each k.
    LEDPowerGrp = new TRadioGroup(panel, QStringLiteral("LEDPowerGrp"), QStringLiteral("LED"));
    for (const char *item : {"Transm.", "3D Target", "3D Plate", "Black El.", "Offset Pl.", "Letterpress", "Green 25",
                             "Red 45", "Blue  25", "Paper W", "UnderCut", "3DLED"})
        LEDPowerGrp->AddItem(QString::fromLatin1(item));
    LEDPowerGrp->SetColumns(2);
    // The group starts at mode 0 and stays hidden until service access shows it.
    LEDPowerGrp->SetItemIndex(0);
    LEDPowerGrp->hide();
    form->addRow(LEDPowerGrp);
    UCPanel = Named(new QWidget(panel), "UCPanel");
    auto *uc = new QHBoxLayout(UCPanel);
    TV1Label = dlgctl::Label(UCPanel, "TV1Label");
    TV2Label = dlgctl::Label(UCPanel, "TV2Label");
    TVALabel = dlgctl::Label(UCPanel, "TVALabel");
    uc->addWidget(TV1Label);
    uc->addWidget(TV2Label);
    uc->addWidget(TVALabel);
    UCPanel->hide();
    form->addRow(UCPanel);
    // Row 0 is DEFAULT and rows 1 to 19 are exposures. CALMANListDblClick uses row minus one as
    // the shutter index, so row 2 ("1/4 second") gives shutter 1. Row 0 takes TRShutterTable[5].
    CALMANList = Named(new QListWidget(panel), "CALMANList");
    CALMANList->addItem(QStringLiteral("DEFAULT"));
    for (const char *t : {"1/2", "1/4", "1/7.5", "1/15", "1/20", "1/30", "1/50", "1/60", "1/100", "1/120", "1/200",
                          "1/250", "1/500", "1/750", "1/1000", "1/2000", "1/3000", "1/4000", "1/5000"})
        CALMANList->addItem(QString::fromLatin1(t) + QStringLiteral(" second"));
    CALMANList->hide();
    form->addRow(CALMANList);
    Ref3DImg = dlgctl::Label(panel, "Ref3DImg");
    form->addRow(Ref3DImg);
    PPI3D = dlgctl::Label(panel, "PPI3D");
    form->addRow(PPI3D);
    Sharpnessbx = Named(new QCheckBox(QStringLiteral("Sharpness Index"), panel), "Sharpnessbx");
    Sharpnessbx->setChecked(true);
    FullSizePrev = Named(new QCheckBox(QStringLiteral("Full Size Preview"), panel), "FullSizePrev");
    form->addRow(Sharpnessbx, FullSizePrev);
    LogoChoice = Named(new QComboBox(panel), "LogoChoice");
    form->addRow(QStringLiteral("Logo"), LogoChoice);
    Memo1 = new TMemo(panel, QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(80);
    form->addRow(Memo1);
    MyProgressBar = Named(new QProgressBar(panel), "MyProgressBar");
    // The progress bar counts in thousandths.
    MyProgressBar->setRange(0, 1000);
    MyProgressBar->hide();
    form->addRow(MyProgressBar);

    auto *buttons = new QHBoxLayout;
    Previewbtn = dlgctl::Button(this, "Previewbtn", QStringLiteral("Preview"));
    Checkbtn = dlgctl::Button(this, "Checkbtn", QStringLiteral("Check"));
    Analysebtn = dlgctl::Button(this, "Analysebtn", QStringLiteral("Analyse"));
    ZeroPaperbtn = dlgctl::Button(this, "ZeroPaperbtn", QStringLiteral("&Zero paper"));
    ZEROTRBtn = dlgctl::Button(this, "ZEROTRBtn", QStringLiteral("Zero TR"));
    ZeroMP = dlgctl::Button(this, "ZeroMP", QStringLiteral("Zero MbP"));
    // Zero MbP and Load are created hidden, and no code in this form shows them again.
    ZeroMP->hide();
    loadimg = dlgctl::Button(this, "loadimg", QStringLiteral("Load"));
    loadimg->hide();
    PDFbtn = dlgctl::Button(this, "PDFbtn", QStringLiteral("CAL.ZERT"));
    Printbtn = dlgctl::Button(this, "Printbtn", QStringLiteral("&Print"));
    exitbtn = dlgctl::Button(this, "exitbtn", QStringLiteral("Close"));
    for (QPushButton *b : {Previewbtn, Checkbtn, Analysebtn, ZeroPaperbtn, ZEROTRBtn, ZeroMP, loadimg, PDFbtn, Printbtn,
                           exitbtn})
        buttons->addWidget(b);
    root->addLayout(buttons);

    connect(Previewbtn, &QPushButton::clicked, this, [this] { PreviewbtnClick(); });
    connect(Checkbtn, &QPushButton::clicked, this, [this] { CheckbtnClick(); });
    connect(Analysebtn, &QPushButton::clicked, this, [this] { AnalysebtnClick(); });
    connect(ZeroPaperbtn, &QPushButton::clicked, this, [this] { ZeroPaperbtnClick(); });
    connect(ZEROTRBtn, &QPushButton::clicked, this, [this] { ZEROTRBtnClick(); });
    connect(ZeroMP, &QPushButton::clicked, this, [this] { ZeroMPClick(); });
    connect(loadimg, &QPushButton::clicked, this, [this] { loadimgClick(); });
    connect(PDFbtn, &QPushButton::clicked, this, [this] { PDFbtnClick(); });
    connect(Printbtn, &QPushButton::clicked, this, [this] { PrintbtnClick(); });
    connect(exitbtn, &QPushButton::clicked, this, [this] { exitbtnClick(); });
    connect(FullSizePrev, &QCheckBox::toggled, this, [this] { FullSizePrevClick(); });
    connect(Sharpnessbx, &QCheckBox::clicked, this, [this] { SharpnessbxClick(); });
    connect(LEDPowerGrp, &TRadioGroup::Click, this, [this] { LEDPowerGrpClick(); });
    connect(Power3D, &TSpinEdit::Change, this, [this] { Power3DChange(); });
    connect(Power3D, &TSpinEdit::Click, this, [this] { Power3DClick(); });
    // A click lights the edit's LED again, as a change does.
    connect(LEDPWRb, &TSpinEdit::Change, this, [this] { LEDPWRbChange(); });
    connect(LEDPWRb, &TSpinEdit::Click, this, [this] { LEDPWRbChange(); });
    connect(LEDPWRc, &TSpinEdit::Change, this, [this] { LEDPWRcChange(); });
    connect(LEDPWRc, &TSpinEdit::Click, this, [this] { LEDPWRcChange(); });
    connect(POS3DOffset, &QScrollBar::valueChanged, this, [this] { POS3DOffsetChange(); });
    connect(SaveRGBGainOffset, &QPushButton::clicked, this, [this] { SaveRGBGainOffsetClick(); });
    connect(CALMANList, &QListWidget::itemDoubleClicked, this, [this] { CALMANListDblClick(); });
}

// fullv holds the service level. It is reset only here, so once a password is accepted the window
// does not ask again on later activations.
void TCalibFrm::FormCreate()
{
    fullv = 0;
    CalibImgPicture.SetSize(640, 512);
    CalibImg->resize(640, 512);
    Calibbmp.SetSize(640, 512);
    if (const TMeasureHost *host = MeasureHost()) {
        for (int i = 0; i < host->Logos().size(); ++i)
            LogoChoice->addItem(QString::number(i));
        // The brand index is clamped into the combo's rows. With no logos the upper bound is
        // max(0, -1) = 0.
        LogoChoice->setCurrentIndex(std::clamp(host->Brand(), 0, std::max<int>(0, LogoChoice->count() - 1)));
    }
    GradientPanelResize();
}

// The banner and logo are looked up by brand. A brand outside either list leaves that picture as
// it was.
void TCalibFrm::GradientPanelResize()
{
    const TMeasureHost *host = MeasureHost();
    if (!host)
        return;
    const int b = host->Brand();
    if (b >= 0 && b < host->Logos().size())
        QUELTLogo->setPixmap(QPixmap::fromImage(host->Logos()[b].scaled(144, 73)));
    if (b >= 0 && b < host->Banners().size())
        GradientImg->setPixmap(QPixmap::fromImage(host->Banners()[b]));
    GradientImg->resize(GradientPanel->width(), GradientPanel->height());
    // The logo sits 3 pixels in from the top right corner. For a panel 800 wide that is x = 800 -
    // 144 - 3 = 653.
    QUELTLogo->move(GradientPanel->width() - 144 - 3, 3);
}

// This resets a run's outputs to their placeholders and hides every verdict, so no result of an
// earlier run stays on screen.
void TCalibFrm::ClearResults()
{
    for (QLabel *l : {DotAreaResult1, DotAreaResult2, DotAreaResult3, DotAreaResult4})
        l->setText(QStringLiteral("--.-%"));
    LcmResult->setText(QStringLiteral("--"));
    for (QLabel *l : {ImgOK, ImgWarning, ImgFail})
        l->hide();
}

// Each caption is the section's index plus a fixed offset. A missing section (negative index)
// leaves those captions as built.
void TCalibFrm::SetLanguage()
{
    const int c = LangSection(QStringLiteral("FRMCALIB"));
    if (c >= 0) {
        setWindowTitle(LangText(c + 1));
        RefLabel->setText(LangText(c + 2));
        LastCalLabel->setText(LangText(c + 3));
        LastVeryLabel->setText(LangText(c + 4));
        Checkbtn->setText(LangText(c + 5));
        Analysebtn->setText(LangText(c + 6));
        Brightnesslabel->setText(LangText(c + 7));
    }
    const int p = LangSection(QStringLiteral("MAINPANEL"));
    if (p >= 0)
        Previewbtn->setText(LangText(p + 1));
    const int m = LangSection(QStringLiteral("MAINMENU"));
    if (m >= 0)
        exitbtn->setText(LangText(m + 13));
    const int f = LangSection(QStringLiteral("PRINTFRM"));
    if (f >= 0)
        Printbtn->setText(LangText(f + 2));
    if (const TMeasureHost *host = MeasureHost()) {
        DotAreaLabel->setText(host->DotAreaCaption());
        ScreenRulingLabel->setText(host->ScreenRulingCaption());
    }
}

// This runs on every show through showEvent. It reloads references, dates, gains and the access
// mode from the host's ini file, so values stored in an earlier session appear again.
void TCalibFrm::FormActivate()
{
    if (TMeasureHost *host = MeasureHost())
        host->LayCalibSample(Mode());
    SetLanguage();
    GradientPanelResize();
    const QString ini = HostIniFile();
    QLineEdit *refs[4] = {DotRef1, DotRef2, DotRef3, DotRef4};
    for (int i = 0; i < 4; ++i)
        refs[i]->setText(ini::KAVR3::CALREF(i + 1).Read(ini).left(4));
    LastCalDate->setText(ini::KAVR3::CALDATE.Read(ini).left(29));
    LastVeryDate->setText(ini::KAVR3::VERDATE.Read(ini).left(29));
    ClearResults();
    GainEdit->SetValue(ini::KAVR3::GAIN.Read(ini));
    UCGainEdit->SetValue(ini::UNDERCUT::UCGAIN.Read(ini, D3GainOffsetTable[6] + D3Gain));
    LedPwrUC = ini::UNDERCUT::LEDPWRUC.Read(ini, LedPwr3D);
    // Signals are blocked so loading the stored power does not run Power3DChange and light an LED.
    Power3D->blockSignals(true);
    Power3D->SetValue(LedPwrUC);
    Power3D->blockSignals(false);
    // The picture is cleared to white before it is shown, so no frame of an earlier session
    // remains.
    CalibImgPicture.Canvas().Brush.Color = clWhite;
    CalibImgPicture.Canvas().FillRect(Rect(0, 0, CalibImgPicture.Width(), CalibImgPicture.Height()));
    ShowCalibPicture();
    ZEROTRBtn->setVisible(ini::KAVR3::USETRZEROON.Read(ini));

    // Access mode.
    const QString mode = ini::KAVR3::CALON.Read(ini).left(5);
    QWidget *serviceOnly[] = {PDFbtn, LogoChoice, ZeroPaperbtn, Analysebtn, GainEdit, GainLabel, UCGainEdit,
                              UCGainLabel, LEDPowerGrp, PPI3D, Power3D, Ref3DImg, Sharpnessbx, FullSizePrev, Memo1};
    // With YES, every service control is hidden first, then the subset needed for a plain
    // calibration is shown again.
    if (mode == QLatin1String("YES")) {
        for (QWidget *w : serviceOnly)
            w->hide();
        Analysebtn->show();
        GainEdit->show();
        GainLabel->show();
        FullSizePrev->show();
        Sharpnessbx->show();
        ZEROTRBtn->show();
    } else if (mode == QLatin1String(kServiceWord)) {
        // At most one prompt per activation: a zero level breaks out and any other level ends the
        // loop. A cancelled prompt is treated as an empty password.
        while (fullv == 0) {
            QString word;
            if (!InputPassword(QStringLiteral("Calibration Password:"), QStringLiteral("Enter Password"), word))
                word.clear();
            fullv = CalibServiceLevel(ini, word);
            if (fullv == 0)
                break;
        }
        // Any level of 1 or more opens all service controls and resets the mode and the exposure
        // list to their first rows.
        if (fullv >= 1) {
            for (QWidget *w : serviceOnly)
                w->show();
            // The panel is as wide as the service rows it shows now (the gain
            // and LED edits side by side): none is cut at its right edge.
            if (auto *box = findChild<QScrollArea *>(QStringLiteral("DataScrollBox")); box && box->widget())
                box->setMinimumWidth(std::max(box->minimumWidth(),
                                              box->widget()->minimumSizeHint().width() +
                                                  box->verticalScrollBar()->sizeHint().width() + 2 * box->frameWidth()));
            LEDPowerGrp->SetItemIndex(0);
            CALMANList->setCurrentRow(0);
        } else {
            for (QWidget *w : serviceOnly)
                w->hide();
            Sharpnessbx->setChecked(false);
            ini::KAVR3::CALON.Write(ini, QStringLiteral("NO"));
        }
    } else {
        for (QWidget *w : serviceOnly)
            w->hide();
        Sharpnessbx->setChecked(false);
        FullSizePrev->show();
    }
    // The gain edits are matched to whichever mode the group now shows.
    ShowGainEdits(Mode());
    // The manual exposure list shows only when CALMANON equals ini::ServiceValue.
    CALMANList->setVisible(GetPrivateProfileInt(QStringLiteral("KAVR3"), QStringLiteral("CALMANON"), 0, ini) ==
                           ini::ServiceValue);
    // Click3Dactive is cleared on every activation.
    Click3Dactive = 0;
    // The serial number is padded to five digits with zeros, so 42 shows as 00042. Without a host
    // it shows 00000.
    Label1->setText(QStringLiteral("%1").arg(MeasureHost() ? MeasureHost()->SerialNo() : 0, 5, 10, QLatin1Char('0')));
}

// The label is resized to the picture, so the scroll box scrolls over its full size.
void TCalibFrm::ShowCalibPicture()
{
    CalibImg->setPixmap(QPixmap::fromImage(CalibImgPicture.Image()));
    CalibImg->resize(CalibImgPicture.Width(), CalibImgPicture.Height());
}

// Any bitmap is stretched to the picture's current size: 640 by 512, or 1280 by 1024 with full
// size preview.
void TCalibFrm::ShowInCalibImg(const TBitmap &bmp)
{
    CalibImgPicture.Canvas().StretchDraw(Rect(0, 0, CalibImgPicture.Width(), CalibImgPicture.Height()), bmp);
    ShowCalibPicture();
}

// A group with no selection (index -1) or no group at all reads as mode 0.
int TCalibFrm::Mode() const
{
    return LEDPowerGrp ? std::max(0, LEDPowerGrp->ItemIndex()) : 0;
}

// This blocks in a local event loop until closeEvent quits it. modalLoop_ points to the loop only
// while exec runs, and is cleared before the window hides.
void TCalibFrm::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec();
    modalLoop_ = nullptr;
    hide();
}

// The base handler runs first, then FormActivate, so each show reloads the settings.
void TCalibFrm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    FormActivate();
}

// A close outside ShowModal finds modalLoop_ null and quits nothing.
void TCalibFrm::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
    if (modalLoop_)
        modalLoop_->quit();
}
