/*
 * Provides a dialog that edits a customised plate setting for the main window's current page:
 * camera shutter, gain and LED light, capture mode and image adjustments. GetSettings copies the
 * live values from the preview, the light controller and the main window's controls into the
 * dialog. It then calls SetSettings, which writes them into that page's working record and pushes
 * them back onto the main window's controls. Preview and Capture act on that working record
 * through index -1. Save also stores the record as a named type through the settings dialog.
 * CustomPlateItems decides per page which controls are enabled or visible, and busy_ marks the
 * span in which the dialog is mirroring or applying settings.
 */
#include "CustomPlate.h"

#include "Controls.h"
#include "DialogControls.h"
#include "Dialogs.h"
#include "Language.h"
#include "PlateTables.h"
#include "Preview.h"
#include "RS.h"
#include "Settings.h"
#include "main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Starts null; the dialog code only reads it through this global.
TCustomPlateSetting *CustomPlateSetting = nullptr;

using namespace dlgctl;

namespace {

// The live picture and the capture of the working record (index -1).
void StartPreviewOfRecord()
{
    if (FrmMain)
        FrmMain->StartPreview(-1);
}
void CaptureRecord()
{
    if (FrmMain)
        FrmMain->DoCapture(-1);
}

// Index of "Transmission" in LightGrp's items (White 0, 3D White 1, Transmission 2); choosing it
// disables the power controls in EnableItems.
constexpr int TransmissionLight = 2;
// The frames of the HDRC set the Transmission and Reflection pages capture.
constexpr int TransmissionHdrcFrames = 7;

// The plate group of each page's customised types: transmission plate,
// reflection plate, shape plate, print.
constexpr TPlateGrp PageGroups[4] = {T_TRANSPLATE, T_REFLPLATE, T_SHAPEPLATE, T_PRINT};

// Page index of the main window's visible tab, or 0 with no main window; every read and write of a
// working record is keyed on it.
int CurrentPage()
{
    return FrmMain ? FrmMain->GetPageIndex(FrmMain->ImgPageControl->currentWidget()) : 0;
}

} // namespace

// Reads the first four characters as hexadecimal and finds them in LightGroupCodes; e.g.
// "00400032" gives 0x0040, which is entry 2. A string that does not parse, or a code not in the
// table, falls back to 0.
int LightGroupOf(const QString &ledString)
{
    bool ok = false;
    const int code = ledString.left(4).toInt(&ok, 16);
    for (int i = 0; ok && i < 6; ++i)
        if (LightGroupCodes[i] == code)
            return i;
    return 0;
}

// Characters 4 to 7 read as hexadecimal: "00400032" gives 0x32 = 50. A string too short to hold
// them fails to parse, and both that and a negative value give -1, which GetSettings takes as
// "leave the bar alone".
int LightPowerOf(const QString &ledString)
{
    bool ok = false;
    const int power = ledString.mid(4, 4).toInt(&ok, 16);
    return ok && power >= 0 ? power : -1;
}

// A group outside 0..5 falls back to White's code, and the power is masked to 16 bits so the
// result is always eight digits; e.g. Red (3) at 120 gives 0x2000 and 0x78, so "20000078".
QString CustomLedString(int lightGroup, int power)
{
    const int code = LightGroupCodes[lightGroup >= 0 && lightGroup < 6 ? lightGroup : 0];
    return QStringLiteral("%1%2")
        .arg(code, 4, 16, QLatin1Char('0'))
        .arg(power & 0xFFFF, 4, 16, QLatin1Char('0'))
        .toUpper();
}

// Per-page table, with pages 0 to 3 as ordered in PageGroups. For example, page 0 gets Fuzzy,
// Surface, Capture and Smooth but no light or power, and page 2 gets the top-view pair and BRSpin
// instead of POS/NEG. Edge is on for every page.
TCustomPlateItems CustomPlateItems(int p)
{
    TCustomPlateItems i{};
    i.LightGrp = p != 0;
    i.Power = p != 0;
    i.Fuzzy = p < 2;
    i.Surface = p == 0;
    i.FFTD = p == 1;
    i.Edge = true;
    i.HDRC = p < 3;
    i.Capture = p < 2;
    i.Smooth = p < 2;
    i.MaxBR = p > 2;
    i.PosNeg = p >= 1 && p != 2;
    i.TopView = p == 2;
    i.BRSpin = p == 1 || p == 2;
    return i;
}

// Only builds the controls; their texts in the current language are set each time the dialog is
// shown.
TCustomPlateSetting::TCustomPlateSetting(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CustomPlateSetting"));
    setWindowTitle(QStringLiteral("Customized Plate Settings"));
    BuildForm();
}

// Creates every control in one grid. The value ranges set here (power 10..260, brightness
// -100..100, contrast -30..30, edge 0..20, FFT 0..40, HDRC 1..19, BRSpin -1..2) bound what
// SetSettings can write into a record.
void TCustomPlateSetting::BuildForm()
{
    auto *top = new QVBoxLayout(this);
    CSTitle = Label(this, "CSTitle", QStringLiteral("Camera"));
    top->addWidget(CSTitle);
    auto *grid = new QGridLayout;
    top->addLayout(grid);
    int row = 0;

    ShutterLabel = Label(this, "ShutterLabel", QStringLiteral("Shutter"));
    ShutterCombo = Named(new QComboBox(this), "ShutterCombo");
    // The row index is what SetSettings stores as the shutter, so the order of this list is the
    // camera's shutter numbering (19 rows, 0..18).
    for (const char *s : {"1/2", "1/4", "2/15", "1/15", "1/20", "1/30", "1/50", "1/60", "1/100", "1/120", "1/200",
                          "1/250", "1/500", "1/750", "1/1000", "1/2000", "1/3000", "1/4000", "1/5000"})
        ShutterCombo->addItem(QStringLiteral("    ") + QLatin1String(s) + QStringLiteral(" second"));
    grid->addWidget(ShutterLabel, row, 0);
    grid->addWidget(ShutterCombo, row++, 1);

    GainLabel = Label(this, "GainLabel", QStringLiteral("Gain"));
    GainEdit = Edit(this, "GainEdit", QStringLiteral("32"));
    grid->addWidget(GainLabel, row, 0);
    grid->addWidget(GainEdit, row++, 1);

    LightGrp = new TRadioGroup(this, QStringLiteral("LightGrp"), QStringLiteral("Light"));
    LightGrp->SetItems({QStringLiteral("White"), QStringLiteral("3D White"), QStringLiteral("Transmission"),
                        QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")});
    LightGrp->SetItemIndex(0);
    grid->addWidget(LightGrp, row++, 0, 1, 2);

    PwrLabel = Label(this, "PwrLabel", QStringLiteral("Power"));
    pwrbar = Bar(this, "pwrbar", 10, 260);
    PWREdit = Edit(this, "PWREdit");
    CopyLDate = Button(this, "CopyLDate", QStringLiteral("<"));
    auto *pwr = new QHBoxLayout;
    pwr->addWidget(pwrbar, 1);
    pwr->addWidget(PWREdit);
    pwr->addWidget(CopyLDate);
    grid->addWidget(PwrLabel, row, 0);
    grid->addLayout(pwr, row++, 1);

    D3IllLabel = Label(this, "D3IllLabel", QStringLiteral("Top view"));
    TopViewTrbtn = Named(new QRadioButton(QStringLiteral("Transmission"), this), "TopViewTrbtn");
    TopViewRefbtn = Named(new QRadioButton(QStringLiteral("Reflection"), this), "TopViewRefbtn");
    auto *topView = new QHBoxLayout;
    topView->addWidget(TopViewTrbtn);
    topView->addWidget(TopViewRefbtn);
    grid->addWidget(D3IllLabel, row, 0);
    grid->addLayout(topView, row++, 1);

    CaptureSettings = Label(this, "CaptureSettings", QStringLiteral("Capture"));
    grid->addWidget(CaptureSettings, row++, 0, 1, 2);
    CaptureGrp = new TRadioGroup(this, QStringLiteral("CaptureGrp"), QStringLiteral("Capture"));
    CaptureGrp->SetItems({QStringLiteral("Standard"), QStringLiteral("By Angle"), QStringLiteral("By Brightness"),
                          QStringLiteral("Avgerage")});
    CaptureGrp->SetItemIndex(0);
    grid->addWidget(CaptureGrp, row++, 0, 1, 2);
    Smoothbx = Box(this, "Smoothbx", QStringLiteral("SMOOTH/SHARP"));
    MaxBRbx = Box(this, "MaxBRbx", QStringLiteral("Max BR"));
    grid->addWidget(Smoothbx, row, 0);
    grid->addWidget(MaxBRbx, row++, 1);

    ImgContrastLabel = Label(this, "ImgContrastLabel", QStringLiteral("Image"));
    grid->addWidget(ImgContrastLabel, row++, 0, 1, 2);
    BRLabel = Label(this, "BRLabel", QStringLiteral("Brightness"));
    TrBrBar = Bar(this, "TrBrBar", -100, 100);
    grid->addWidget(BRLabel, row, 0);
    grid->addWidget(TrBrBar, row++, 1);
    ContrastLabel = Label(this, "ContrastLabel", QStringLiteral("Contrast"));
    TRContBar = Bar(this, "TRContBar", -30, 30);
    grid->addWidget(ContrastLabel, row, 0);
    grid->addWidget(TRContBar, row++, 1);
    EdgeLabel = Label(this, "EdgeLabel", QStringLiteral("Edge"));
    Edgebar = Bar(this, "Edgebar", 0, 20);
    grid->addWidget(EdgeLabel, row, 0);
    grid->addWidget(Edgebar, row++, 1);
    FFTDbar = Bar(this, "FFTDbar", 0, 40);
    grid->addWidget(Label(this, "FFTDLabel", QStringLiteral("FFT")), row, 0);
    grid->addWidget(FFTDbar, row++, 1);
    HDRCicEdit = Spin(this, "HDRCicEdit", 1, 19, 1);
    grid->addWidget(Label(this, "HDRCLabel", QStringLiteral("HDRC")), row, 0);
    grid->addWidget(HDRCicEdit, row++, 1);
    ContrastLabel2 = Label(this, "ContrastLabel2", QStringLiteral("Contrast"));
    BRSpin = Spin(this, "BRSpin", -1, 2, 0);
    grid->addWidget(ContrastLabel2, row, 0);
    grid->addWidget(BRSpin, row++, 1);

    AnalysisLabel = Label(this, "AnalysisLabel", QStringLiteral("Analysis"));
    grid->addWidget(AnalysisLabel, row++, 0, 1, 2);
    Fuzzybx = Box(this, "Fuzzybx", QStringLiteral("Fuzzy"));
    Surfacebx = Box(this, "Surfacebx", QStringLiteral("Surface"));
    grid->addWidget(Fuzzybx, row, 0);
    grid->addWidget(Surfacebx, row++, 1);
    auto *polarity = new QHBoxLayout;
    POSShape = Label(this, "POSShape");
    POSRbtn = Named(new QRadioButton(QStringLiteral("POS"), this), "POSRbtn");
    NEGShape = Label(this, "NEGShape");
    NEGRBtn = Named(new QRadioButton(QStringLiteral("NEG"), this), "NEGRBtn");
    for (QWidget *w : std::initializer_list<QWidget *>{POSShape, POSRbtn, NEGShape, NEGRBtn})
        polarity->addWidget(w);
    grid->addLayout(polarity, row++, 0, 1, 2);
    // The two pairs are separate choices.
    POSRbtn->setAutoExclusive(false);
    NEGRBtn->setAutoExclusive(false);
    // Each lambda keeps its pair complementary. When one button is checked, the other is
    // unchecked, and that toggled(false) asks to check the first again, which is already checked,
    // so no further signal fires and the chain stops.
    connect(POSRbtn, &QRadioButton::toggled, this, [this](bool on) { NEGRBtn->setChecked(!on); });
    connect(NEGRBtn, &QRadioButton::toggled, this, [this](bool on) { POSRbtn->setChecked(!on); });
    // Sets the initial state of both pairs: NEG checked, which unchecks POS.
    NEGRBtn->setChecked(true);
    TopViewTrbtn->setAutoExclusive(false);
    TopViewRefbtn->setAutoExclusive(false);
    connect(TopViewTrbtn, &QRadioButton::toggled, this, [this](bool on) { TopViewRefbtn->setChecked(!on); });
    connect(TopViewRefbtn, &QRadioButton::toggled, this, [this](bool on) { TopViewTrbtn->setChecked(!on); });
    TopViewRefbtn->setChecked(true);

    auto *buttons = new QHBoxLayout;
    Previewbtn = Button(this, "Previewbtn", QStringLiteral("Preview"));
    Capturebtn = Button(this, "Capturebtn", QStringLiteral("Capture"));
    Savebtn = Button(this, "Savebtn", QStringLiteral("Save"));
    Closebtn = Button(this, "Closebtn", QStringLiteral("Close"));
    for (QPushButton *b : {Previewbtn, Capturebtn, Savebtn, Closebtn})
        buttons->addWidget(b);
    top->addLayout(buttons);

    // The bar and its edit are set separately at start; afterwards pwrbarChange keeps the edit
    // following the bar, and CopyLDate copies the edit back.
    pwrbar->SetPosition(50);
    PWREdit->setText(QStringLiteral("50"));
    connect(pwrbar, &TTrackBar::Change, this, [this] { pwrbarChange(); });
    connect(CopyLDate, &QPushButton::clicked, this, [this] { CopyLDateClick(); });
    // Re-evaluates enablement on each light click, because the power controls depend on whether
    // Transmission is chosen.
    connect(LightGrp, &TRadioGroup::Click, this, [this] { EnableItems(CurrentPage()); });
    connect(Previewbtn, &QPushButton::clicked, this, [this] { PreviewbtnClick(); });
    connect(Capturebtn, &QPushButton::clicked, this, [this] { CapturebtnClick(); });
    connect(Savebtn, &QPushButton::clicked, this, [this] { SavebtnClick(); });
    // Close discards nothing already applied: the working record keeps whatever the last
    // SetSettings wrote.
    connect(Closebtn, &QPushButton::clicked, this, &QDialog::reject);
    // The Brightness and Contrast labels act as reset handles; eventFilter catches clicks on them.
    BRLabel->installEventFilter(this);
    ContrastLabel->installEventFilter(this);
}

// A mouse press on either label puts its bar back to 0. The event is still passed to the base
// class, so the label handles it as usual.
bool TCustomPlateSetting::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        if (o == BRLabel)
            TrBrBar->SetPosition(0);
        else if (o == ContrastLabel)
            TRContBar->SetPosition(0);
    }
    return QDialog::eventFilter(o, e);
}

// Texts and title are reloaded on every show, so a language or page change made while the dialog
// was hidden is picked up.
void TCustomPlateSetting::showEvent(QShowEvent *e)
{
    SetLanguage();
    QDialog::showEvent(e);
}

// Example: on page 0 with the main HDRC box checked but a record count of 1, the result is 7; with
// the box unchecked and a count of 5, it is 1. When they agree, or on pages 2 and 3, the count is
// used with 0 or less raised to 1.
int TCustomPlateSetting::PageHdrcCount(int page) const
{
    const TPlatetype *rec = WorkingRecord(page);
    if (!rec || !FrmMain)
        return 1;
    // The Transmission and Reflection pages show HDRC as their box: a count
    // that disagrees with it takes the box's side (the seven-frame set or one
    // frame), so that applying the dialog leaves the box as it is.
    if (page <= 1) {
        const bool on = FrmMain->TRHDRCbx->isChecked();
        if ((rec->HDRCIc > 1) != on)
            return on ? TransmissionHdrcFrames : 1;
    }
    return std::max(rec->HDRCIc, 1);
}

// Only pages 0 to 3 have a record; any other index gives null, which makes SetSettings do nothing.
TPlatetype *TCustomPlateSetting::WorkingRecord(int page) const
{
    if (!FrmMain)
        return nullptr;
    switch (page) {
    case 0: return &FrmMain->CTRPlate;
    case 1: return &FrmMain->CREFPlate;
    case 2: return &FrmMain->CDSPlate;
    case 3: return &FrmMain->CDPPlate;
    default: return nullptr;
    }
}

// Some controls are greyed out and others hidden. Power needs both the page's permission and a
// light other than Transmission.
void TCustomPlateSetting::EnableItems(int PageIndex)
{
    const TCustomPlateItems i = CustomPlateItems(PageIndex);
    LightGrp->setEnabled(i.LightGrp);
    const bool power = i.Power && LightGrp->ItemIndex() != TransmissionLight;
    for (QWidget *w : std::initializer_list<QWidget *>{PWREdit, pwrbar, CopyLDate})
        w->setEnabled(power);
    Fuzzybx->setVisible(i.Fuzzy);
    Surfacebx->setVisible(i.Surface);
    FFTDbar->setEnabled(i.FFTD);
    Edgebar->setEnabled(i.Edge);
    HDRCicEdit->setEnabled(i.HDRC);
    CaptureGrp->setEnabled(i.Capture);
    Smoothbx->setVisible(i.Smooth);
    MaxBRbx->setVisible(i.MaxBR);
    for (QWidget *w : std::initializer_list<QWidget *>{POSRbtn, NEGRBtn, POSShape, NEGShape})
        w->setVisible(i.PosNeg);
    for (QWidget *w : std::initializer_list<QWidget *>{TopViewTrbtn, TopViewRefbtn, D3IllLabel})
        w->setVisible(i.TopView);
    BRSpin->setVisible(i.BRSpin);
    ContrastLabel2->setVisible(i.BRSpin);
}

// Returns at once while busy_ is set, so a main-window handler fired by SetSettings cannot
// re-enter. The rollback clears busy_ on every return path.
void TCustomPlateSetting::GetSettings()
{
    if (!FrmMain || busy_)
        return;
    const QScopedValueRollback<bool> busy(busy_, true);
    TFrmMain &m = *FrmMain;
    const int page = CurrentPage();
    setWindowTitle(m.ImgPageControl->tabText(m.ImgPageControl->currentIndex()));
    EnableItems(page);
    if (FrmPreview) {
        // A shutter outside the list leaves no row selected (-1); SetSettings then keeps the
        // camera's own shutter.
        ShutterCombo->setCurrentIndex(FrmPreview->myshutter >= 0 && FrmPreview->myshutter < ShutterCombo->count()
                                          ? FrmPreview->myshutter
                                          : -1);
        GainEdit->setText(QString::number(FrmPreview->myGain));
    }
    if (FrmRS) {
        const QString light = FrmRS->Light;
        LightGrp->SetItemIndex(LightGroupOf(light));
        if (const int power = LightPowerOf(light); power >= 0)
            pwrbar->SetPosition(power);
        // Run again because the light choice just changed, and power enablement depends on it.
        EnableItems(page);
    }
    // Page 2 keeps its capture mode as a checkbox (by-angle or standard). Other pages may hold a
    // negative CapIndex, read as -n-1: -1 becomes 0 and -3 becomes 2.
    if (page == 2)
        CaptureGrp->SetItemIndex(m.ContrastCBX->isChecked() ? 1 : 0);
    else
        CaptureGrp->SetItemIndex(m.CapIndex < 0 ? -m.CapIndex - 1 : m.CapIndex);
    Smoothbx->setChecked(m.FFTBx->isChecked());
    MaxBRbx->setChecked(m.OverExposeBx->isChecked());
    // On the Dot Shape page the two bars are that page's brightness and
    // contrast, which the dialog hands back to it.
    TrBrBar->SetPosition((page == 2 ? m.BRImg : m.TrBrBar)->Position());
    TRContBar->SetPosition((page == 2 ? m.ContImg : m.TRContBar)->Position());
    HDRCicEdit->SetValue(PageHdrcCount(page));
    if (page == 0 || page == 1)
        Edgebar->SetPosition(m.TREdgeBar->Position());
    else if (page == 2)
        Edgebar->SetPosition(m.EdgeFilter->Position());
    else
        Edgebar->SetPosition(0);
    // ImgSharpness is scaled by 10000 onto the FFT bar: 0.0012 becomes 12. SetSettings divides by
    // the same factor.
    FFTDbar->SetPosition(static_cast<int>(std::nearbyint(ImgSharpness * 10000)));
    // On the reflection page Max BR follows the FFT value, overriding the overexpose box read
    // above.
    if (page == 1)
        MaxBRbx->setChecked(FFTDbar->Position() > 0);
    if (m.BRSpin)
        BRSpin->SetValue(m.BRSpin->Value());
    // Both the POS/NEG pair and the top-view pair start from the main window's single POS button.
    const bool positive = m.POSRbtn->isChecked();
    POSRbtn->setChecked(positive);
    TopViewTrbtn->setChecked(positive);
    Fuzzybx->setChecked(m.fuzzybx->isChecked());
    Surfacebx->setChecked(m.SuSTbx->isChecked());
    // Writes straight back, so the working record matches what the dialog shows and the preview
    // restarts with it.
    SetSettings(true);
}

// Does nothing when the current page has no working record. Otherwise it fills the record from the
// dialog and copies each value onto the matching main-window control. With prev set, it starts the
// preview.
void TCustomPlateSetting::SetSettings(bool prev)
{
    const int page = CurrentPage();
    TPlatetype *rec = WorkingRecord(page);
    if (!rec || !FrmMain)
        return;
    const QScopedValueRollback<bool> busy(busy_, true);
    TFrmMain &m = *FrmMain;
    TPlatetype &r = *rec;
    r.Name = QStringLiteral("TEST");
    r.page = page;
    // Safe to index: a non-null record means page is 0..3.
    r.atype = PageGroups[page];
    // A shutter the list has no row for (index 19) stays the camera's.
    r.Shutter = ShutterCombo->currentIndex() >= 0 ? ShutterCombo->currentIndex()
                : FrmPreview                       ? FrmPreview->myshutter
                                                   : r.Shutter;
    bool ok = false;
    const double gain = GainEdit->text().trimmed().toDouble(&ok);
    // A gain that is not a number, is infinite or is huge is stored as 0; otherwise it is rounded,
    // so "31.6" becomes 32.
    r.Gain = ok && std::isfinite(gain) && std::fabs(gain) < 1e9 ? static_cast<int>(std::nearbyint(gain)) : 0;
    r.Mirror = PageMirror[page];
    r.Flip = PageFlip[page];
    // The LED string and LEDPwr come from the same bar position, so both carry one power value.
    r.Light = CustomLedString(LightGrp->ItemIndex(), pwrbar->Position());
    r.LEDPwr = pwrbar->Position();
    // The brightness bar of the page stays where it is: the record takes its
    // position (the dialog shows no brightness of its own).
    if (page == 2)
        r.BRPos = m.BR3DTrack->Position();
    else if (page <= 1)
        r.BRPos = m.BRReflBar->Position();

    // On page 2 any mode other than Standard checks the main contrast box, matching how
    // GetSettings reads it back.
    r.Capture = CaptureGrp->ItemIndex();
    if (page == 2)
        m.ContrastCBX->setChecked(r.Capture > 0);
    r.Smooth = Smoothbx->isChecked();
    m.FFTBx->setChecked(r.Smooth);
    r.OVExp = MaxBRbx->isChecked();
    m.OverExposeBx->setChecked(r.OVExp);
    // Copied even on pages where BRSpin is hidden, so those records keep whatever value the spin
    // holds.
    r.BRCont = BRSpin->Value();
    if (m.BRSpin)
        m.BRSpin->SetValue(r.BRCont);

    r.FFTD = FFTDbar->Position();
    // Updates the global sharpness, and the settings dialog's bar if it exists, so all three show
    // the same value.
    ImgSharpness = r.FFTD / 10000.0;
    if (FrmSettings && FrmSettings->ImgSharpnessbar)
        FrmSettings->ImgSharpnessbar->SetPosition(r.FFTD);
    if (page == 1) {
        r.OVExp = r.FFTD > 0;
        m.OverExposeBx->setChecked(r.OVExp);
    }

    r.BR = TrBrBar->Position();
    r.CONT = TRContBar->Position();
    r.EDGE = Edgebar->Position();
    // Each page keeps its own HDRC count: the dialog writes only the record
    // of the page it shows.
    r.HDRCIc = HDRCicEdit->Value();
    // Page 2 writes its own image bars and takes polarity from the top-view pair. Every other
    // page, print included, writes the transmission bars and uses POS/NEG.
    if (page == 2) {
        m.BRImg->SetPosition(r.BR);
        m.ContImg->SetPosition(r.CONT);
        m.EdgeFilter->SetPosition(r.EDGE);
        r.isPos = TopViewTrbtn->isChecked();
    } else {
        m.TrBrBar->SetPosition(r.BR);
        m.TRContBar->SetPosition(r.CONT);
        m.TREdgeBar->SetPosition(r.EDGE);
        r.isPos = POSRbtn->isChecked();
    }
    r.Fuzzy = Fuzzybx->isChecked();
    m.fuzzybx->setChecked(r.Fuzzy);
    r.SuST = Surfacebx->isChecked();
    m.SuSTbx->setChecked(r.SuST);
    if (prev)
        StartPreviewOfRecord();
}

// Unlike SetSettings(true), the preview starts here even when the page has no working record.
void TCustomPlateSetting::PreviewbtnClick()
{
    SetSettings(false);
    StartPreviewOfRecord();
}

void TCustomPlateSetting::CapturebtnClick()
{
    SetSettings(true);
    CaptureRecord();
}

void TCustomPlateSetting::SavebtnClick()
{
    // Only a page the dialog serves has a record of what the dialog shows; a
    // type stored elsewhere would hold other values than those on show.
    if (FrmMain && !FrmMain->CustomizablePage()) {
        ShowMessage(FrmMain->NotCustomizableText());
        return;
    }
    SetSettings(false);
    if (FrmSettings && FrmMain) {
        const int page = CurrentPage();
        // Only pages 0 to 2 are stored as named types. On page 3 the settings are applied and the
        // dialog closes.
        if (page >= 0 && page <= 2) {
            // Not stored (no name given, a full list, no camera control): the
            // dialog stays open with what it shows; the refusal said why.
            if (!FrmSettings->AddCustomPlateType(page))
                return;
            // Remembers the selection because SetPlateTypes rebuilds both lists.
            QComboBox *combo = page == 2 ? FrmMain->PlateType3DCombo : FrmMain->PlateTypeTrans;
            const int index = combo->currentIndex();
            FrmMain->SetPlateTypes(FrmMain->PlateTypeTrans, FrmMain->PlateType3DCombo);
            // Restores the previous selection when it was past the first entry; otherwise,
            // including no selection, it picks the last entry.
            combo->setCurrentIndex(index > 0 ? index : combo->count() - 1);
        }
    }
    accept();
}

// Typed power goes to the bar only when it parses as an integer; other text leaves the bar
// unchanged.
void TCustomPlateSetting::CopyLDateClick()
{
    bool ok = false;
    const int v = PWREdit->text().trimmed().toInt(&ok);
    if (ok)
        pwrbar->SetPosition(v);
}

void TCustomPlateSetting::pwrbarChange() { PWREdit->setText(QString::number(pwrbar->Position())); }

// Offsets are positions within the CUSTOMPLATE and MAINTABS sections of the language data. The
// title is the current tab's text, as in GetSettings.
void TCustomPlateSetting::SetLanguage()
{
    if (FrmMain)
        setWindowTitle(FrmMain->ImgPageControl->tabText(FrmMain->ImgPageControl->currentIndex()));
    const int s = LangSection(QStringLiteral("CUSTOMPLATE"));
    CSTitle->setText(LangText(s + 2));
    ShutterLabel->setText(LangText(s + 3));
    GainLabel->setText(LangText(s + 4));
    LightGrp->setTitle(LangText(s + 5));
    PwrLabel->setText(LangText(s + 6));
    CaptureGrp->setTitle(LangText(s + 7));
    // Replacing the capture items would lose the selection, so it is saved first and restored
    // afterwards.
    const int capture = CaptureGrp->ItemIndex();
    CaptureGrp->SetItems({LangText(s + 8), LangText(s + 9), LangText(s + 10), LangText(s + 11)});
    CaptureGrp->SetItemIndex(capture);
    BRLabel->setText(LangText(s + 12));
    ContrastLabel->setText(LangText(s + 13));
    // Both contrast labels share one text entry.
    ContrastLabel2->setText(LangText(s + 13));
    EdgeLabel->setText(LangText(s + 14));
    ImgContrastLabel->setText(LangText(s + 15));
    AnalysisLabel->setText(LangText(s + 16));
    Fuzzybx->setText(LangText(s + 17));
    Surfacebx->setText(LangText(s + 18));
    CaptureSettings->setText(LangText(s + 23));
    D3IllLabel->setText(LangText(s + 24));
    const int t = LangSection(QStringLiteral("MAINTABS"));
    TopViewTrbtn->setText(LangText(t + 1));
    TopViewRefbtn->setText(LangText(t + 2));
}
