// The measuring pages' smaller commands: stain measurement, the image sliders
// and their Accept buttons, the sharpened and edge-flag views, the mottle
// panel's distance, period and density controls, the "Surface" box, the
// plate-type note, the logo's double click and the automatic measurement.
#include "main.h"

#include "Analyze_Model.h"
#include "Canvas.h"
#include "CaptureChains.h"
#include "Controls.h"
#include "DateFormats.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "Language.h"
#include "MottleLogic.h"
#include "Myimage_Corrections.h"
#include "Myimage_Filters.h"
#include "Myimage_Ink.h"
#include "Myimage_Point.h"
#include "Myimage_Texture.h"
#include "NoteEditor.h"
#include "Paths.h"
#include "PlateTables.h"
#include "Preview.h"
#include "Pump.h"
#include "Runtime.h"
#include "Settings.h"
#include "StoredImage.h"
#include "TextFiles.h"
#include "VCap.h"
#include "WaitCursor.h"
#include "WindowRules.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

// Runs f on one mouse event type of a plain control (labels have no signals).
class TMouseHook : public QObject {
public:
    TMouseHook(QWidget *w, QEvent::Type type, std::function<void()> f) : QObject(w), type_(type), f_(std::move(f))
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == type_ && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
            f_();
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void()> f_;
};

// The adjustment the 2-D sliders show: brightness and contrast, then the soft
// sharpening and the edge enhancement when the edge bar is above 0.
void SliderImage(const TBitmap &input, TBitmap &out, int brightness, int contrast, int edge)
{
    out = input;
    BrightnessContrast(input, out, brightness, contrast);
    if (edge > 0) {
        TBitmap t = out;
        SharpenSoft(t, out);
        t = out;
        EnhanceEdges(out, t, edge, 0);
        out = t;
    }
}

// The capture tags a picture is read with: its own, or for a picture without
// tags the neutral ones (no scale, the shutter and gain in force, the plate
// type its shutter chooses), as saving it writes them. The colour of an
// untagged picture is the channel shown on the 4Color page, else 0.
TImageTags TagsReadWith(const TFrmMain &f, const TBitmap &b)
{
    TImageTags t = ReadImageTags(b, f.g_scs, f.g_gain);
    if (!t.Tagged)
        t.aColor = f.ImgPageControl->currentWidget() == f.ColorTab ? std::max(f.RGBGroup->currentIndex(), 0) : 0;
    return t;
}

// The picture kind of the page shown (Transmission 1 .. Hole 5, other 0).
ImgTypes KindOfPage(const TFrmMain &f)
{
    QWidget *page = f.ImgPageControl->currentWidget();
    return page == f.TransmissionTab ? transmission
           : page == f.ReflectionTab ? reflection
           : page == f.DotShapeTab   ? shapeimg
           : page == f.ColorTab      ? colorprint
           : page == f.Holepage      ? hole
                                     : unknown;
}

int SliderPosition(QObject *o)
{
    auto *s = qobject_cast<QAbstractSlider *>(o);
    return s ? s->value() : 0;
}

} // namespace

// ---- stain ---------------------------------------------------------------------------

QString TFrmMain::StainText(double D)
{
    // 4.5 is the measure's "no usable pixel" (a zero missing or every pixel
    // saturated): no density, so the placeholder, not a stain above the range.
    if (D >= 4.5 || std::isnan(D))
        return QStringLiteral("- -.- ");
    if (D < 1.1)
        return plat::FormatFixed(D, 3, 3);
    return QStringLiteral("ABS D> 1.100");
}

void TFrmMain::StainLevelbtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    QWidget *page = ImgPageControl->currentWidget();
    DotResPanel->setVisible(page != QVDtab && page != Holepage);
    Mottlepanel->hide();
    if (!FrmPreview)
        return;
    FrmPreview->VideoStatus = 4;
    FrmPreview->gbCaptured = false;
    if (!FrmPreview->gCap || FrmPreview->DriverStatus <= 0)
        return;
    // The sample is read at the exposure its zero was taken at, whatever
    // the live picture or a capture set since.
    if (StainZeroShutter >= 0)
        FrmPreview->SetShutterSpeed(StainZeroShutter, StainZeroGain, PageMirror[0], PageFlip[0]);
    // Three frames: the first settles the exposure, the other two are averaged.
    if (!WaitForImage(1000, 1))
        return;
    iBild = FrmPreview->bmp_cam;
    CurPixelPerInch = PixelPerInch;
    if (!WaitForImage(1000, 1))
        return;
    iBild = FrmPreview->bmp_cam;
    if (!WaitForImage(1000, 1))
        return;
    rBild = FrmPreview->bmp_cam;
    TBitmap first = iBild;
    AverageImages(first, rBild, iBild);
    CurPixelPerInch = PixelPerInch;

    const int limit = ini::KAVR3::OFFB.Read(cf_inifile);
    double D;
    if (FrmSettings && FrmSettings->AutoStain->isChecked())
        D = StainDensityByRatio(iBild, StainZero, rBild, ini::KAVR3::STAINADJ6.Read(cf_inifile),
                                ini::KAVR3::STAINOFF6.Read(cf_inifile), limit);
    else
        D = StainDensityByMeans(iBild, StainZero, rBild, ini::KAVR3::OFFL.Read(cf_inifile),
                                ini::KAVR3::OFFD.Read(cf_inifile), limit);
    if (ini::KAVR3::SHOWSTAIN.Read(cf_inifile) == ini::ServiceValue)
        DrawImg(rBild, 0);
    else
        DrawImg(iBild, 0);
    StainRes->setText(StainText(D));
    SetStainCheck();
}

// ---- image sliders and Accept ----------------------------------------------------------

void TFrmMain::TrBrBarChange(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (iBild.Empty())
        return; // a plate type set at start moves the bars before any capture
    SliderImage(iBild, rBild, TrBrBar->Position(), TRContBar->Position(), TREdgeBar->Position());
    QWidget *page = ImgPageControl->currentWidget();
    const int target = page == TransmissionTab ? 0
                       : page == ReflectionTab ? 1
                       : page == ColorTab      ? 3
                       : page == QVDtab        ? 4
                       : page == Holepage      ? 6
                                               : -1;
    if (target >= 0)
        DrawImg(rBild, target);
}

void TFrmMain::TRUebernehmenClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (iBild.Empty())
        return; // nothing captured yet
    const TImageTags t = TagsReadWith(*this, iBild);
    // The adjustment is applied afresh to the input image: rBild may hold an
    // overlay, a live frame or marks by now.
    TBitmap adjusted;
    SliderImage(iBild, adjusted, TrBrBar->Position(), TRContBar->Position(), TREdgeBar->Position());
    iBild = adjusted;
    // The picture keeps its own kind (the page's Analyse checks it); one
    // without a kind takes that of the page it is accepted on.
    const ImgTypes kind = t.aType == unknown || int(t.aType) > 7 ? KindOfPage(*this) : t.aType;
    TFrmPreview::SetPPI(iBild, t.PPI, uint8_t(t.SCS), uint8_t(t.Gain), uint8_t(t.ptype), uint8_t(t.gbr),
                        uint8_t(TrBrBar->Position() + 100), uint8_t(TRContBar->Position() + 30), 0, kind, t.aColor);
}


void TFrmMain::uebernehmenClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (ibild3D.Empty())
        return; // nothing captured yet
    const TImageTags t = TagsReadWith(*this, ibild3D);
    const ImgTypes kind = int(t.aType) > 7 ? KindOfPage(*this) : t.aType;
    const int colour = std::min(t.aColor, 31);
    const int b = SliderPosition(BRImg), c = SliderPosition(ContImg), e = EdgeFilter->Position();
    // As the Dot Shape sliders show it, from the input image afresh.
    TBitmap adjusted = ibild3D;
    BrightnessContrast(ibild3D, adjusted, b, c);
    if (e != 0) {
        const TBitmap bc = adjusted;
        AdaptiveEdgeFilter(bc, adjusted, 1, e / 4 + 1, 0);
    }
    ibild3D = adjusted;
    TFrmPreview::SetPPI(ibild3D, t.PPI, uint8_t(t.SCS), uint8_t(t.Gain), uint8_t(t.ptype), uint8_t(t.gbr),
                        uint8_t(b + 100), uint8_t(c + 30), uint8_t(e), kind, colour);
}

// ---- sharpened and edge-flag views -------------------------------------------------------

void TFrmMain::SharpbtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (FrmPreview && FrmPreview->VideoStatus != 0 && FrmPreview->VideoStatus != 4)
        return;
    QWidget *page = ImgPageControl->currentWidget();
    if (page == TransmissionTab) {
        TBitmap copy = iBild;
        SharpenMultiScale(copy, rBild);
        DrawImg(rBild, 0);
        LastBmp[0] = &iBild;
    } else if (page == ReflectionTab || page == DotShapeTab) {
        const bool shape = page == DotShapeTab;
        TBitmap &in = shape ? ibild3D : iBild;
        TBitmap &out = shape ? rBild3D : rBild;
        const int p = shape ? 2 : 1;
        TBitmap copy = in;
        SharpenSoft(in, copy);
        out = copy;
        Smooth3x3(out, copy);
        Smooth3x3(copy, out);
        DrawImg(out, p);
        LastBmp[p] = &in;
    }
}

int TFrmMain::EdgeFlagPage() const
{
    if (!Analysed)
        return -1;
    const QWidget *page = ImgPageControl->currentWidget();
    if (page == TransmissionTab)
        return 0;
    if (page == ReflectionTab)
        return 1;
    if (page == ColorTab)
        return 3;
    if (page == QVDtab)
        return 4;
    if (page == Holepage)
        return 6;
    return -1;
}

void TFrmMain::ShowBasics1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    const int page = EdgeFlagPage();
    if (page < 0)
        return;
    rBild = iBild;
    ShowEdgeFlags(iBild, rBild, LabelMap);
    DrawImg(rBild, page);
}

// ---- density threshold and surface -------------------------------------------------------

void TFrmMain::DensTHbarChange(QObject *Sender)
{
    Q_UNUSED(Sender);
    const int p = DensTHbar->Position();
    const double v = p < 0 ? 0.01 * p + 0.05 : 0.025 * p + 0.05;
    DensLabel->setText(QStringLiteral("D +") + plat::FormatFixed(v, 0, 3));
}

void TFrmMain::SuSTbxClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (iBild.Empty())
        return;
    capture::TransmissionThresholds(iBild, SuSTbx->isChecked());
    PageThresholds.Keep();
}

// ---- mottle panel: viewing distance and period -----------------------------------------

void TFrmMain::DistancebarChange(QObject *Sender)
{
    Q_UNUSED(Sender);
    const int p = Distancebar->Position();
    if (Units == 1)
        DistanceLabel->setText(QStringLiteral("Viewing distance ") + QString::number(plat::Round(10.0L * p / 2.54L)) +
                               QStringLiteral(" Inch"));
    else
        DistanceLabel->setText(QStringLiteral("Viewing distance ") + QString::number(10 * p) + QStringLiteral(" cm"));
    if (Mottlepanel->isHidden())
        return;
    // The ISO figures shown are those of the new distance, as the eye view is.
    if (!MottleIso.Square.Empty() && !MottleHueRes->isHidden())
        ShowMottleIsoFigures();
    ShowEyeResClick(Sender);
}

void TFrmMain::PeriodeClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    PeriodeEdit->move(PeriodeEdit->x(), Periode->y());
    PeriodeEdit->show();
    PeriodeEdit->setFocus();
}

void TFrmMain::PeriodeEditKeyPress(QObject *Sender)
{
    Q_UNUSED(Sender);
    QString text = PeriodeEdit->text();
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text[comma] = QLatin1Char('.');
    int bad = 0;
    const double p = double(plat::ValReal(text.trimmed(), &bad));
    // The circle in the scale of the picture the spectrum view shows.
    const double ppi = MottleSpectrum.Empty() ? CurPixelPerInch : MottleSpectrum.PixelPerInch();
    const int r = PeriodeCircleRadius(p, ppi, FFTZoom > 0);
    // A period that is no positive number draws no circle and changes nothing.
    if (bad != 0 || r <= 0)
        return;
    Periode->setText(plat::FormatFixed(p, 0, 1) + QStringLiteral("µm"));
    TCanvas &c = MottleImgPicture.Canvas();
    c.Brush.Style = bsClear;
    c.Pen.Color = clWhite;
    c.Ellipse(100 - r, 100 - r, 100 + r, 100 + r);
    c.Pen.Color = clBlack;
    c.Brush.Style = bsSolid;
    MottleImg->setPixmap(QPixmap::fromImage(MottleImgPicture.Image()));
    PeriodeEdit->hide();
}

// ---- small commands --------------------------------------------------------------------

void TFrmMain::QUELTLogoDblClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    showNormal();
    resize(1075, 788);
    plat::FitOnScreen(this); // the default size, as far as the screen has room for it
}

void TFrmMain::TRBRShapeMouseDown()
{
    const int n = PlateTypeTrans->currentIndex();
    if (n < 0 || n >= 4 || TRBRShape->property("BrushColor").toUInt() != 0x00FF00u)
        return;
    const QString note = HomeDir + QStringLiteral("/PLATETYPE") + QString::number(n) + QStringLiteral(".txt");
    const QString existing = plat::FindFileCaseless(note);
    QString error;
    if (!TNoteEditor::Edit(FileExists(existing) ? existing : note, this, &error) && !error.isEmpty())
        ShowMessage(error);
    LoadPlateTypeHint();
}

// ---- automatic measurement ---------------------------------------------------------------

void TFrmMain::AutoMessClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (Timer1->isActive() || Timer2->isActive()) {
        Timer1->stop();
        Timer2->stop();
        return;
    }
    plat::FileDialogRequest r;
    r.kind = plat::FileDialogKind::Save;
    r.filter = QStringLiteral("Text files (*.txt)|*.txt");
    r.defaultExt = QStringLiteral("txt");
    r.initialDir = HomeDir;
    plat::FileDialogResult result;
    if (!plat::Dialogs().File(r, result) || result.files.isEmpty())
        return;
    AutoMessLogName = result.files.first();
    if (ImgPageControl->currentWidget() != TransmissionTab) {
        SetActivePage(TransmissionTab);
        ImgPageControlChange(ImgPageControl);
    }
    Timer1->setInterval(10000);
    Timer1->start();
}

void TFrmMain::Timer2Timer()
{
    Timer2->stop();
    WaitCursor wait;
    ResetAnalysis();
    // Only a capture that completes gives a measurement; the previous image is none.
    if (!FrmPreview || FrmPreview->VideoStatus != 2)
        return;
    // The next cycle's first step must not reset the camera while this capture runs.
    const bool cycling = Timer1->isActive();
    Timer1->stop();
    CapturebtnClick(Capturebtn);
    plat::WaitUntil([this] { return !Capturing; }, AutoMessCaptureWaitMs);
    if (cycling)
        Timer1->start();
    if (Capturing || capture::CaptureFormatRefused(FrmPreview->bmp_cam))
        return;
    const int type = PlateTypeTrans->currentIndex();
    AnalyseTransImg(ImgTransPicture.Canvas(), TransPolarity(type), SuSTbx->isChecked(), fuzzybx->isChecked(),
                    LockScreenRuling);
    const QString line = DotAreaResult->text() + QLatin1Char('\t') + LcmResult->text() + QLatin1Char('\t') +
                         plat::DateTimeToStr(plat::Now()) + QLatin1Char('\t');
    QString error;
    if (!plat::AppendTextLines(AutoMessLogName, {line}, plat::TextEncoding::Ansi, &error)) {
        // One message, and the cycle ends: every further cycle would fail alike.
        Timer1->stop();
        ShowMessage(QStringLiteral("Cannot write the log file \"%1\". %2\nThe automatic measurement stopped.")
                        .arg(AutoMessLogName, error));
    }
}

// ---- controls and connections ----------------------------------------------------------

void TFrmMain::BuildMeasureControls()
{
    // The bars' ranges as the handlers read them.
    TRContBar->setRange(-30, 30);
    TREdgeBar->setRange(0, 20);
    DensTHbar->setRange(-4, 20);
    Distancebar->setRange(4, 50);
    Distancebar->setValue(4);
    TRUebernehmen->setText(QStringLiteral("Accept changes"));
    uebernehmen = Named(new QPushButton(QStringLiteral("Accept changes"), ShapeResPanel), "uebernehmen");
    ShapeResPanel->layout()->addWidget(uebernehmen);

    ShowBasics1 = Named(new QAction(QStringLiteral("Show Basics"), Tools1), "ShowBasics1");
    Tools1->addAction(ShowBasics1);
    // Not a command of the shipped program: hidden, and no key reaches it.
    AutoMess1 = Named(new QAction(QStringLiteral("Auto Measurement"), Tools1), "AutoMess1");
    AutoMess1->setVisible(false);
    Tools1->addAction(AutoMess1);
    if (Timer2->interval() == 0)
        Timer2->setInterval(2000);

    BuildMottleControls();
    BuildReliefControls();

    connect(StainLevelBtn, &QPushButton::clicked, this, [this] { StainLevelbtnClick(StainLevelBtn); });
    for (TTrackBar *b : {TrBrBar, TRContBar, TREdgeBar})
        connect(b, &QSlider::valueChanged, this, [this, b] { TrBrBarChange(b); });
    connect(TRUebernehmen, &QPushButton::clicked, this, [this] { TRUebernehmenClick(TRUebernehmen); });
    connect(uebernehmen, &QPushButton::clicked, this, [this] { uebernehmenClick(uebernehmen); });
    connect(Sharpbtn, &QPushButton::clicked, this, [this] { SharpbtnClick(Sharpbtn); });
    connect(ShowBasics1, &QAction::triggered, this, [this] { ShowBasics1Click(ShowBasics1); });
    connect(Tools1, &QMenu::aboutToShow, this, [this] { ShowBasics1->setEnabled(EdgeFlagPage() >= 0); });
    connect(DensTHbar, &QSlider::valueChanged, this, [this] { DensTHbarChange(DensTHbar); });
    connect(Distancebar, &QSlider::valueChanged, this, [this] { DistancebarChange(Distancebar); });
    connect(SuSTbx, &QCheckBox::toggled, this, [this] { SuSTbxClick(SuSTbx); });
    connect(PeriodeEdit, &QLineEdit::returnPressed, this, [this] { PeriodeEditKeyPress(PeriodeEdit); });
    new TMouseHook(Periode, QEvent::MouseButtonRelease, [this] { PeriodeClick(Periode); });
    new TMouseHook(QUELTLogo, QEvent::MouseButtonDblClick, [this] { QUELTLogoDblClick(QUELTLogo); });
    new TMouseHook(TRBRShape, QEvent::MouseButtonPress, [this] { TRBRShapeMouseDown(); });
    connect(AutoMess1, &QAction::triggered, this, [this] { AutoMessClick(AutoMess1); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
}
