// TFrmReports: measuring from the panels (stand-by, the main window's page
// and plate type, its live picture), the QR selection of a material, the
// reference standards and the relief group's gauge readings; and the wiring
// of the window's controls.
#include "Reports.h"

#include "Analyze_Model.h"
#include "Dialogs.h"
#include "Language.h"
#include "RS.h"
#include "mymath.h"
#include "MatRefFrm.h"
#include "main.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTabBar>

// ---- panel clicks ---------------------------------------------------------------------------

void TFrmReports::StandBy()
{
    // Clearing the status first keeps an old message from showing when the window comes back.
    // Showing ReportImg is what arms a QR reading, since HandleQRCode takes a code only while
    // ReportImg is visible.
    ShowStatus(QString());
    if (FrmMain)
        FrmMain->ReportImg->show();
    hide();
}

void TFrmReports::ShowStatus(const QString &text)
{
    StatusText->setText(text);
    // An empty text hides the label, so a cleared status takes no room.
    StatusText->setVisible(!text.isEmpty());
}

namespace {

// The laser page's dot panels measure on the material's laser plate type.
int LaserEntry(const std::optional<TReportMaterial> &m)
{
    // The laser plate types are entries 4..7 of the main window's combo, so LPType 0..3 maps onto
    // them: LPType 2 gives entry 6. Without a material, entry 4 is used.
    return m ? m->LPType + 4 : 4;
}

void SetEntry(int entry)
{
    // An index outside the combo's entries is ignored, and the combo keeps its current choice.
    // FrmMain is dereferenced unchecked, so every caller returns first when it is null.
    if (entry >= 0 && entry < FrmMain->PlateTypeTrans->count())
        FrmMain->PlateTypeTrans->setCurrentIndex(entry);
}

} // namespace

void TFrmReports::LaserPowerClick()
{
    StandBy();
    if (!FrmMain)
        return;
    MainToPage(FrmMain->TransmissionTab);
    // The stain panel always measures on entry 7, whatever the material.
    SetEntry(7);
    // PlateTypeTransChange makes the main window apply the entry before the preview starts.
    FrmMain->PlateTypeTransChange(nullptr);
    FrmMain->PreviewbtnClick(nullptr);
}

// The 50 % (pix 1) and minimum-dot (pix 0) panels.
void TFrmReports::LaserDotClick(int pix)
{
    // ispix is stored before anything else because SetLaserData routes the pushed result by it: 0
    // goes to the minimum-dot panel, 1 to the 50 % panel.
    ispix = pix;
    StandBy();
    if (!FrmMain)
        return;
    MainToPage(FrmMain->TransmissionTab);
    SetEntry(LaserEntry(LaserMaterial()));
    FrmMain->PlateTypeTransChange(nullptr);
    FrmMain->PreviewbtnClick(nullptr);
}

void TFrmReports::LaserLinearityClick()
{
    LaserDotClick(1);
}

void TFrmReports::LaserMinDotImgClick()
{
    LaserDotClick(0);
}

void TFrmReports::LaserFocusClick()
{
    StandBy();
    if (!FrmMain)
        return;
    MainToPage(FrmMain->TransmissionTab);
    // The focus test runs on entry 4, with the focus-test button enabled before the preview
    // starts.
    SetEntry(4);
    FrmMain->PlateTypeTransChange(nullptr);
    FrmMain->Fokustestbtn->setEnabled(true);
    FrmMain->PreviewbtnClick(nullptr);
}

void TFrmReports::DotLossClick(int pix)
{
    // A panel the window hides takes no measurement (the structure picture
    // names the test patch): its result would land where nobody sees it.
    QGroupBox *panel = pix == 1 ? VDotLoss : pix == 2 ? TDotLoss : nullptr;
    if (panel && panel->isHidden()) {
        // The message names the panel's title and the current patch count.
        ShowStatus(QStringLiteral("\"%1\" is not shown with %2 patch(es): no measurement was started.")
                       .arg(panel->title())
                       .arg(use3patches));
        return;
    }
    // SetPlateData routes the result by ispix: 0 goes to DotLoss, 1 to VDotLoss, and anything else
    // to TDotLoss.
    ispix = pix;
    StandBy();
    if (!FrmMain)
        return;
    TFrmMain &w = *FrmMain;
    if (const std::optional<TReportMaterial> m = PlateMaterial()) {
        // Bit 7 of PTIndex marks reflection. PTIndex 130 therefore measures on the reflection
        // page, even with Transparent 0.
        const bool reflection = m->Transparent != 0 || (m->PTIndex & 128) != 0;
        MainToPage(reflection ? w.ReflectionTab : w.TransmissionTab);
        QStringList entries;
        // The entry texts are read after the page switch. PlateChoice picks from them, and
        // SetEntry drops any entry it returns that is out of range.
        for (int i = 0; i < w.PlateTypeTrans->count(); ++i)
            entries << w.PlateTypeTrans->itemText(i);
        SetEntry(PlateChoice(m->Transparent != 0, m->PTIndex, m->PTName, entries).Entry);
    } else {
        // Without a material, a main-window page beyond index 1 goes back to tabpage. SetPlateData
        // sets tabpage to the transmission page, so it is null until a first plate result arrives.
        if (w.GetPageIndex(w.ImgPageControl->currentWidget()) > 1 && tabpage)
            MainToPage(tabpage);
        // Entries above 3 are laser types, so a plate check on the transmission page falls back to
        // entry 1.
        if (w.ImgPageControl->currentWidget() == w.TransmissionTab && w.PlateTypeTrans->currentIndex() > 3)
            w.PlateTypeTrans->setCurrentIndex(1);
    }
    w.PlateTypeTransChange(nullptr);
    w.PreviewbtnClick(nullptr);
}

void TFrmReports::MinDotClick()
{
    StandBy();
    if (!FrmMain)
        return;
    MainToPage(FrmMain->DotShapeTab);
    // Without a material, the dot-shape page keeps whatever 3-D reference it already shows.
    if (const std::optional<TReportMaterial> m = PlateMaterial())
        TFrmMatRef::SetD3Img(m->D3);
    FrmMain->PreviewbtnClick(nullptr);
}

void TFrmReports::QRCodebtnClick()
{
    StandBy();
    if (!FrmMain)
        return;
    MainToPage(FrmMain->TransmissionTab);
    // The QR code is read on entry 1.
    SetEntry(1);
    FrmMain->PlateTypeTransChange(nullptr);
    // The flag and the asker are set before the preview, so the decoded code is routed to
    // HandleQRCode, which checks QRCodeIsFor(Reports).
    FrmMain->isqrCode = true;
    FrmMain->QRAsker = TFrmMain::TQRAsker::Reports;
    FrmMain->PreviewbtnClick(nullptr);
}

// ---- QR selection ---------------------------------------------------------------------------

void TFrmReports::HandleQRCode(const QString &s)
{
    // A code is handled only while stand-by is in effect and the code was asked for by this
    // window.
    if (!FrmMain || FrmMain->ReportImg->isHidden() || !FrmMain->QRCodeIsFor(TFrmMain::TQRAsker::Reports))
        return;
    // The window comes back before the table checks, so an inactive table or an unknown code still
    // ends with it shown.
    FrmMain->ReportImg->hide();
    show();
    TReportMaterialSource &src = ReportMaterials();
    if (!src.Active())
        return;
    const QString code = ExtractQRCodeID(s);
    // An updated reference file for the code is imported before the code is looked up.
    if (FrmMatRef)
        FrmMatRef->CheckForUpdate(code);
    const std::optional<TReportMaterial> m = src.ByQRCode(code);
    if (!m)
        return;
    // Only the two check pages have a material box to select in.
    QWidget *page = Reportspages->currentWidget();
    if (page != LaserCheck && page != PlateCheck)
        return;
    const bool laser = page == LaserCheck;
    QComboBox *combo = laser ? MaterialCombo : MaterialCombo2;
    // The match is exact and case-sensitive, as in ByName.
    const int i = combo->findText(m->Name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) {
        combo->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, so the change handler is called by hand.
        if (laser)
            MaterialComboChange();
        else
            MaterialCombo2Change();
    } else {
        // The message names the material on the laser page and the plate type on the plate page.
        ShowMessage((laser ? m->Name : m->PTName) + QStringLiteral(": ") + LangMessage(13));
    }
    // The job ID comes from the raw scanned text, not from the extracted code.
    if (!laser)
        JobIDEdit->setText(StripQRCodeTail(s));
}

// ---- relief group ---------------------------------------------------------------------------

bool TFrmReports::GaugeReading(double &v)
{
    // On failure v stays 0.
    v = 0;
    if (!FrmRS || !FrmMain)
        return false;
    const QString text = FrmRS->GetMessuhr(v, true);
    // An empty text from GetMessuhr means the gauge gave no reading.
    if (text.isEmpty())
        return false;
    // The reading is converted from the gauge's units (RUnits) to the main window's Units.
    v = GaugeToReport(v, FrmMain->RUnits, FrmMain->Units);
    return true;
}

void TFrmReports::ShowRelief(TReliefReading kind, QLineEdit *edit, double v)
{
    // Without a main window, unit 0 is used.
    const int units = FrmMain ? FrmMain->Units : 0;
    // The value is derived from the reading against DepthRef and SolidRef, so zeroing and the
    // solid reading must come first.
    edit->setText(ReliefEditText(ReliefValue(kind, v, DepthRef, SolidRef), units));
    ColourRelief(edit, kind, PlateMaterial());
}

void TFrmReports::ZeroMessuhrbtnClick()
{
    double v = 0;
    if (!GaugeReading(v))
        return; // a failed zero keeps the old one (and the button down)
    // A new zero also drops the solid reference, so the solid has to be measured again.
    DepthRef = v;
    SolidRef = 0;
    // White is the neutral box colour: ReliefTextColor prints white-backed values in black.
    P100_Edit->setStyleSheet(QStringLiteral("background: white"));
    ReliefdepthEdit->setStyleSheet(QStringLiteral("background: white"));
    MessageBeep(MB_ICONASTERISK);
    // The button is released only after a successful zero.
    ZeroMessuhrbtn->setChecked(false);
}

void TFrmReports::SolidLabelClick()
{
    double v = 0;
    if (GaugeReading(v)) {
        // SolidRef is stored before ShowRelief, so the solid's own value is shown against the new
        // reference.
        SolidRef = v;
        ShowRelief(TReliefReading::Solid, P100_Edit, v);
    }
    // Unlike the zero, the button is released even when no reading came.
    MeasSolid->setChecked(false);
}

void TFrmReports::D50LabelClick()
{
    double v = 0;
    if (GaugeReading(v))
        ShowRelief(TReliefReading::Dot50, P50_Edit, v);
    Mess50->setChecked(false);
}

void TFrmReports::TOLabelClick()
{
    double v = 0;
    if (GaugeReading(v))
        ShowRelief(TReliefReading::TO, TO_Edit, v);
    DITobtn->setChecked(false);
}

void TFrmReports::ReliefDepthLabelClick()
{
    double v = 0;
    if (GaugeReading(v))
        ShowRelief(TReliefReading::Depth, ReliefdepthEdit, v);
    DIReliefbtn->setChecked(false);
}

// ---- wiring ---------------------------------------------------------------------------------

namespace {

// Runs f on a click (press and release) or a double click on w; the events
// end there, so a label's click does not also reach the panel around it.
class TClickHook : public QObject {
public:
    // The hook is a child of w, so it is destroyed together with the widget.
    TClickHook(QWidget *w, bool dbl, std::function<void()> f) : QObject(w), dbl_(dbl), f_(std::move(f))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            // In single-click mode the press is swallowed. In double-click mode it passes on, so a
            // line edit still gets its cursor.
            e->accept();
            return !dbl_;
        case QEvent::MouseButtonRelease:
            if (dbl_)
                return false;
            // A release counts as the click, without checking that the pointer stayed on w.
            f_();
            return true;
        case QEvent::MouseButtonDblClick:
            if (dbl_) {
                f_();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    bool dbl_;
    std::function<void()> f_;
};

void OnClick(QWidget *w, std::function<void()> f)
{
    // The hook is owned by w as its QObject parent, so nothing else deletes it.
    new TClickHook(w, false, std::move(f));
}
void OnDblClick(QWidget *w, std::function<void()> f)
{
    new TClickHook(w, true, std::move(f));
}

} // namespace

void TFrmReports::Connect()
{
    connect(Reportspages->tabBar(), &QTabBar::tabBarClicked, this, [this](int i) {
        // Index -1 is a click beside the tabs. A click on the current tab changes nothing.
        if (i < 0 || i == Reportspages->currentIndex())
            return;
        // The page is set and the change handler is called directly, so the handler runs only for
        // a click that switches pages.
        Reportspages->setCurrentIndex(i);
        ReportspagesChange();
    });
    connect(Clearbtn, &QPushButton::clicked, this, [this] { ClearbtnClick(); });
    connect(QRCodebtn, &QPushButton::clicked, this, [this] { QRCodebtnClick(); });
    connect(PDFbtn, &QPushButton::clicked, this, [this] { PDFbtnClick(); });
    connect(PDFInternbtn, &QPushButton::clicked, this, [this] { PDFInternbtnClick(); });
    connect(exitbtn, &QPushButton::clicked, this, [this] { close(); });
    connect(AddJobImg, &QPushButton::clicked, this, [this] { AddJobImgClick(); });
    connect(DelJobImg, &QPushButton::clicked, this, [this] { DelJobImgClick(); });
    // activated fires only on the operator's choice, not on the setCurrentIndex in HandleQRCode.
    connect(MaterialCombo, &QComboBox::activated, this, [this] { MaterialComboChange(); });
    connect(MaterialCombo2, &QComboBox::activated, this, [this] { MaterialCombo2Change(); });
    OnDblClick(GradientImg, [this] { StandBy(); });

    // Panels: the frame and its picture.
    OnClick(LaserPower, [this] { LaserPowerClick(); });
    // Picture panels take a callback, while frames and labels get a hook. Both routes run the same
    // handler.
    StainImg->OnClick = [this] { LaserPowerClick(); };
    OnClick(LaserLinearity, [this] { LaserLinearityClick(); });
    Patch50Img->OnClick = [this] { LaserLinearityClick(); };
    OnClick(LaserMinDotGrp, [this] { LaserMinDotImgClick(); });
    LaserMinDotImg->OnClick = [this] { LaserMinDotImgClick(); };
    OnClick(LaserFocusGrp, [this] { LaserFocusClick(); });
    FocusTestImg->OnClick = [this] { LaserFocusClick(); };
    OnClick(DotLoss, [this] { DotLossClick(0); });
    DotLossImg->OnClick = [this] { DotLossClick(0); };
    OnClick(VDotLoss, [this] { DotLossClick(1); });
    VDotLossImg->OnClick = [this] { DotLossClick(1); };
    OnClick(TDotLoss, [this] { DotLossClick(2); });
    TDotLossImg->OnClick = [this] { DotLossClick(2); };
    // The structure picture belongs to the third patch and is refused like that panel while it is
    // hidden.
    StructImg->OnClick = [this] { DotLossClick(2); };
    OnClick(MinDot, [this] { MinDotClick(); });
    MinDotRef->OnClick = [this] { MinDotClick(); };
    MinDotLeft->OnClick = [this] { MinDotClick(); };

    // Nominal patches: the label or its verdict picture.
    const struct {
        QLabel *label;
        TReportPicture *verdict;
        const char *key;
        const char *def;
    } nominal[] = {{DANRef, DotOTImg, "DANREF", "50%"}, {DAVRef, DotVImg, "DAVREF", "50%"},
                   {DATRef, DotTImg, "DATREF", "10%"}};
    for (const auto &n : nominal) {
        // n is captured by value, so each callback keeps its own row after the local array is
        // gone.
        auto f = [this, n] { NominalPatchClick(n.label, n.key, QString::fromLatin1(n.def)); };
        OnClick(n.label, f);
        n.verdict->OnClick = f;
    }

    // Relief group: the speed buttons, their labels and a double click on the edits.
    connect(ZeroMessuhrbtn, &QPushButton::clicked, this, [this] { ZeroMessuhrbtnClick(); });
    const struct {
        QPushButton *b;
        QLabel *l;
        QLineEdit *e;
        void (TFrmReports::*h)();
    } relief[] = {{MeasSolid, SolidLabel, P100_Edit, &TFrmReports::SolidLabelClick},
                  {Mess50, D50Label, P50_Edit, &TFrmReports::D50LabelClick},
                  {DITobtn, TOLabel, TO_Edit, &TFrmReports::TOLabelClick},
                  {DIReliefbtn, ReliefDepthLabel, ReliefdepthEdit, &TFrmReports::ReliefDepthLabelClick}};
    for (const auto &r : relief) {
        // The member pointer is copied into each lambda, so each of the four rows calls its own
        // handler.
        connect(r.b, &QPushButton::clicked, this, [this, h = r.h] { (this->*h)(); });
        OnClick(r.l, [this, h = r.h] { (this->*h)(); });
        OnDblClick(r.e, [this, h = r.h] { (this->*h)(); });
    }

    // A value the operator types is judged as it enters, as a measured one.
    connect(StainRes, &QLineEdit::textEdited, this, [this] { CheckTolStain(); });
    for (const auto &[edit, kind] : ReliefEdits())
        connect(edit, &QLineEdit::textEdited, this, [this, e = edit, k = kind] { ColourRelief(e, k, PlateMaterial()); });
}
